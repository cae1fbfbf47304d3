// Page history and LookBack.
#pragma once

#include "state/engine_state.h"

enum LookBackKind { LookBackBack = 0, LookBackForward = 1, LookBackEnter = 2, LookBackLeave = 3 };

// Appends scriptPos (and fontHeight) as the start of a new page.
void RecordPageStart();
// One step of LookBack: back, forward, enter or leave (LookBackKind).
void LookBackStep(Window window, int kind);
