// PLACEHOLDER until this file is built.
#include "render/page_cursor.h"
void DrawCursor(Window window, int type, int frame) {}
void BlinkCursor(Window window) {}
void StartCursor(Window window, int type) {}
void StopCursor(Window window) {}
