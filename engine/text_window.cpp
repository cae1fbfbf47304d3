// PLACEHOLDER until this file is built.
#include "engine/text_window.h"
void DrawTextBlock(Window window, const char16_t* text) {}
void SetFontHeight(int height) { es.fontHeight = static_cast<uint8_t>(height); }
void PlaceCursor(int x, int y) { es.cursorX = x; es.cursorY = y; }
