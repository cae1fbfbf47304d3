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

// A palette as the row passes use it, made once a picture: each entry as a ready pixel
// (blue, green, red and a spare byte, so that one 4-byte store writes it), and the first
// sixteen entries' channels as three tables.
struct PaletteLookup {
    uint32_t pixels[256];
    uint8_t channels[3][16];
};

// From 256 palette entries of 4 bytes (blue, green, red, reserved).
void MakePaletteLookup(const uint8_t* entries, PaletteLookup* lookup);

// Columns [from, to) of a stored row into colour pixels from `out` on, each index through
// the palette unless it is `key` (-1: none), whose pixels keep what they held. False, with
// nothing drawn, where the plain pass is the faster or the shuffles are not to be used.
bool PaletteRowShuffled(int bits, const PaletteLookup& palette, int key, const uint8_t* row, int64_t from, int64_t to,
                        uint8_t* out);
