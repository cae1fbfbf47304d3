// Screen composition: picBuf into baseBmp, plain or dimmed, and the text mask over it.
#pragma once

#include "state/engine_state.h"

// baseBmp shows picBuf unchanged.
void CopyPictureToScreen();
// baseBmp takes LookBack's background at every point the screen shows.
void FillLookBackBackground();
// Rebuilds baseBmp's picture layer for the current LookBack and display mode.
void ComposeScreen();
// Paints the text colour at every ink pixel of textBmp in [left, right) x [top, bottom).
void ApplyTextMask(int left, int top, int right, int bottom);
