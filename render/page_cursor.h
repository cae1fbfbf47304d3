// The blinking page cursor.
#pragma once

#include "engine/engine_state.h"

constexpr int CursorTimerId = 1000;
constexpr int CursorPeriodMs = 500;
constexpr int CursorKeepType = 4; // StartCursor: keep cursorType

void DrawCursor(Window window, int type, int frame);
void BlinkCursor(Window window);
void StartCursor(Window window, int type);
void StopCursor(Window window);
