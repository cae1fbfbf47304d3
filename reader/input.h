// The main window's message handler: painting, keys, pen, commands and menu enabling.
#pragma once

#include <cstdint>

#include "platform/window.h"

intptr_t MainWindowProc(Window window, int message, uintptr_t wParam, intptr_t lParam);
// Puts the LookBack button's look in line with lookBackMode.
void UpdateLookBackButton();
// Compiles the loaded text story and tells the reader how it went; true when it was written.
bool CompileCommand();
// One Down in play: runs the script to its next stop and shows what the stop offers
// (the picture alone, a choice menu). The story explorer moves on the same way.
void StoryStep(Window window);
