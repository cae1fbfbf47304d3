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
#include "engine/page_start.h"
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

static bool TextBackAfter(uint64_t runs, int run) { return run > 0 && run < 64 && ((runs >> run) & 1); }

void BringTextBack()
{
    ComposeScreen();
    // The whole surface, last row and column included, so no ink is lost on the way back.
    ApplyTextMask(0, 0, es.surfaceWidth, es.surfaceHeight);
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
static void ReplayPage()
{
    VisitedStates seen;
    int code = RunScript();
    for (int runs = 1; code != StopPageEnd; runs++) {
        if (es.lookBackIndex == es.historyLength && es.scriptPos >= es.savedPos) {
            StartCursor(LookBackCursor);
            return;
        }
        if (ReplayMustStop(code, runs, &seen)) return;
        code = RunScript();
    }
}

static void ShowPage(int kind)
{
    // Nothing recorded (right after a %z stop): an empty page on the LookBack background.
    if (es.historyLength <= 0) {
        StopCursor();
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
    ReplayPage();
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
static void ReplayToSavedPos()
{
    VisitedStates seen;
    for (int runs = 1;; runs++) {
        es.recordPending = 0;
        int code = RunScript();
        if (es.scriptPos == es.savedPos || ReplayMustStop(code, runs, &seen)) return;
    }
}

// Runs the newest page again from the state it began with, run by run as play ran it, up
// to where play stood after as many runs (a page that passes the same stop twice is not
// cut short): a picture shown alone, and the text brought back wherever the reader brought
// it back. A page that ended in %z is run up to its %z, so the screen keeps what that stop
// left on it. A place the page never reaches (a save for an edited script) ends the replay
// as the other replays end.
static void ReplayNewestPageAsPlayed()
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
        int code = RunScript();
        if (code == StopPictureAlone) {
            StopCursor();
            CopyPictureToScreen();
        }
        bool back = TextBackAfter(textBack, es.pageRuns);
        if (back) BringTextBack();
        bool counted = es.pageRuns >= playedRuns;
        // Runs at the script's end draw nothing but may still take the cursor away: count them too.
        bool there = es.scriptPos == es.savedPos || es.scriptPos >= es.scriptLength || VisitedBefore(&seen);
        if ((counted && there) || code == StopRestarted || runs >= MaxReplayRuns) {
            if (back) StartCursor(CursorKeepType);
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

static void LeaveLookBack()
{
    bool entered = es.replaying;
    es.replaying = 0;
    es.lookBackIndex = es.historyLength;
    if (NewestStartKnown()) {
        ReplayNewestPageAsPlayed();
        return;
    }
    // No start state (a save from before pages kept one): the page runs with the state as it stands.
    if (entered) SetTextWindow(es.savedWindow);
    bool hasPage = es.historyLength > 0;
    if (hasPage) {
        StartReplayAt(es.historyLength);
    } else {
        // Nothing to re-run (a %z stop): an empty page, no cursor, play goes on where it stood.
        StopCursor();
        es.scriptPos = es.savedPos;
    }
    DrawGraphicSet(es.currentGraphicSet);
    CopyPictureToScreen();
    DrawTextBlock(nullptr);
    if (hasPage) ReplayToSavedPos();
    ComposeScreen();
    ApplyTextMask(0, 0, es.surfaceWidth - 1, es.surfaceHeight - 1);
    // Composing wiped the cursor that the last stop drew; show it as that stop did.
    if (es.cursorBlinking) StartCursor(CursorKeepType);
}

void LookBackStep(int kind)
{
    KeepHistoryInTable();
    switch (kind) {
    case LookBackBack:
    case LookBackForward: ShowPage(kind); break;
    case LookBackEnter: EnterLookBack(); break;
    case LookBackLeave: LeaveLookBack(); break;
    default: break;
    }
}
