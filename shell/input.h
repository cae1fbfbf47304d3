// The main window's message handler: painting, keys, pen, commands and menu enabling.
#pragma once

#include <cstdint>

#include "platform/window.h"

intptr_t MainWindowProc(Window window, int message, uintptr_t wParam, intptr_t lParam);
// Puts the LookBack button's look in line with lookBackMode.
void UpdateLookBackButton();
// Compiles the loaded text story and tells the reader how it went; true when it was written.
bool CompileCommand();
