// Pixels of a surface: every drawing goes through these accessors.
//
// Layout, the same for every surface of W x H pixels: rows bottom-up (the first row in
// memory is y = H - 1), no gap between rows. 2-bit levels: pixel (x, y) is pixel
// n = (H-1-y)*W + x of the surface, in byte n / 4 at field n mod 4, the leftmost pixel
// of a byte in its top bits. For widths that are a multiple of 4, n mod 4 is x mod 4;
// for other widths only n mod 4 keeps the rows from sharing fields. 24-bit: three
// bytes blue, green, red at 3*((H-1-y)*W + x).
#pragma once

#include <cstdint>

// The platform's description of the text font; only its height is ours to set.
struct FontRecord {
    int height; // cell height in pixels; 0 stands for the system font's own height
};

// A drawing target for the text service: the surface pixels and the font selected into it.
struct DrawingContext {
    uint8_t* bits;  // the surface's pixel memory (layout above)
    int width;      // surface width in pixels
    int height;     // surface height in pixels
    int fontHeight; // height of the selected font; 0 until a font is selected (system font)
};

namespace surface_detail {
constexpr int levelShift[4] = {6, 4, 2, 0};
constexpr uint8_t levelKeep[4] = {0x3F, 0xCF, 0xF3, 0xFC};

inline int64_t PixelIndex(int x, int y, int w, int h) { return static_cast<int64_t>(h - 1 - y) * w + x; }
inline bool Inside(int x, int y, int w, int h) { return x >= 0 && y >= 0 && x < w && y < h; }
} // namespace surface_detail

// Level at (x, y) of a 2-bit surface of W x H; a point outside reads as level 3 (no ink).
inline int ReadLevel(const uint8_t* bits, int w, int h, int x, int y)
{
    using namespace surface_detail;
    if (!Inside(x, y, w, h)) return 3;
    int64_t n = PixelIndex(x, y, w, h);
    return (bits[n >> 2] >> levelShift[n & 3]) & 3;
}

// Stores (level AND 3) at (x, y); points outside W x H are dropped.
inline void WriteLevel(uint8_t* bits, int w, int h, int x, int y, int level)
{
    using namespace surface_detail;
    if (!Inside(x, y, w, h)) return;
    int64_t n = PixelIndex(x, y, w, h);
    uint8_t& byte = bits[n >> 2];
    byte = static_cast<uint8_t>((byte & levelKeep[n & 3]) | ((level & 3) << levelShift[n & 3]));
}

// Reads a 24-bit pixel; outside W x H the outputs keep their values.
inline void ReadColour(const uint8_t* bits, int w, int h, int x, int y, int* r, int* g, int* b)
{
    using namespace surface_detail;
    if (!Inside(x, y, w, h)) return;
    const uint8_t* p = bits + 3 * PixelIndex(x, y, w, h);
    *b = p[0];
    *g = p[1];
    *r = p[2];
}

// Stores the low 8 bits of each channel; points outside W x H are dropped.
inline void WriteColour(uint8_t* bits, int w, int h, int x, int y, int r, int g, int b)
{
    using namespace surface_detail;
    if (!Inside(x, y, w, h)) return;
    uint8_t* p = bits + 3 * PixelIndex(x, y, w, h);
    p[0] = static_cast<uint8_t>(b);
    p[1] = static_cast<uint8_t>(g);
    p[2] = static_cast<uint8_t>(r);
}

// Every pixel of a 2-bit surface takes the level: every byte of the surface, so that a
// size that is not a multiple of 16 pixels is filled to its end as well.
void FillLevels(uint8_t* bits, int w, int h, int level);
// Every pixel of a 24-bit surface takes the colour.
void FillColour(uint8_t* bits, int w, int h, int r, int g, int b);
// Level of a colour by its average: above 192 is 3, above 128 is 2, above 64 is 1, else 0.
inline int GreyLevel(int a, int b, int c)
{
    int m = (a + b + c) / 3;
    return m > 192 ? 3 : m > 128 ? 2 : m > 64 ? 1 : 0;
}

// Bytes that a surface of w x h takes at 2 or 24 bits per pixel; 0 when the size is
// not positive or would overflow.
int64_t SurfaceBytes(int w, int h, int bitsPerPixel);
