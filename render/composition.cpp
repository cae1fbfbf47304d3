// Screen composition: the picture layer into baseBmp, plain or dimmed, then the text ink.
//
// Every pass gives the pixels the accessors of render/surfaces.h give point by point (the
// differential test holds them to that). When baseBmp has the logical surface's own
// geometry (the normal display) they run straight over the bytes, sixteen at a time where
// the processor allows; the rotated display builds the logical layer and turns it onto
// the screen in tiles, so that both sides of the copy stay in the cache.
#include "render/composition.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <vector>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "render/dim.h"
#include "render/surfaces.h"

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

// Logical rows per tile of the quarter turn: they become that many neighbouring pixels of
// each screen row.
static constexpr int TurnTile = 32;

// The rotated mapping in tiles of TurnTile logical rows: for every column x of
// [x0, x1) x [y0, y1) whose points land on the screen, `column` gets the screen pixel
// `to0` that shows the tile's lowest row, and the pixel indices `rowAt` of the logical rows
// in screen order (screen pixel to0 + k shows logical row rowAt[k] / w). The mapping is
// one to one, so the order of the points does not matter.
template <typename Column>
static void ForEachTurnedColumn(int x0, int y0, int x1, int y1, Column column)
{
    const int w = es.surfaceWidth, h = es.surfaceHeight, pw = es.screenWidth, ph = es.screenHeight;
    const int pivot = es.rotationPivot;
    x1 = std::min(x1, ph); // y' = x must lie on the screen
    int64_t rowAt[TurnTile];
    for (int t0 = y0; t0 < y1; t0 += TurnTile) {
        // Logical rows whose screen column x' = pivot - y lies on the screen.
        int yFirst = std::max(t0, pivot - pw + 1), yEnd = std::min({y1, t0 + TurnTile, pivot + 1});
        const int count = yEnd - yFirst;
        for (int k = 0; k < count; ++k) rowAt[k] = surface_detail::PixelIndex(0, yEnd - 1 - k, w, h);
        for (int x = x0; x < x1; ++x)
            column(x, static_cast<int64_t>(ph - 1 - x) * pw + pivot - (yEnd - 1), rowAt, count);
    }
}

// Transposes the 4 x 4 levels of four mask bytes (b0 in the top byte): byte c of the result
// (from the top) holds column c of the four bytes, b0's field first.
static uint32_t TransposeLevels(uint32_t word)
{
    uint32_t t = ((word >> 6) ^ word) & 0x00CC00CCu;
    word ^= t ^ (t << 6);
    t = ((word >> 12) ^ word) & 0x0000F0F0u;
    return word ^ t ^ (t << 12);
}

// Levels of a 2-bit layer whose rows all start a byte (a width that is a multiple of 4),
// turned: for the four columns of x & ~3, the byte of screen pixels 4g .. 4g + 3 of each
// column, made from four layer bytes at once.
using TurnedLevels = uint8_t[4][TurnTile / 4];

static void TurnLevels(const uint8_t* bits, int x, const int64_t* rowAt, int count, TurnedLevels& out)
{
    const int64_t at = (x & ~3) >> 2;
    for (int g = 0; 4 * g + 4 <= count; ++g) {
        uint32_t word = 0;
        for (int i = 0; i < 4; ++i) word = word << 8 | bits[(rowAt[4 * g + i] >> 2) + at];
        word = TransposeLevels(word);
        for (int c = 0; c < 4; ++c) out[c][g] = static_cast<uint8_t>(word >> (24 - 8 * c));
    }
}

// Writes every logical point of `layer` (picBuf's format) into baseBmp through the
// rotated mapping; on the grey path four screen pixels that share a byte are one store.
static void TurnLayerOntoScreen(const uint8_t* layer)
{
    using namespace surface_detail;
    const bool grey = GreyPath(), wholeBytes = es.surfaceWidth % 4 == 0;
    uint8_t* base = es.baseBits;
    TurnedLevels turned;
    ForEachTurnedColumn(0, 0, es.surfaceWidth, es.surfaceHeight, [&](int x, int64_t to0, const int64_t* rowAt, int count) {
        if (!grey) {
            int k = 0;
            // Four pixels as 12 bytes in two stores; each is read as 4 bytes, the fourth
            // being the pixel to its right (there is one: x is not the last column).
            if (std::endian::native == std::endian::little && x + 1 < es.surfaceWidth)
                for (; k + 4 <= count; k += 4) {
                    uint32_t p[4];
                    for (int i = 0; i < 4; ++i) std::memcpy(&p[i], layer + 3 * (rowAt[k + i] + x), 4);
                    uint64_t low = (p[0] & 0xFFFFFF) | uint64_t{p[1] & 0xFFFFFF} << 24 | uint64_t{p[2]} << 48;
                    uint32_t high = (p[2] >> 16 & 0xFF) | p[3] << 8;
                    std::memcpy(base + 3 * (to0 + k), &low, 8);
                    std::memcpy(base + 3 * (to0 + k) + 8, &high, 4);
                }
            for (; k < count; ++k) std::memcpy(base + 3 * (to0 + k), layer + 3 * (rowAt[k] + x), 3);
            return;
        }
        auto levelAt = [&](int k) {
            int64_t n = rowAt[k] + x;
            return (layer[n >> 2] >> levelShift[n & 3]) & 3;
        };
        auto put = [&](int64_t to, int level) {
            base[to >> 2] = static_cast<uint8_t>((base[to >> 2] & levelKeep[to & 3]) | level << levelShift[to & 3]);
        };
        int k = 0;
        if (wholeBytes) {
            if ((x & 3) == 0) TurnLevels(layer, x, rowAt, count, turned);
            for (; k + 4 <= count; k += 4) {
                const uint8_t v = turned[x & 3][k / 4];
                if (((to0 + k) & 3) == 0) base[(to0 + k) >> 2] = v;
                else
                    for (int i = 0; i < 4; ++i) put(to0 + k + i, (v >> levelShift[i]) & 3);
            }
        } else {
            for (; k < count && ((to0 + k) & 3); ++k) put(to0 + k, levelAt(k));
            for (; k + 4 <= count; k += 4)
                base[(to0 + k) >> 2] = static_cast<uint8_t>(levelAt(k) << 6 | levelAt(k + 1) << 4 | levelAt(k + 2) << 2 | levelAt(k + 3));
        }
        for (; k < count; ++k) put(to0 + k, levelAt(k));
    });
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

// Whether the dim mapping of every channel stays within 0..255 at both ends, so that the
// vector pass (16-bit lanes) computes exactly what DimChannel does.
static bool DimFitsBytes()
{
    for (int v : {es.dimLow.r, es.dimLow.g, es.dimLow.b, es.dimHigh.r, es.dimHigh.g, es.dimHigh.b})
        if (v < 0 || v > 255) return false;
    return true;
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
    int64_t i = DimFitsBytes() ? DimBytesVector(base, pic, bytes) : 0;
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
        uint8_t* layer = TurnScratch();
        DimBytes(layer);
        TurnLayerOntoScreen(layer);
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

// For each mask byte: which bytes of four colour pixels its ink replaces, and which fields
// of one grey byte.
struct InkLanes {
    uint8_t colour[256][12];
    uint8_t grey[256];
};

static const InkLanes& Lanes()
{
    static const InkLanes lanes = [] {
        InkLanes l{};
        for (int v = 0; v < 256; ++v)
            for (int k = 0; k < 4; ++k)
                if (((v >> surface_detail::levelShift[k]) & 3) == 0) {
                    l.grey[v] |= static_cast<uint8_t>(~surface_detail::levelKeep[k]);
                    l.colour[v][3 * k] = l.colour[v][3 * k + 1] = l.colour[v][3 * k + 2] = 0xFF;
                }
        return l;
    }();
    return lanes;
}

// Four colour pixels of ink, as the first 8 and the last 4 of their 12 bytes (values, so
// that they stay in registers: stores into the surfaces may alias any byte in memory).
struct InkPattern {
    uint8_t bytes[12];
    uint64_t low;
    uint32_t high;
    uint8_t grey; // the level in all four fields of a grey byte
};

static InkPattern MakeInkPattern(const Rgb& colour, int level)
{
    InkPattern ink;
    ink.grey = static_cast<uint8_t>((level & 3) * 0x55);
    for (int i = 0; i < 12; i += 3) {
        ink.bytes[i] = static_cast<uint8_t>(colour.b);
        ink.bytes[i + 1] = static_cast<uint8_t>(colour.g);
        ink.bytes[i + 2] = static_cast<uint8_t>(colour.r);
    }
    std::memcpy(&ink.low, ink.bytes, 8);
    std::memcpy(&ink.high, ink.bytes + 8, 4);
    return ink;
}

// Inks the four colour pixels at `p` by their lanes: one 8-byte and one 4-byte blend, which
// never overlap the next four pixels (a vector store would, and stall the next load).
static void InkFour(uint8_t* p, const uint8_t* lane, uint64_t ink8, uint32_t ink4)
{
    uint64_t keep8, old8;
    uint32_t keep4, old4;
    std::memcpy(&keep8, lane, 8), std::memcpy(&old8, p, 8);
    std::memcpy(&keep4, lane + 8, 4), std::memcpy(&old4, p + 8, 4);
    old8 = (old8 & ~keep8) | (ink8 & keep8);
    old4 = (old4 & ~keep4) | (ink4 & keep4);
    std::memcpy(p, &old8, 8), std::memcpy(p + 8, &old4, 4);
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

// Ink through the rotated mapping. Four neighbouring screen pixels are four logical rows
// of one column: their mask levels make one mask byte, blended as InkBytes blends (on the
// grey path when the four share a screen byte). When every row starts a mask byte (a width
// that is a multiple of 4), the bytes of four columns come from four mask bytes at once.
static void InkTurned(int x0, int y0, int x1, int y1, int level, const Rgb& colour)
{
    using namespace surface_detail;
    const bool grey = GreyPath(), wholeBytes = es.surfaceWidth % 4 == 0;
    const InkLanes& lanes = Lanes();
    const InkPattern ink = MakeInkPattern(colour, level);
    const uint64_t ink8 = ink.low; // values the lambdas below keep in registers
    const uint32_t ink4 = ink.high;
    const uint8_t greyInk = ink.grey;
    const uint8_t* mask = es.textBits;
    uint8_t* base = es.baseBits;
    auto inkPixel = [&](int64_t to) {
        if (grey) base[to >> 2] = static_cast<uint8_t>((base[to >> 2] & levelKeep[to & 3]) | (level & 3) << levelShift[to & 3]);
        else std::memcpy(base + 3 * to, ink.bytes, 3);
    };
    // Screen pixels to .. to + 3 by mask byte v (its first field for pixel to).
    auto inkFour = [&](int64_t to, uint8_t v) {
        if (!grey) {
            InkFour(base + 3 * to, lanes.colour[v], ink8, ink4);
        } else if ((to & 3) == 0) {
            uint8_t& byte = base[to >> 2];
            byte = static_cast<uint8_t>((byte & ~lanes.grey[v]) | (greyInk & lanes.grey[v]));
        } else {
            for (int i = 0; i < 4; ++i)
                if (((v >> levelShift[i]) & 3) == 0) inkPixel(to + i);
        }
    };
    TurnedLevels turned;
    ForEachTurnedColumn(x0, y0, x1, y1, [&](int x, int64_t to0, const int64_t* rowAt, int count) {
        auto levelAt = [&](int k) {
            int64_t n = rowAt[k] + x;
            return (mask[n >> 2] >> levelShift[n & 3]) & 3;
        };
        int k = 0;
        if (wholeBytes) {
            if ((x & 3) == 0 || x == x0) TurnLevels(mask, x, rowAt, count, turned);
            for (; k + 4 <= count; k += 4) inkFour(to0 + k, turned[x & 3][k / 4]);
        } else {
            if (grey)
                for (; k < count && ((to0 + k) & 3); ++k)
                    if (levelAt(k) == 0) inkPixel(to0 + k);
            for (; k + 4 <= count; k += 4)
                inkFour(to0 + k, static_cast<uint8_t>(levelAt(k) << 6 | levelAt(k + 1) << 4 | levelAt(k + 2) << 2 | levelAt(k + 3)));
        }
        for (; k < count; ++k)
            if (levelAt(k) == 0) inkPixel(to0 + k);
    });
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

void ApplyTextMask(Window window, int left, int top, int right, int bottom)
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
    InvalidateWindowRect(window, left, top, right, bottom + es.topOffset);
}
