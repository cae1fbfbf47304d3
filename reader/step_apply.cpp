/*
 * Carries one player step's record into the reader: the page's words and its being read are noted,
 * the frame is marked when the step redraws, the blink timer is started or stopped, and the
 * problems are shown.
 */
#include "reader/step_apply.h"

#include "platform/window.h"
#include "player/player.h"
#include "reader/command_bar.h"
#include "reader/pages_read.h"
#include "reader/problem_report.h"
#include "reader/slot_files.h"
#include "render/page_cursor.h"
#include "state/engine_state.h"

void ApplyStep(const StepRecord& step)
{
    NotePageWords(step);
    if (step.redraw) MarkFrameChanged();
    // Any other cursor value leaves the blink timer as it is.
    if (step.cursor == CursorBlinks) StartTimer(CursorTimerId, CursorPeriodMs);
    else if (step.cursor == CursorStill) StopTimer(CursorTimerId);
    NotePageShown(step);
    ShowProblems(step.problems);
}

// lookBackMode 1 gives the button state 6; every other mode gives 4.
void UpdateLookBackButton() { SetLookBackButtonState(es.lookBackMode == 1 ? 6 : 4); }
