// The text window: story text laid out block by block, and the text font.
#pragma once

#include "state/engine_state.h"

// Draws one block of text below the page's text (text non-null), or clears the page (null).
void DrawTextBlock(Window window, const char16_t* text);
// Makes the low 8 bits of height the font of the story text and the choice boxes.
void SetFontHeight(int height);
// Sets the page cursor's top-left corner; draws nothing.
void PlaceCursor(int x, int y);
