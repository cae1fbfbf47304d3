// Page history and LookBack. Nothing that was shown is kept: a page is remembered by the
// script position and font height it started with, and shown again by re-running the
// script from there with the state-changing commands switched off.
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
    es.historyLength = NewestPageLimit - 1;
    if (es.lookBackIndex > 0) es.lookBackIndex--;
}

// A length from outside (a save file) must not lead past the table.
static void KeepHistoryInTable()
{
    if (es.historyLength < 0) es.historyLength = 0;
    if (es.historyLength > NewestPageLimit) es.historyLength = NewestPageLimit;
}

void RecordPageStart()
{
    KeepHistoryInTable();
    // A full table keeps the recent pages: long stories lose their beginning, not their end.
    if (es.historyLength == NewestPageLimit) DropOldestPage();
    int k = ++es.historyLength;
    es.historyPos[k] = es.scriptPos;
    es.historyFont[k] = es.fontHeight;
    es.lookBackIndex = k;
    es.recordPending = 0;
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
    // Nothing recorded (right after a %z stop): there is no page to show.
    if (es.historyLength <= 0) return;
    int k = es.lookBackIndex + (kind == LookBackBack ? -1 : 1);
    if (k < 1) k = 1;
    if (k > es.historyLength) k = es.historyLength;
    es.lookBackIndex = k;
    StartReplayAt(k);
    FillLookBackBackground();
    es.clearPending = 1;
    ReplayPage(window);
}

static void EnterLookBack()
{
    es.replaying = 1;
    es.savedPos = es.scriptPos;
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

static void LeaveLookBack(Window window)
{
    es.replaying = 0;
    es.lookBackIndex = es.historyLength;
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
