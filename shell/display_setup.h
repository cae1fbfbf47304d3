// Display set-up, run while the main window is created, and the synthetic key stroke.
#pragma once

#include "platform/window.h"

void SetUpDisplay(Window window);
// The window sends itself a key-down and a key-up message, handled at once.
void SendKeyStroke(int key);
