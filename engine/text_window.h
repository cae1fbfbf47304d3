// The text window: story text laid out block by block, and the text font.
#pragma once

#include <string>

#include "state/engine_state.h"

// Draws one block of text below the page's text (text non-null), or clears the page (null).
void DrawTextBlock(const char16_t* text);
// Makes the low 8 bits of height the font of the story text and the choice boxes.
void SetFontHeight(int height);
// Sets the page cursor's top-left corner; draws nothing.
void PlaceCursor(int x, int y);
// While sink is set, every block drawn is appended to it too, blocks a line end apart:
// the story explorer records each page's words. Null: none.
void CollectTextBlocks(std::u16string* sink);
