// Rows of palette pixels: the index of a column, and rows drawn sixteen pixels at a time
// with the processor's byte shuffles.
#pragma once

#include <cstdint>

// The palette index of column j of a stored row of 1, 2, 4 or 8 bits per pixel.
inline int PaletteIndex(const uint8_t* row, int64_t j, int bits)
{
    switch (bits) {
    case 1: return (row[j >> 3] >> (7 - (j & 7))) & 1;
    case 2: return (row[j >> 2] >> (6 - 2 * (j & 3))) & 3;
    case 4: return (j & 1) ? row[j >> 1] & 15 : row[j >> 1] >> 4;
    default: return row[j];
    }
}

// Columns [from, to) of a stored row into colour pixels from `out` on, each index through
// `palette` (blue, green, red and a spare byte) unless it is `key` (-1: none), whose pixels
// keep what they held. False, with nothing drawn, where the plain pass is the faster or the
// shuffles are not to be used.
bool PaletteRowShuffled(int bits, const uint32_t* palette, int key, const uint8_t* row, int64_t from, int64_t to,
                        uint8_t* out);
