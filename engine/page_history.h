// Page history and LookBack.
#pragma once

#include "engine/page_start.h"

enum LookBackKind { LookBackBack = 0, LookBackForward = 1, LookBackEnter = 2, LookBackLeave = 3 };

// The picture view ends: the page's text comes back over the composed picture.
void BringTextBack();
// One step of LookBack: back, forward, enter or leave (LookBackKind).
void LookBackStep(int kind);
