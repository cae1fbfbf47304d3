// What a BMP file's headers say, and whether the player draws it as its author meant:
// read by the story checker and by the player's detail lines on standard error.
#pragma once

#include <cstdint>
#include <string>

#include "render/pictures.h"

struct BmpFacts {
    bool isBmp = false;  // "BM" and an information header of at least 40 bytes
    bool drawn = false;  // the player draws it as its author meant
    int64_t width = 0, height = 0;
    int bits = 0;
    std::string reason;  // why it is not drawn, or drawn wrong; empty when drawn
};

// Reads the file header and the information header of `source`.
BmpFacts ReadBmpFacts(const ByteReader& source);
