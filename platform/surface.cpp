// Bulk fills and sizes of surfaces; the per-pixel accessors are inline in the header.
#include "platform/surface.h"

#include <algorithm>
#include <cstring>

void FillLevels(uint8_t* bits, int w, int h, int level)
{
    int64_t bytes = SurfaceBytes(w, h, 2);
    if (bits && bytes > 0) std::memset(bits, (level & 3) * 0x55, static_cast<size_t>(bytes));
}

void FillColour(uint8_t* bits, int w, int h, int r, int g, int b)
{
    int64_t bytes = SurfaceBytes(w, h, 24);
    if (!bits || bytes <= 0) return;
    bits[0] = static_cast<uint8_t>(b);
    bits[1] = static_cast<uint8_t>(g);
    bits[2] = static_cast<uint8_t>(r);
    // The filled part doubles with each copy.
    for (int64_t done = 3; done < bytes; done *= 2)
        std::memcpy(bits + done, bits, static_cast<size_t>(std::min(done, bytes - done)));
}

int64_t SurfaceBytes(int w, int h, int bitsPerPixel)
{
    if (w <= 0 || h <= 0 || w > 32768 || h > 32768) return 0;
    int64_t pixels = static_cast<int64_t>(w) * h;
    return bitsPerPixel == 2 ? (pixels + 3) / 4 : pixels * 3;
}
