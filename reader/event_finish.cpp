#include "reader/event_finish.h"

#include "platform/window.h"
#include "reader/auto_read.h"
#include "reader/dialog.h"
#include "reader/problem_report.h"
#include "reader/reader_state.h"
#include "reader/resume_point.h"
#include "reader/window_title.h"
#include "state/engine_state.h"

// What every event ends with: auto-read kept going, the title in line with the story, the
// story's own problems (a picture that cannot be drawn, a label not found) shown, and the
// place kept for the resume point.
void FinishEvent()
{
    KeepAutoReadGoing();
    UpdateWindowTitle();
    ShowStoryProblems();
    KeepResumePlace();
}

void FinishUnlessDialogOpened(bool dialogBefore)
{
    if (!dialogBefore && DialogOpen()) reader.dialog.eventFinishes = true;
    else FinishEvent();
}

void ReaderClose()
{
    es.commandBar = 0;
    RequestQuit(0);
    FinishEvent();
}
