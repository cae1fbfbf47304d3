// Page history and LookBack. Nothing that was shown is kept: a page is remembered by the
// script position, font height and text window it started with, and shown again by
// re-running the script from there with the state-changing commands switched off. The
// newest page also keeps the whole state it began with, so that leaving LookBack (and
// Load) can run it again exactly as play did and give back the frame play showed.
#include "engine/page_history.h"

#include <cstring>
#include <set>
#include <string>

#include "engine/interpreter.h"
#include "engine/visited_states.h"
#include "engine/text_window.h"
#include "render/composition.h"
#include "render/page_cursor.h"
#include "engine/graphic_sets.h"
#include "render/surfaces.h"

// A replay that never meets its end (a save file for an edited script, a jump loop
// between waits) gives up after this many runs instead of hanging the player.
static constexpr int MaxReplayRuns = 10000;
static constexpr int LookBackCursor = 3;
static constexpr int NewestPageLimit = HistoryCapacity - 1;

static void DropOldestPage()
{
    std::memmove(&es.historyPos[1], &es.historyPos[2], (NewestPageLimit - 1) * sizeof(es.historyPos[0]));
    std::memmove(&es.historyFont[1], &es.historyFont[2], (NewestPageLimit - 1) * sizeof(es.historyFont[0]));
    std::memmove(&es.historyWindow[1], &es.historyWindow[2], (NewestPageLimit - 1) * sizeof(es.historyWindow[0]));
    es.historyLength = NewestPageLimit - 1;
    if (es.lookBackIndex > 0) es.lookBackIndex--;
}

// A length from outside (a save file) must not lead past the table.
static void KeepHistoryInTable()
{
    if (es.historyLength < 0) es.historyLength = 0;
    if (es.historyLength > NewestPageLimit) es.historyLength = NewestPageLimit;
}

// The fields a page start holds, copied between the state and a PageStart (same names in both).
template <typename From, typename To> static void CopyStartFields(const From& from, To* to)
{
    to->dimLow = from.dimLow;
    to->dimHigh = from.dimHigh;
    to->pageBackground = from.pageBackground;
    to->lookBackBackground = from.lookBackBackground;
    to->textColour = from.textColour;
    to->lookBackTextColour = from.lookBackTextColour;
    std::memcpy(to->greyDimMap, from.greyDimMap, sizeof to->greyDimMap);
    to->greyText = from.greyText;
    to->greyLookBackText = from.greyLookBackText;
    to->greyPageBackground = from.greyPageBackground;
    to->greyLookBackBackground = from.greyLookBackBackground;
    to->displayMode = from.displayMode;
    to->textWindowX = from.textWindowX;
    to->textWindowY = from.textWindowY;
    to->textWindowWidth = from.textWindowWidth;
    to->textWindowHeight = from.textWindowHeight;
    to->fontHeight = from.fontHeight;
    to->currentGraphicSet = from.currentGraphicSet;
    to->pictureFill = from.pictureFill;
    to->greyPictureFill = from.greyPictureFill;
    to->cursorX = from.cursorX;
    to->cursorY = from.cursorY;
    to->cursorType = from.cursorType;
    std::memcpy(to->variableLabel, from.variableLabel, sizeof to->variableLabel);
}

static void KeepPageStart(PageStart* start)
{
    start->scriptPos = es.scriptPos;
    CopyStartFields(es, start);
}

// picBuf is not drawn here: the caller draws the set on the fill it was drawn on.
static void PutBackPageStart(const PageStart& start)
{
    CopyStartFields(start, &es);
    SetFontHeight(start.fontHeight);
}

static void SetTextWindow(const int window[4])
{
    es.textWindowX = window[0];
    es.textWindowY = window[1];
    es.textWindowWidth = window[2];
    es.textWindowHeight = window[3];
}

static void KeepTextWindow(int window[4])
{
    window[0] = es.textWindowX;
    window[1] = es.textWindowY;
    window[2] = es.textWindowWidth;
    window[3] = es.textWindowHeight;
}

void RecordPageStart()
{
    KeepHistoryInTable();
    // A full table keeps the recent pages: long stories lose their beginning, not their end.
    if (es.historyLength == NewestPageLimit) DropOldestPage();
    int k = ++es.historyLength;
    es.historyPos[k] = es.scriptPos;
    es.historyFont[k] = es.fontHeight;
    KeepTextWindow(es.historyWindow[k]);
    KeepPageStart(&es.newestStart);
    es.newestStartKnown = 1;
    es.pageRuns = 0;
    es.textBackAfterRun = 0;
    es.lookBackIndex = k;
    es.recordPending = 0;
}

static bool TextBackAfter(uint64_t runs, int run) { return run > 0 && run < 64 && ((runs >> run) & 1); }

void BringTextBack(Window window)
{
    ComposeScreen();
    // The whole surface, last row and column included, so no ink is lost on the way back.
    ApplyTextMask(window, 0, 0, es.surfaceWidth, es.surfaceHeight);
    if (!es.replaying && es.pageRuns > 0 && es.pageRuns < 64) es.textBackAfterRun |= uint64_t(1) << es.pageRuns;
}

// Script position and font of page k; the font is selected for the replay.
static void StartReplayAt(int k)
{
    es.scriptPos = es.historyPos[k];
    es.fontHeight = es.historyFont[k];
    SetFontHeight(es.fontHeight);
}

// Where a replay goes from a stop depends only on the script position and the variables
// (a replay never selects a choice), so meeting the same stop with the same variables
// twice means it is going round a loop that never reaches its end: give up at once
// rather than after MaxReplayRuns runs of drawing.
static bool ReplayMustStop(int code, int runs, VisitedStates* seen)
{
    return code == StopRestarted || es.scriptPos >= es.scriptLength || runs >= MaxReplayRuns ||
           VisitedBefore(seen);
}

// Runs the page at lookBackIndex to its end; the newest page ends where play stood.
static void ReplayPage(Window window)
{
    VisitedStates seen;
    int code = RunScript(window);
    for (int runs = 1; code != StopPageEnd; runs++) {
        if (es.lookBackIndex == es.historyLength && es.scriptPos >= es.savedPos) {
            StartCursor(window, LookBackCursor);
            return;
        }
        if (ReplayMustStop(code, runs, &seen)) return;
        code = RunScript(window);
    }
}

static void ShowPage(Window window, int kind)
{
    // Nothing recorded (right after a %z stop): an empty page on the LookBack background.
    if (es.historyLength <= 0) {
        StopCursor(window);
        FillLookBackBackground();
        return;
    }
    int k = es.lookBackIndex + (kind == LookBackBack ? -1 : 1);
    if (k < 1) k = 1;
    if (k > es.historyLength) k = es.historyLength;
    es.lookBackIndex = k;
    StartReplayAt(k);
    SetTextWindow(es.historyWindow[k]);
    FillLookBackBackground();
    es.clearPending = 1;
    ReplayPage(window);
}

static void EnterLookBack()
{
    es.replaying = 1;
    es.savedPos = es.scriptPos;
    KeepTextWindow(es.savedWindow);
    es.lookBackIndex = es.historyLength;
}

// Re-runs the newest page in play up to savedPos. The page is in the history already,
// so no run may record it again; recordPending ends as the page's last stop leaves it.
static void ReplayToSavedPos(Window window)
{
    VisitedStates seen;
    for (int runs = 1;; runs++) {
        es.recordPending = 0;
        int code = RunScript(window);
        if (es.scriptPos == es.savedPos || ReplayMustStop(code, runs, &seen)) return;
    }
}

// Runs the newest page again from the state it began with, run by run as play ran it, up
// to where play stood after as many runs (a page that passes the same stop twice is not
// cut short): a picture shown alone, and the text brought back wherever the reader brought
// it back. A page that ended in %z is run up to its %z, so the screen keeps what that stop
// left on it. A place the page never reaches (a save for an edited script) ends the replay
// as the other replays end.
static void ReplayNewestPageAsPlayed(Window window)
{
    const PageStart start = es.newestStart;
    const uint64_t textBack = es.textBackAfterRun;
    const int playedRuns = es.pageRuns;
    PutBackPageStart(start);
    es.scriptPos = start.scriptPos;
    DrawGraphicSetOnFill(start.currentGraphicSet, start.pictureFill, start.greyPictureFill);
    es.clearPending = 1;
    es.pageRuns = 0;
    VisitedStates seen;
    for (int runs = 1;; runs++) {
        es.recordPending = 0;
        int code = RunScript(window);
        if (code == StopPictureAlone) {
            StopCursor(window);
            CopyPictureToScreen();
        }
        bool back = TextBackAfter(textBack, es.pageRuns);
        if (back) BringTextBack(window);
        bool counted = es.pageRuns >= playedRuns;
        // Runs at the script's end draw nothing but may still take the cursor away: count them too.
        bool there = es.scriptPos == es.savedPos || es.scriptPos >= es.scriptLength || VisitedBefore(&seen);
        if ((counted && there) || code == StopRestarted || runs >= MaxReplayRuns) {
            if (back) StartCursor(window, CursorKeepType);
            return;
        }
    }
}

// The kept start belongs to the newest page, or (history emptied by %z) to the page that held the %z.
static bool NewestStartKnown()
{
    if (!es.newestStartKnown) return false;
    if (es.historyLength == 0) return es.newestStart.scriptPos >= 0 && es.newestStart.scriptPos <= es.scriptLength;
    return es.newestStart.scriptPos == es.historyPos[es.historyLength];
}

static void LeaveLookBack(Window window)
{
    bool entered = es.replaying;
    es.replaying = 0;
    es.lookBackIndex = es.historyLength;
    if (NewestStartKnown()) {
        ReplayNewestPageAsPlayed(window);
        return;
    }
    // No start state (a save from before pages kept one): the page runs with the state as it stands.
    if (entered) SetTextWindow(es.savedWindow);
    bool hasPage = es.historyLength > 0;
    if (hasPage) {
        StartReplayAt(es.historyLength);
    } else {
        // Nothing to re-run (a %z stop): an empty page, no cursor, play goes on where it stood.
        StopCursor(window);
        es.scriptPos = es.savedPos;
    }
    DrawGraphicSet(es.currentGraphicSet);
    CopyPictureToScreen();
    DrawTextBlock(window, nullptr);
    if (hasPage) ReplayToSavedPos(window);
    ComposeScreen();
    ApplyTextMask(window, 0, 0, es.surfaceWidth - 1, es.surfaceHeight - 1);
    // Composing wiped the cursor that the last stop drew; show it as that stop did.
    if (WindowTimerRunning(window, CursorTimerId)) StartCursor(window, CursorKeepType);
}

void LookBackStep(Window window, int kind)
{
    KeepHistoryInTable();
    switch (kind) {
    case LookBackBack:
    case LookBackForward: ShowPage(window, kind); break;
    case LookBackEnter: EnterLookBack(); break;
    case LookBackLeave: LeaveLookBack(window); break;
    default: break;
    }
}
