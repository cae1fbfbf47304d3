// Fonts of the text service: FreeType faces, one per cell height, and their glyphs
// rendered monochrome. Internal to platform/text*.cpp.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// One glyph of a face: its advance and its ink (one byte per pixel, 1 = ink).
struct TextGlyph {
    int advance;  // pixels to the next glyph's origin
    int left;     // ink's left column from the origin
    int top;      // ink's top row above the baseline
    int width;    // ink columns
    int rows;     // ink rows
    std::vector<uint8_t> ink;
};

// Forgets every loaded face; the next use looks the font file up again.
void SetFontFilePath(const std::string& path);

// The face for a cell of `height` rows: false when no font can be loaded.
// *baseline gets the baseline's row within the cell.
bool TextFontReady(int height, int* baseline);

// The glyph of a character in the face of `height` (TextFontReady must have said true).
const TextGlyph& TextFontGlyph(int height, char32_t c);
