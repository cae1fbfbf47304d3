// The loop body: events to the open dialog or to the reader's rules, then the frame.
#include "reader/reader_loop.h"

#include "platform/events.h"
#include "platform/front_end.h"
#include "platform/window.h"
#include "reader/command_bar.h"
#include "reader/dialog.h"
#include "reader/input.h"
#include "reader/message_dialog.h"
#include "reader/reader_state.h"
#include "reader/story_handoff.h"
#include "reader/story_start.h"
#include "reader/ui_paint.h"
#include "reader/window_frame.h"

void StartReader()
{
    StartStory();
    FinishUnlessDialogOpened(false);
}

bool OpenReader()
{
    StartReader();
    if (QuitRequested(nullptr)) return false;
    ReaderRedraw();
    TakeFrameChanged();
    return true;
}

// A scripted menu command is chosen as a reader would choose it: the menu opens first, so
// its enabling rules run, and a greyed item does nothing. The LookBack button has no menu.
static void ChooseCommand(int command)
{
    if (command != CmdLookBack) {
        ReaderMenuOpening();
        if (!MenuItemEnabled(command)) return;
    }
    ReaderCommand(command);
}

static int PenPhaseOf(int kind) { return kind == InputPenDown ? PenPhaseDown : kind == InputPenMove ? PenPhaseMove : PenPhaseUp; }

// The event that opened a dialog finishes with it.
static void ToDialog(const InputEvent& event)
{
    bool finishes = reader.dialog.eventFinishes;
    DialogEvent(event);
    if (finishes && !DialogOpen()) FinishEvent();
}

void ReaderEvent(const InputEvent& event)
{
    // A story handed over waits for an open dialog rather than going to it.
    if (event.kind == InputOpenStory) {
        ReaderStoryHandedOver(event.file);
        return;
    }
    if (DialogTakesEvent(event.kind)) {
        ToDialog(event);
        OpenWaitingHandedStory();
        return;
    }
    switch (event.kind) {
    case InputKeyDown: ReaderKeyDown(event.key); break;
    case InputKeyUp: ReaderKeyUp(event.key); break;
    case InputPenDown:
    case InputPenMove:
    case InputPenUp: ReaderPen(PenPhaseOf(event.kind), event.x, event.y); break;
    case InputCommand: ChooseCommand(event.command); break;
    case InputMenu: ReaderMenuOpening(); break;
    case InputHelp: ReaderHelp(); break;
    case InputTimer: ReaderTimer(event.command); break;
    case InputClose: ReaderClose(); break;
    case InputRedraw: ReaderRedraw(); break;
    default: break; // shots are the headless driver's own business
    }
}

void ReaderInputEnded()
{
    reader.start.inputEnded = true;
    if (DialogOpen()) {
        bool finishes = reader.dialog.eventFinishes;
        CancelDialog();
        if (finishes && !DialogOpen()) FinishEvent();
        return;
    }
    ReaderClose();
    if (!QuitRequested(nullptr)) RequestQuit(0); // no more input can ever arrive
}

void ShowFrameIfChanged()
{
    if (QuitRequested(nullptr)) return;
    // Boxes that wait for the window open before it is shown.
    ShowWaitingMessageBoxes();
    // An open dialog is shown before every wait for input, changed or not.
    if (DialogOpen()) PresentWindowFrame();
    else if (TakeFrameChanged()) ReaderRedraw();
}

int RunReader()
{
    int code = 0;
    while (!QuitRequested(&code)) {
        InputEvent event;
        if (NextEvent(&event)) ReaderEvent(event);
        else if (!QuitRequested(nullptr)) ReaderInputEnded(); // a front end that failed has asked for its code
        ShowFrameIfChanged();
    }
    FinishFrontEnd();
    return code;
}
