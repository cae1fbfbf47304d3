// The message loop: input from the front end becomes messages to the main window.
#pragma once

#include "platform/events.h"
#include "platform/window.h"

// Delivers one input event to the window as its message.
void DispatchInputEvent(Window window, const InputEvent& event);
// Runs until the quit message; returns its code. When the front end has no more input,
// the window is closed as the "End" command would.
int RunMessageLoop(Window window);
