// The blinking page cursor.
#pragma once

#include "state/engine_state.h"

constexpr int CursorTimerId = 1000;
constexpr int CursorPeriodMs = 500;
constexpr int CursorKeepType = 4; // StartCursor: keep cursorType

void DrawCursor(int type, int frame);
void BlinkCursor();
void StartCursor(int type);
void StopCursor();

// Ink (1) or not (0) of glyph (type, frame) at row, column; types outside 0..3 are blank.
int CursorGlyphPixel(int type, int frame, int row, int column);
// The window rectangle that shows the cursor cell (right and bottom exclusive).
void CursorScreenCell(int* left, int* top, int* right, int* bottom);
