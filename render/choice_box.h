// Choice boxes.
#pragma once

// Draws one framed choice box at (x, y) of the logical surface; returns its height.
int DrawChoiceBox(const char16_t* text, int x, int y, int width, int selected);
