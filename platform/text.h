// The text service: word-wrapped text rendered into a 2-bit surface (ink level 0 on
// level 3, nothing in between), standing in for the handheld's text call and fonts.
#pragma once

#include <string>

#include "platform/surface.h"

// Flags of TextDraw.
enum TextFlags {
    TextCentre = 0x1,     // centre every line in the rectangle
    TextWordBreak = 0x10, // break lines to fit the rectangle's width
    TextMeasure = 0x400,  // lay out and return the height, draw nothing
};

// Settings from the shell: the font file to use instead of the one fontconfig finds.
void SetTextFontFile(const std::string& path);
// Back to what a new process holds: no font file named, no fixed metrics, every face and
// FreeType itself released (the next text loads them again), no text data in use.
void ResetTextService();

// Lays out `text` (zero-terminated UTF-16; a line feed forces a break) in the rectangle
// left, top, right, bottom (right and bottom exclusive) of the context's surface, in the
// context's font, and draws it there unless TextMeasure is given: ink as level 0, the
// text's background as level 3, clipped to the rectangle and the surface. Returns the
// height of the whole laid-out block in pixels (lines times the font's cell height),
// clipped lines included; an empty text is one empty line.
int TextDraw(DrawingContext* dc, const char16_t* text, int left, int top, int right, int bottom, int flags);

// The cell height of the font a context holds before any font is selected into it.
constexpr int SystemFontHeight = 12;

// Tests may swap in a renderer with fixed metrics: every character is a cell
// `fontHeight` high and fontHeight / 2 wide, its ink a filled box one pixel inside it.
void UseFixedMetricsText(bool on);
