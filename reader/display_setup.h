// Display set-up, run while the main window is created, and the synthetic key stroke.
#pragma once

#include "platform/window.h"

void SetUpDisplay(Window window);
// A desktop reader never sees standard error: when on, the details of a story that loads
// but reads wrong (line ends, code page, an empty script) come in one message box too.
void ShowLoadDetailsInBox(bool on);
// The window sends itself a key-down and a key-up message, handled at once.
void SendKeyStroke(int key);
