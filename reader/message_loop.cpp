// The message loop: one thread, every engine step inside the window's handler.
#include "reader/message_loop.h"

#include "reader/command_bar.h"

// The pen position as a pen message carries it: x in the low 16 bits, y in the high 16.
static intptr_t PenParam(const InputEvent& event)
{
    uint32_t x = static_cast<uint32_t>(event.x) & 0xFFFF;
    uint32_t y = static_cast<uint32_t>(event.y) & 0xFFFF;
    return static_cast<intptr_t>((y << 16) | x);
}

// A scripted menu command is chosen as a reader would choose it: the menu opens first, so
// its enabling rules run, and a greyed item does nothing. The LookBack button has no menu.
static void ChooseCommand(Window window, int command)
{
    if (command != CmdLookBack) {
        SendWindowMessage(window, MsgMenuPopup, 0, 0);
        if (!MenuItemEnabled(command)) return;
    }
    SendWindowMessage(window, MsgCommand, static_cast<uintptr_t>(command), 0);
}

void DispatchInputEvent(Window window, const InputEvent& event)
{
    switch (event.kind) {
    case InputKeyDown: SendWindowMessage(window, MsgKeyDown, static_cast<uintptr_t>(event.key), 1); break;
    case InputKeyUp:
        SendWindowMessage(window, MsgKeyUp, static_cast<uintptr_t>(event.key), static_cast<intptr_t>(0xC0000001u));
        break;
    case InputPenDown: SendWindowMessage(window, MsgPenDown, 0, PenParam(event)); break;
    case InputPenMove: SendWindowMessage(window, MsgPenMove, 0, PenParam(event)); break;
    case InputPenUp: SendWindowMessage(window, MsgPenUp, 0, PenParam(event)); break;
    case InputCommand: ChooseCommand(window, event.command); break;
    case InputMenu: SendWindowMessage(window, MsgMenuPopup, 0, 0); break;
    case InputHelp: SendWindowMessage(window, MsgHelp, 0, 0); break;
    case InputTimer: SendWindowMessage(window, MsgTimer, static_cast<uintptr_t>(event.command), 0); break;
    case InputClose: SendWindowMessage(window, MsgClose, 0, 0); break;
    case InputRedraw: SendWindowMessage(window, MsgPaint, 0, 0); break;
    default: break; // shots are the headless driver's own business
    }
}

int RunMessageLoop(Window window)
{
    int code = 0;
    while (!QuitPosted(&code)) {
        InputEvent event;
        if (NextEvent(&event)) DispatchInputEvent(window, event);
        else if (!QuitPosted(nullptr)) { // a front end that failed has posted its code
            SendWindowMessage(window, MsgClose, 0, 0);
            if (!QuitPosted(nullptr)) PostQuitMessage(0); // no more input can ever arrive
        }
        // The window repaints once its queue is empty: here, after every event.
        if (!QuitPosted(nullptr) && TakeInvalidation(window)) SendWindowMessage(window, MsgPaint, 0, 0);
    }
    return code;
}
