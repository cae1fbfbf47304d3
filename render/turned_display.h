// The rotated display's passes: the logical surface turned a quarter onto the screen.
#pragma once

#include <cstdint>

#include "state/engine_state.h"

// Writes every logical point of `layer` (picBuf's format) into baseBmp through the mapping.
void TurnLayerOntoScreen(const uint8_t* layer);
// picBuf dimmed and turned onto baseBmp in one pass, where the processor and the dim
// colours allow it; false, with nothing written, otherwise.
bool TurnDimmedPicture();
// Ink over the logical [x0, x1) x [y0, y1), clipped to the surface, through the mapping.
void InkTurned(int x0, int y0, int x1, int y1, int level, const Rgb& colour);
