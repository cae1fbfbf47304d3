// Page history and LookBack.
#pragma once

#include "state/engine_state.h"

enum LookBackKind { LookBackBack = 0, LookBackForward = 1, LookBackEnter = 2, LookBackLeave = 3 };

// Appends scriptPos, fontHeight and the text window as the start of a new page, and keeps
// the state the page begins with.
void RecordPageStart();
// The picture view ends: the page's text comes back over the composed picture.
void BringTextBack(Window window);
// One step of LookBack: back, forward, enter or leave (LookBackKind).
void LookBackStep(Window window, int kind);
