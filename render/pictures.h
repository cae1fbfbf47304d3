// BMP decoding into picBuf.
#pragma once

#include <cstdint>

// Where a picture's bytes come from. Positions count from the picture's first byte;
// readAt returns how many bytes it read (0 at the end or on failure).
struct ByteReader {
    void* context;
    int64_t size; // bytes that belong to the picture
    int64_t (*readAt)(void* context, int64_t pos, void* buffer, int64_t count);
};

enum BmpOutcome {
    BmpDrawn,         // the rows the surface shows were drawn
    BmpRefused,       // not a BMP the player reads: no "BM", a header too small or cut short
    BmpDepthNotDrawn, // a depth other than 1, 2, 4, 8 or 24 bits: nothing drawn, nothing said
    BmpNothing,       // nothing to draw (no rows, no surface)
};

// What the headers say, once checked: what DecodeBmp draws from.
struct BmpLayout {
    int64_t width, height;
    int bits;
    int64_t rowsAt;   // offset of the first pixel row
    int64_t rowBytes; // stored length of one row; 0 when nothing can be drawn
    const uint8_t* palette;
};

// Decodes the BMP that `source` holds into picBuf with its top-left at x, y. `key` is the
// transparent palette index, or -1. Reads only the source's own bytes.
BmpOutcome DecodeBmp(const ByteReader& source, int x, int y, int key);

// The one decision of what DecodeBmp makes of `source`, drawing nothing: BmpDrawn when it
// draws rows (on a surface large enough), otherwise why not; the story checker asks it.
// Reads the headers into the info area as decoding does.
BmpOutcome JudgeBmp(const ByteReader& source, BmpLayout* layout);
