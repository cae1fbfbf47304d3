// Screen composition: the picture layer into baseBmp, plain or dimmed, then the text ink.
//
// Every pass gives the pixels the accessors of render/surfaces.h give point by point (the
// differential test holds them to that). When baseBmp has the logical surface's own
// geometry (the normal display) they run straight over the bytes, sixteen at a time where
// the processor allows; the rotated display's passes are render/turned_display's.
#include "render/composition.h"

#include <algorithm>
#include <cstring>
#include <vector>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "render/dim.h"
#include "render/ink.h"
#include "render/surfaces.h"
#include "render/turned_display.h"

static bool SameGeometry()
{
    return !es.rotated && es.screenWidth == es.surfaceWidth && es.screenHeight == es.surfaceHeight;
}

static bool SurfacesExist()
{
    return es.baseBits && es.picBuf && es.surfaceWidth > 0 && es.surfaceHeight > 0;
}

static int64_t LayerBytes()
{
    return SurfaceBytes(es.surfaceWidth, es.surfaceHeight, GreyPath() ? 2 : 24);
}

// A layer of the logical surface's size for the rotated display to build before turning it.
static uint8_t* TurnScratch()
{
    static std::vector<uint8_t> scratch;
    scratch.resize(static_cast<size_t>(LayerBytes()));
    return scratch.data();
}

void CopyPictureToScreen()
{
    if (!SurfacesExist()) return;
    const int w = es.surfaceWidth, h = es.surfaceHeight;
    if (SameGeometry()) {
        std::memcpy(es.baseBits, es.picBuf, static_cast<size_t>(LayerBytes()));
        return;
    }
    if (es.rotated) {
        TurnLayerOntoScreen(es.picBuf);
        return;
    }
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            if (GreyPath()) {
                PutScreenLevel(es.baseBits, x, y, ReadLevel(es.picBuf, w, h, x, y));
                continue;
            }
            int r = 0, g = 0, b = 0;
            ReadColour(es.picBuf, w, h, x, y, &r, &g, &b);
            PutScreenColour(es.baseBits, x, y, r, g, b);
        }
}

void FillLookBackBackground()
{
    if (!es.baseBits) return;
    const Rgb& c = es.lookBackBackground;
    if (!es.rotated) {
        if (GreyPath()) FillLevels(es.baseBits, es.screenWidth, es.screenHeight, es.greyLookBackBackground);
        else FillColour(es.baseBits, es.screenWidth, es.screenHeight, c.r, c.g, c.b);
    } else {
        if (GreyPath()) FillScreenLevels(es.baseBits, es.greyLookBackBackground);
        else FillScreenColour(es.baseBits, c.r, c.g, c.b);
    }
}

#if defined(__SSE2__)
// Dims `bytes` bytes (a multiple of 48: sixteen pixels) 16 lanes at a time: for lane
// channel k, low + sign * ((|high - low| * c) >> 8), which is the truncating division of
// DimChannel, then clamped by the saturating pack.
static int64_t DimBytesVector(uint8_t* base, const uint8_t* pic, int64_t bytes)
{
    const int low[3] = {es.dimLow.b, es.dimLow.g, es.dimLow.r};
    const int span[3] = {es.dimHigh.b - es.dimLow.b, es.dimHigh.g - es.dimLow.g, es.dimHigh.r - es.dimLow.r};
    // Lane patterns of the three 16-byte vectors of a 48-byte block, low and high halves.
    __m128i lows[6], spans[6], signs[6];
    for (int v = 0; v < 6; ++v) {
        alignas(16) int16_t l[8], a[8], g[8];
        for (int i = 0; i < 8; ++i) {
            int k = (8 * v + i) % 3;
            l[i] = static_cast<int16_t>(low[k]);
            a[i] = static_cast<int16_t>(span[k] < 0 ? -span[k] : span[k]);
            g[i] = static_cast<int16_t>(span[k] < 0 ? -1 : 0);
        }
        lows[v] = _mm_load_si128(reinterpret_cast<const __m128i*>(l));
        spans[v] = _mm_load_si128(reinterpret_cast<const __m128i*>(a));
        signs[v] = _mm_load_si128(reinterpret_cast<const __m128i*>(g));
    }
    const __m128i zero = _mm_setzero_si128();
    auto half = [&](__m128i c, int v) {
        __m128i m = _mm_srli_epi16(_mm_mullo_epi16(c, spans[v]), 8);
        m = _mm_sub_epi16(_mm_xor_si128(m, signs[v]), signs[v]);
        return _mm_add_epi16(lows[v], m);
    };
    int64_t i = 0;
    for (; i + 48 <= bytes; i += 48)
        for (int q = 0; q < 3; ++q) {
            __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pic + i + 16 * q));
            __m128i lo = half(_mm_unpacklo_epi8(c, zero), 2 * q);
            __m128i hi = half(_mm_unpackhi_epi8(c, zero), 2 * q + 1);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(base + i + 16 * q), _mm_packus_epi16(lo, hi));
        }
    return i;
}
#else
static int64_t DimBytesVector(uint8_t*, const uint8_t*, int64_t) { return 0; }
#endif

// Straight pass: every byte of picBuf through a table into `base` (baseBmp, or the layer
// the rotated display turns), after the vector pass or instead of it when the dim colours
// lie outside a byte.
static void DimBytes(uint8_t* base)
{
    const uint8_t* pic = es.picBuf;
    int64_t bytes = LayerBytes();
    if (GreyPath()) {
        uint8_t map[256]; // four levels per byte, each through greyDimMap (stored AND 3, as WriteLevel does)
        for (int v = 0; v < 256; ++v)
            map[v] = static_cast<uint8_t>((DimLevel(v >> 6) & 3) << 6 | (DimLevel(v >> 4) & 3) << 4 |
                                          (DimLevel(v >> 2) & 3) << 2 | (DimLevel(v) & 3));
        for (int64_t i = 0; i < bytes; ++i) base[i] = map[pic[i]];
        return;
    }
    int64_t i = DimStaysInBytes() ? DimBytesVector(base, pic, bytes) : 0;
    uint8_t blue[256], green[256], red[256];
    for (int c = 0; c < 256; ++c) {
        blue[c] = static_cast<uint8_t>(DimChannel(es.dimLow.b, es.dimHigh.b, c));
        green[c] = static_cast<uint8_t>(DimChannel(es.dimLow.g, es.dimHigh.g, c));
        red[c] = static_cast<uint8_t>(DimChannel(es.dimLow.r, es.dimHigh.r, c));
    }
    for (; i + 2 < bytes; i += 3) {
        base[i] = blue[pic[i]];
        base[i + 1] = green[pic[i + 1]];
        base[i + 2] = red[pic[i + 2]];
    }
}

// picBuf dimmed into a layer of its own geometry, for the rotated display to turn.
static const uint8_t* DimmedLayer()
{
    uint8_t* layer = TurnScratch();
    DimBytes(layer);
    return layer;
}

static void DimPoints()
{
    const int w = es.surfaceWidth, h = es.surfaceHeight;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            if (GreyPath()) {
                PutScreenLevel(es.baseBits, x, y, DimLevel(ReadLevel(es.picBuf, w, h, x, y)));
                continue;
            }
            int r = 0, g = 0, b = 0;
            ReadColour(es.picBuf, w, h, x, y, &r, &g, &b);
            DimColour(&r, &g, &b);
            PutScreenColour(es.baseBits, x, y, r, g, b);
        }
}

void ComposeScreen()
{
    if (!SurfacesExist()) return;
    if (es.lookBackMode) FillLookBackBackground();
    else if (es.displayMode == 1) CopyPictureToScreen();
    else if (SameGeometry()) DimBytes(es.baseBits);
    else if (es.rotated) {
        if (!TurnDimmedPicture()) TurnLayerOntoScreen(DimmedLayer());
    } else DimPoints();
}

// One pixel of ink by the accessor rule, for the ends of a row that do not fill a mask byte.
static void InkPixel(int64_t n, int level, const Rgb& colour)
{
    using surface_detail::levelKeep;
    using surface_detail::levelShift;
    if (((es.textBits[n >> 2] >> levelShift[n & 3]) & 3) != 0) return;
    if (GreyPath()) {
        uint8_t& byte = es.baseBits[n >> 2];
        byte = static_cast<uint8_t>((byte & levelKeep[n & 3]) | (level & 3) << levelShift[n & 3]);
        return;
    }
    uint8_t* p = es.baseBits + 3 * n;
    p[0] = static_cast<uint8_t>(colour.b);
    p[1] = static_cast<uint8_t>(colour.g);
    p[2] = static_cast<uint8_t>(colour.r);
}

// Ink over [x0, x1) x [y0, y1), already clipped to the surface, straight into baseBmp.
// Whole mask bytes (four pixels) are blended without branching, clear ones too: glyph
// edges make the ink unpredictable. Runs of eight clear bytes (blank lines) are passed over.
static void InkBytes(int x0, int y0, int x1, int y1, int level, const Rgb& colour)
{
    const int64_t w = es.surfaceWidth, h = es.surfaceHeight;
    const bool grey = GreyPath();
    const InkLanes& lanes = Lanes();
    const InkPattern ink = MakeInkPattern(colour, level);
    const uint8_t* mask = es.textBits;
    uint8_t* base = es.baseBits;
    for (int64_t y = y0; y < y1; ++y) {
        int64_t n = (h - 1 - y) * w + x0, end = (h - 1 - y) * w + x1;
        for (; n < end && (n & 3); ++n) InkPixel(n, level, colour);
        while (n + 4 <= end) {
            uint64_t eight;
            if (n + 32 <= end && (std::memcpy(&eight, mask + (n >> 2), 8), eight == ~uint64_t{0})) {
                n += 32;
                continue;
            }
            const uint8_t v = mask[n >> 2];
            if (grey) {
                uint8_t& byte = base[n >> 2];
                byte = static_cast<uint8_t>((byte & ~lanes.grey[v]) | (ink.grey & lanes.grey[v]));
            } else {
                InkFour(base + 3 * n, lanes.colour[v], ink.low, ink.high);
            }
            n += 4;
        }
        for (; n < end; ++n) InkPixel(n, level, colour);
    }
}

static void InkPoints(int x0, int y0, int x1, int y1, int level, const Rgb& colour)
{
    const int w = es.surfaceWidth, h = es.surfaceHeight;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            if (ReadLevel(es.textBits, w, h, x, y) != 0) continue;
            if (GreyPath()) PutScreenLevel(es.baseBits, x, y, level);
            else PutScreenColour(es.baseBits, x, y, colour.r, colour.g, colour.b);
        }
}

void ApplyTextMask(int left, int top, int right, int bottom)
{
    if (es.baseBits && es.textBits) {
        int level = es.lookBackMode ? es.greyLookBackText : es.greyText;
        const Rgb& colour = es.lookBackMode ? es.lookBackTextColour : es.textColour;
        int x0 = std::max(left, 0), y0 = std::max(top, 0);
        int x1 = std::min(right, es.surfaceWidth), y1 = std::min(bottom, es.surfaceHeight);
        if (x0 < x1 && y0 < y1) {
            if (SameGeometry()) InkBytes(x0, y0, x1, y1, level, colour);
            else if (es.rotated) InkTurned(x0, y0, x1, y1, level, colour);
            else InkPoints(x0, y0, x1, y1, level, colour);
        }
    }
    // The window shows the bar's rows above baseBmp; a rectangle that is empty there shows no change.
    if (right > left && bottom + es.topOffset > top) es.screenChanged = 1;
}
