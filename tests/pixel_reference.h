// Straightforward per-pixel forms of picture decoding and screen composition, written
// from the rules with the accessors of render/surfaces.h and nothing else: one point at a
// time, no tables, no row copies. The differential test and the fuzz target hold the
// player's fast paths to them byte for byte.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "state/engine_state.h"
#include "render/dim.h"
#include "render/surfaces.h"

namespace reference {

// Decodes the BMP `bytes` (the picture's own bytes) into picBuf at (x, y) with `key` the
// transparent palette index (-1: none). False when the file is refused (BmpRefused); true
// otherwise, drawn or not.
inline bool DecodeBmp(const std::vector<uint8_t>& bytes, int key, int x, int y)
{
    const int64_t size = static_cast<int64_t>(bytes.size());
    auto at = [&](int64_t pos) -> int { return pos >= 0 && pos < size ? bytes[static_cast<size_t>(pos)] : 0; };
    auto le32 = [&](int64_t pos) { return at(pos) | at(pos + 1) << 8 | at(pos + 2) << 16 | static_cast<int64_t>(at(pos + 3)) << 24; };
    if (size < 14 || at(0) != 'B' || at(1) != 'M') return false;
    const int64_t rowsAt = le32(10);
    if (size < 18) return false;
    const int64_t infoBytes = le32(14);
    if (infoBytes < 40 || 14 + infoBytes > rowsAt) return false;
    if (size < 14 + std::min<int64_t>(infoBytes, 124)) return false;
    // Palette entry i: 4 bytes right after the information header, black where the file
    // ends or the rows begin first.
    const int64_t paletteAt = 14 + infoBytes, entries = std::min<int64_t>(256, (rowsAt - paletteAt) / 4);
    auto paletteByte = [&](int i, int k) { return i < entries ? at(paletteAt + 4 * i + k) : 0; };
    const int64_t width = static_cast<int32_t>(le32(18)), height = static_cast<int32_t>(le32(22));
    const int bits = at(28) | at(29) << 8;
    if (bits != 1 && bits != 2 && bits != 4 && bits != 8 && bits != 24) return true;
    if (width <= 0 || height <= 0) return true;
    int64_t pixelBits;
    if (__builtin_mul_overflow(bits * width, height, &pixelBits)) return true;
    const int64_t rowBytes = size - pixelBits / 8 - rowsAt == 1008 ? bits * width / 8
                                                                   : std::max<int64_t>(0, (size - rowsAt) / height);
    if (rowBytes <= 0) return true;
    if (bits == 24) key = -1;

    const int w = es.surfaceWidth, h = es.surfaceHeight;
    // The picture's rows are stored bottom-up; those below the surface's height are its
    // bottom lines, passed over; stored row k after them lands on line y + rows - 1 - k.
    const int64_t rows = std::min<int64_t>(h, height), cols = std::min<int64_t>(w, width);
    for (int64_t k = 0; k < rows; ++k) {
        const int64_t sy = y + rows - 1 - k;
        int64_t rowStart;
        if (__builtin_mul_overflow(height - rows + k, rowBytes, &rowStart) || rowStart > size - rowsAt) return true;
        rowStart += rowsAt;
        if (sy < 0 || sy >= h) continue;
        const int64_t held = std::min(rowBytes, size - rowStart); // bytes of this row in the file
        for (int64_t j = 0; j < cols && j < held * 8 / bits; ++j) {
            const int64_t sx = x + j;
            if (sx < 0 || sx >= w) continue;
            if (bits == 24) {
                int b = at(rowStart + 3 * j), g = at(rowStart + 3 * j + 1), r = at(rowStart + 3 * j + 2);
                if (GreyPath()) WriteLevel(es.picBuf, w, h, static_cast<int>(sx), static_cast<int>(sy), GreyLevel(r, g, b));
                else WriteColour(es.picBuf, w, h, static_cast<int>(sx), static_cast<int>(sy), r, g, b);
                continue;
            }
            const int64_t bit = j * bits;
            const int i = (at(rowStart + bit / 8) >> (8 - bits - bit % 8)) & ((1 << bits) - 1);
            if (i == key) continue;
            int b = paletteByte(i, 0), g = paletteByte(i, 1), r = paletteByte(i, 2);
            if (GreyPath()) WriteLevel(es.picBuf, w, h, static_cast<int>(sx), static_cast<int>(sy), GreyLevel(r, g, b));
            else WriteColour(es.picBuf, w, h, static_cast<int>(sx), static_cast<int>(sy), r, g, b);
        }
        if (held < rowBytes) return true; // the file ends inside this row
    }
    return true;
}

// ComposeScreen: every logical point of the picture layer (plain, dimmed) or the LookBack
// background, through the screen mapping.
inline void ComposeScreen()
{
    const int w = es.surfaceWidth, h = es.surfaceHeight;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            if (GreyPath()) {
                int level = es.lookBackMode ? es.greyLookBackBackground : ReadLevel(es.picBuf, w, h, x, y);
                if (!es.lookBackMode && es.displayMode != 1) level = DimLevel(level);
                PutScreenLevel(es.baseBits, x, y, level);
                continue;
            }
            Rgb c = es.lookBackBackground;
            if (!es.lookBackMode) {
                ReadColour(es.picBuf, w, h, x, y, &c.r, &c.g, &c.b);
                if (es.displayMode != 1) DimColour(&c.r, &c.g, &c.b);
            }
            PutScreenColour(es.baseBits, x, y, c.r, c.g, c.b);
        }
}

// ApplyTextMask without the invalidation: the text colour at every ink point of textBmp
// inside [left, right) x [top, bottom).
inline void ApplyTextMask(int left, int top, int right, int bottom)
{
    const int w = es.surfaceWidth, h = es.surfaceHeight;
    const int level = es.lookBackMode ? es.greyLookBackText : es.greyText;
    const Rgb& c = es.lookBackMode ? es.lookBackTextColour : es.textColour;
    for (int y = std::max(top, 0); y < std::min(bottom, h); ++y)
        for (int x = std::max(left, 0); x < std::min(right, w); ++x) {
            if (ReadLevel(es.textBits, w, h, x, y) != 0) continue;
            if (GreyPath()) PutScreenLevel(es.baseBits, x, y, level);
            else PutScreenColour(es.baseBits, x, y, c.r, c.g, c.b);
        }
}

} // namespace reference
