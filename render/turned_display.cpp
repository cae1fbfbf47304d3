// The rotated display (x' = rotationPivot - y, y' = x) in tiles of TurnTile logical rows,
// so that both sides of the turn stay in the cache: a logical column of a tile is a run of
// neighbouring pixels on one screen row.
//
// Where the processor has byte shuffles (SSSE3, checked when the program runs), colour
// pixels are turned in blocks of 4 x 4 in registers and the ink of a whole tile's screen
// row is blended 16 bytes at a time. The plain passes serve every other processor and
// geometry; the tests hold both to the per-pixel reference.
#include "render/turned_display.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "render/byte_shuffles.h"
#include "render/dim.h"
#include "render/ink.h"
#include "render/surfaces.h"

// Logical rows per tile: they become that many neighbouring pixels of each screen row.
static constexpr int TurnTile = 32;

// The rotated mapping in tiles of TurnTile logical rows: for every column x of
// [x0, x1) x [y0, y1) whose points land on the screen, `column` gets the screen pixel
// `to0` that shows the tile's lowest row, and the pixel indices `rowAt` of the logical rows
// in screen order (screen pixel to0 + k shows logical row rowAt[k] / w). It answers how many
// columns from x it has done (column x + j starts its screen row at to0 - j * pw). The
// mapping is one to one, so the order of the points does not matter.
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
        for (int x = x0; x < x1;)
            x += column(x, x1, static_cast<int64_t>(ph - 1 - x) * pw + pivot - (yEnd - 1), rowAt, count);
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

#if defined(TAVOLIN_BYTE_SHUFFLES)
// A whole tile's levels: the eight words transposed in two vectors, then their bytes
// sorted into columns by one shuffle each.
__attribute__((target("ssse3"))) static void TurnTileLevels(const uint8_t* bits, int64_t at, const int64_t* rowAt,
                                                            TurnedLevels& out)
{
    static_assert(TurnTile == 32, "eight words");
    uint32_t words[8];
    for (int g = 0; g < 8; ++g) {
        uint32_t word = 0;
        for (int i = 0; i < 4; ++i) word = word << 8 | bits[(rowAt[4 * g + i] >> 2) + at];
        words[g] = word;
    }
    __m128i half[2] = {_mm_setr_epi32(static_cast<int>(words[0]), static_cast<int>(words[1]), static_cast<int>(words[2]),
                                      static_cast<int>(words[3])),
                       _mm_setr_epi32(static_cast<int>(words[4]), static_cast<int>(words[5]), static_cast<int>(words[6]),
                                      static_cast<int>(words[7]))};
    const __m128i byColumn = _mm_setr_epi8(3, 7, 11, 15, 2, 6, 10, 14, 1, 5, 9, 13, 0, 4, 8, 12);
    for (__m128i& v : half) { // TransposeLevels on each 32-bit lane
        __m128i t = _mm_and_si128(_mm_xor_si128(_mm_srli_epi32(v, 6), v), _mm_set1_epi32(0x00CC00CC));
        v = _mm_xor_si128(v, _mm_xor_si128(t, _mm_slli_epi32(t, 6)));
        t = _mm_and_si128(_mm_xor_si128(_mm_srli_epi32(v, 12), v), _mm_set1_epi32(0x0000F0F0));
        v = _mm_xor_si128(v, _mm_xor_si128(t, _mm_slli_epi32(t, 12)));
        v = _mm_shuffle_epi8(v, byColumn);
    }
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out[0]), _mm_unpacklo_epi32(half[0], half[1]));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out[2]), _mm_unpackhi_epi32(half[0], half[1]));
}
#else
static void TurnTileLevels(const uint8_t*, int64_t, const int64_t*, TurnedLevels&) {}
#endif

static void TurnLevels(const uint8_t* bits, int x, const int64_t* rowAt, int count, TurnedLevels& out)
{
    const int64_t at = (x & ~3) >> 2;
    if (count == TurnTile && ByteShuffles()) {
        TurnTileLevels(bits, at, rowAt, out);
        return;
    }
    for (int g = 0; 4 * g + 4 <= count; ++g) {
        uint32_t word = 0;
        for (int i = 0; i < 4; ++i) word = word << 8 | bits[(rowAt[4 * g + i] >> 2) + at];
        word = TransposeLevels(word);
        for (int c = 0; c < 4; ++c) out[c][g] = static_cast<uint8_t>(word >> (24 - 8 * c));
    }
}

#if defined(TAVOLIN_BYTE_SHUFFLES)
// The dim mapping over 32-bit pixels (blue, green, red, a spare byte), DimChannel's
// low + sign * ((|span| * c) >> 8) with its truncating division, on the even bytes (blue,
// red) and the odd bytes (green, spare) of 16-bit lanes. A negative span subtracts by
// adding |span| * c ^ 0xFF and one more: arithmetic modulo 256 in the lane's byte, exact
// because DimStaysInBytes keeps every result within 0..255.
struct DimLanes {
    __m128i evenLow, evenSpan, evenFlip; // results in the low bytes, high bytes zero
    __m128i oddLow, oddSpan, oddFlip;    // the same in the high bytes
};

static DimLanes MakeDimLanes()
{
    const int low[4] = {es.dimLow.b, es.dimLow.g, es.dimLow.r, 0};
    const int span[4] = {es.dimHigh.b - es.dimLow.b, es.dimHigh.g - es.dimLow.g, es.dimHigh.r - es.dimLow.r, 0};
    alignas(16) uint16_t lanes[6][8];
    for (int i = 0; i < 8; ++i) {
        const int even = (2 * i) % 4, odd = even + 1;
        const bool evenDown = span[even] < 0, oddDown = span[odd] < 0;
        lanes[0][i] = static_cast<uint16_t>(low[even] + (evenDown ? 1 - 256 : 0));
        lanes[1][i] = static_cast<uint16_t>(evenDown ? -span[even] : span[even]);
        lanes[2][i] = evenDown ? 0x00FF : 0;
        lanes[3][i] = static_cast<uint16_t>((low[odd] + (oddDown ? 1 : 0)) << 8);
        lanes[4][i] = static_cast<uint16_t>(oddDown ? -span[odd] : span[odd]);
        lanes[5][i] = oddDown ? 0xFF00 : 0;
    }
    auto load = [&](int k) { return _mm_load_si128(reinterpret_cast<const __m128i*>(lanes[k])); };
    return {load(0), load(1), load(2), load(3), load(4), load(5)};
}

// Even bytes moved up are c << 8, so the high half of the product is (|span| * c) >> 8;
// odd bytes moved down give |span| * c whole, whose high byte is the same.
static inline __m128i DimWide(__m128i pixels, const DimLanes& d)
{
    __m128i even = _mm_mulhi_epu16(_mm_slli_epi16(pixels, 8), d.evenSpan);
    __m128i odd = _mm_mullo_epi16(_mm_srli_epi16(pixels, 8), d.oddSpan);
    even = _mm_add_epi16(d.evenLow, _mm_xor_si128(even, d.evenFlip));
    odd = _mm_add_epi16(d.oddLow, _mm_xor_si128(_mm_and_si128(odd, _mm_set1_epi16(static_cast<int16_t>(0xFF00))), d.oddFlip));
    return _mm_or_si128(even, odd);
}

__attribute__((target("ssse3"), always_inline)) static inline __m128i LoadWide(const uint8_t* from, __m128i widen)
{
    return _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(from)), widen);
}

// Four screen pixels of 12 bytes at `to`; `spare` when the 4 bytes after them may be
// overwritten (they are written again later).
__attribute__((target("ssse3"), always_inline)) static inline void StoreNarrow(uint8_t* to, __m128i wide, __m128i narrow, bool spare)
{
    const __m128i pixels = _mm_shuffle_epi8(wide, narrow);
    if (spare) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to), pixels);
        return;
    }
    _mm_storel_epi64(reinterpret_cast<__m128i*>(to), pixels);
    const uint32_t high = static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_srli_si128(pixels, 8)));
    std::memcpy(to + 8, &high, 4);
}

// Columns x .. x + 3 of a tile, colour: each block of four rows is four 16-byte loads,
// widened to 32-bit pixels (and dimmed, given Dim), transposed and narrowed again into
// four screen rows.
template <bool Dim>
__attribute__((target("ssse3"))) static void TurnColourColumns(const uint8_t* layer, uint8_t* base, int x, int w,
                                                               int64_t to0, int64_t pw, const int64_t* rowAt, int count,
                                                               const DimLanes& dimLanes)
{
    // 16 bytes from pixel x reach into pixel x + 5; near a row's end they are loaded from 4
    // bytes before the four pixels instead, not to read past the layer.
    const char back = x + 6 <= w ? 0 : 4;
    const __m128i widen = _mm_setr_epi8(back, back + 1, back + 2, -1, back + 3, back + 4, back + 5, -1, back + 6,
                                        back + 7, back + 8, -1, back + 9, back + 10, back + 11, -1);
    const __m128i narrow = _mm_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1);
    const DimLanes d = dimLanes; // a copy the stores below cannot alias
    const uint8_t* from = layer + 3 * x - back;
    int k = 0;
    for (; k + 4 <= count; k += 4) {
        __m128i r0 = LoadWide(from + 3 * rowAt[k], widen), r1 = LoadWide(from + 3 * rowAt[k + 1], widen);
        __m128i r2 = LoadWide(from + 3 * rowAt[k + 2], widen), r3 = LoadWide(from + 3 * rowAt[k + 3], widen);
        if constexpr (Dim) r0 = DimWide(r0, d), r1 = DimWide(r1, d), r2 = DimWide(r2, d), r3 = DimWide(r3, d);
        const __m128i t0 = _mm_unpacklo_epi32(r0, r1), t1 = _mm_unpacklo_epi32(r2, r3);
        const __m128i t2 = _mm_unpackhi_epi32(r0, r1), t3 = _mm_unpackhi_epi32(r2, r3);
        uint8_t* to = base + 3 * (to0 + k);
        const bool spare = k + 6 <= count; // the 4 bytes after are pixels k + 4 and k + 5
        StoreNarrow(to, _mm_unpacklo_epi64(t0, t1), narrow, spare);
        StoreNarrow(to - 3 * pw, _mm_unpackhi_epi64(t0, t1), narrow, spare);
        StoreNarrow(to - 6 * pw, _mm_unpacklo_epi64(t2, t3), narrow, spare);
        StoreNarrow(to - 9 * pw, _mm_unpackhi_epi64(t2, t3), narrow, spare);
    }
    for (; k < count; ++k)
        for (int j = 0; j < 4; ++j) {
            uint8_t* to = base + 3 * (to0 - j * pw + k);
            const uint8_t* pixel = layer + 3 * (rowAt[k] + x + j);
            if constexpr (!Dim) {
                std::memcpy(to, pixel, 3);
            } else {
                to[0] = static_cast<uint8_t>(DimChannel(es.dimLow.b, es.dimHigh.b, pixel[0]));
                to[1] = static_cast<uint8_t>(DimChannel(es.dimLow.g, es.dimHigh.g, pixel[1]));
                to[2] = static_cast<uint8_t>(DimChannel(es.dimLow.r, es.dimHigh.r, pixel[2]));
            }
        }
}

// The colour ink of one screen row of a whole tile (TurnTile pixels from `to`) by its
// turned mask bytes: each level widened to a byte, 0xFF where it is ink, spread over the
// three bytes of its pixel and blended 16 bytes at a time. `inkBytes` is the ink colour
// repeated over 48 bytes; a row without ink is left untouched.
__attribute__((target("ssse3"))) static void InkTileRow(uint8_t* to, const uint8_t* levels, const uint8_t* inkBytes)
{
    static_assert(TurnTile == 32, "two vectors of a byte a pixel");
    const __m128i packed = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(levels));
    const __m128i fields = _mm_set1_epi32(0x030C30C0); // bytes C0 30 0C 03: fields 0 .. 3
    const __m128i zero = _mm_setzero_si128();
    const __m128i ink[2] = {
        _mm_cmpeq_epi8(_mm_and_si128(_mm_shuffle_epi8(packed, _mm_setr_epi8(0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3)), fields), zero),
        _mm_cmpeq_epi8(_mm_and_si128(_mm_shuffle_epi8(packed, _mm_setr_epi8(4, 4, 4, 4, 5, 5, 5, 5, 6, 6, 6, 6, 7, 7, 7, 7)), fields), zero)};
    if (_mm_movemask_epi8(_mm_or_si128(ink[0], ink[1])) == 0) return;
    for (int c = 0; c < 6; ++c) { // 48 bytes are 16 pixels
        const __m128i lanes = _mm_shuffle_epi8(ink[c / 3], LoadBytes(pixelOfByte.lane[c % 3]));
        const __m128i colour = LoadBytes(inkBytes + 16 * (c % 3));
        auto* p = reinterpret_cast<__m128i*>(to + 16 * c);
        const __m128i old = _mm_loadu_si128(p);
        _mm_storeu_si128(p, _mm_or_si128(_mm_and_si128(lanes, colour), _mm_andnot_si128(lanes, old)));
    }
}
#else
struct DimLanes {};
static DimLanes MakeDimLanes() { return {}; }
template <bool Dim>
static void TurnColourColumns(const uint8_t*, uint8_t*, int, int, int64_t, int64_t, const int64_t*, int, const DimLanes&) {}
static void InkTileRow(uint8_t*, const uint8_t*, const uint8_t*) {}
#endif

// Four plain colour pixels of one column as 12 bytes in two stores; each is read as 4
// bytes, the fourth being the pixel to its right (there is one: x is not the last column).
static void TurnColourColumn(const uint8_t* layer, uint8_t* base, int x, int64_t to0, const int64_t* rowAt, int count)
{
    int k = 0;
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
}

// On the grey path four screen pixels that share a byte are one store.
static void TurnGreyColumn(const uint8_t* layer, uint8_t* base, int x, int64_t to0, const int64_t* rowAt, int count,
                           TurnedLevels& turned)
{
    using namespace surface_detail;
    auto levelAt = [&](int k) {
        int64_t n = rowAt[k] + x;
        return (layer[n >> 2] >> levelShift[n & 3]) & 3;
    };
    auto put = [&](int64_t to, int level) {
        base[to >> 2] = static_cast<uint8_t>((base[to >> 2] & levelKeep[to & 3]) | level << levelShift[to & 3]);
    };
    int k = 0;
    if (es.surfaceWidth % 4 == 0) {
        if ((x & 3) == 0) TurnLevels(layer, x, rowAt, count, turned);
        if (count == TurnTile && (to0 & 3) == 0) { // the tile's screen row is whole bytes
            std::memcpy(base + (to0 >> 2), turned[x & 3], TurnTile / 4);
            return;
        }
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
}

// The colour columns of a tile go four at a time through the shuffles (dimmed on the way,
// given `dim`), the rest one at a time through the plain pass, which does not dim.
static void TurnLayer(const uint8_t* layer, const DimLanes* dim)
{
    const bool grey = GreyPath(), shuffles = ByteShuffles();
    const int w = es.surfaceWidth;
    uint8_t* base = es.baseBits;
    TurnedLevels turned;
    ForEachTurnedColumn(0, 0, w, es.surfaceHeight, [&](int x, int x1, int64_t to0, const int64_t* rowAt, int count) {
        if (grey) {
            TurnGreyColumn(layer, base, x, to0, rowAt, count, turned);
            return 1;
        }
        if (shuffles && (x & 3) == 0 && x + 4 <= x1 && (x + 6 <= w || x >= 4)) {
            if (dim) TurnColourColumns<true>(layer, base, x, w, to0, es.screenWidth, rowAt, count, *dim);
            else TurnColourColumns<false>(layer, base, x, w, to0, es.screenWidth, rowAt, count, DimLanes{});
            return 4;
        }
        TurnColourColumn(layer, base, x, to0, rowAt, count);
        return 1;
    });
}

void TurnLayerOntoScreen(const uint8_t* layer) { TurnLayer(layer, nullptr); }

bool TurnDimmedPicture()
{
    // Every column must go through the shuffles: a width that is a multiple of 4, all on the screen.
    const int w = es.surfaceWidth;
    if (!ByteShuffles() || GreyPath() || !DimStaysInBytes() || w % 4 || w > es.screenHeight || w < 8) return false;
    const DimLanes dim = MakeDimLanes();
    TurnLayer(es.picBuf, &dim);
    return true;
}

// The grey ink of one screen row of a whole tile that starts a byte, by its turned mask
// bytes, as one word: a field is ink where both its bits are clear.
static void InkGreyTileRow(uint8_t* to, const uint8_t* levels, uint8_t greyInk)
{
    static_assert(TurnTile == 32, "a word of mask bytes");
    uint64_t mask, old;
    std::memcpy(&mask, levels, 8);
    std::memcpy(&old, to, 8);
    uint64_t ink = ~(mask | mask >> 1) & 0x5555555555555555u; // a bit shifted in from the next byte lands on an odd bit
    ink |= ink << 1;
    old = (old & ~ink) | (greyInk * 0x0101010101010101u & ink);
    std::memcpy(to, &old, 8);
}

// Four neighbouring screen pixels are four logical rows of one column: their mask levels
// make one mask byte, blended as the normal display blends (on the grey path when the four
// share a screen byte). When every row starts a mask byte (a width that is a multiple of
// 4), the bytes of four columns come from four mask bytes at once.
void InkTurned(int x0, int y0, int x1, int y1, int level, const Rgb& colour)
{
    using namespace surface_detail;
    const bool grey = GreyPath(), wholeBytes = es.surfaceWidth % 4 == 0;
    const bool wholeRows = wholeBytes && !grey && ByteShuffles();
    const InkLanes& lanes = Lanes();
    const InkPattern ink = MakeInkPattern(colour, level);
    const uint64_t ink8 = ink.low; // values the lambdas below keep in registers
    const uint32_t ink4 = ink.high;
    const uint8_t greyInk = ink.grey;
    uint8_t inkBytes[48];
    for (int i = 0; i < 48; ++i) inkBytes[i] = ink.bytes[i % 3];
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
    ForEachTurnedColumn(x0, y0, x1, y1, [&](int x, int, int64_t to0, const int64_t* rowAt, int count) {
        auto levelAt = [&](int k) {
            int64_t n = rowAt[k] + x;
            return (mask[n >> 2] >> levelShift[n & 3]) & 3;
        };
        int k = 0;
        if (wholeBytes) {
            if ((x & 3) == 0 || x == x0) TurnLevels(mask, x, rowAt, count, turned);
            if (wholeRows && count == TurnTile) {
                InkTileRow(base + 3 * to0, turned[x & 3], inkBytes);
                return 1;
            }
            if (grey && count == TurnTile && (to0 & 3) == 0) {
                InkGreyTileRow(base + (to0 >> 2), turned[x & 3], greyInk);
                return 1;
            }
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
        return 1;
    });
}
