// Palette rows sixteen pixels at a time. Pictures of 1 and 4 bits look their colours up in
// registers (the palette's first sixteen entries as three tables, one a channel) and blend
// them over the old pixels by the transparent ones, if any. With a transparent index, an 8-bit
// palette does not fit a register: each pixel is looked up as in the plain pass, but a
// group with no transparent pixel is stored without blending, and one with nothing but
// transparent pixels is passed over.
#include "render/palette_rows.h"

#include <cstring>

#include "render/byte_shuffles.h"

// One pixel as the plain pass draws it.
static void KeyedPixel(const uint32_t* palette, int key, int i, uint8_t* out)
{
    if (i != key) std::memcpy(out, &palette[i], 3);
}

#if defined(TAVOLIN_BYTE_SHUFFLES)

// For each byte of sixteen colour pixels (48 bytes, three vectors): the pixel it belongs
// to, and for each channel the pixel whose byte it is (-1: another channel's).
struct Spread {
    int8_t pixel[3][16];
    int8_t channel[3][3][16];
};

static constexpr Spread MakeSpread()
{
    Spread s{};
    for (int v = 0; v < 3; ++v)
        for (int b = 0; b < 16; ++b) {
            const int at = 16 * v + b;
            s.pixel[v][b] = static_cast<int8_t>(at / 3);
            for (int c = 0; c < 3; ++c) s.channel[v][c][b] = static_cast<int8_t>(at % 3 == c ? at / 3 : -1);
        }
    return s;
}

static constexpr Spread spread = MakeSpread();

static inline __m128i Load(const void* p) { return _mm_loadu_si128(static_cast<const __m128i*>(p)); }

// The palette indices of columns j .. j + 15 (j a multiple of 16), one a byte.
template <int Bits>
__attribute__((target("ssse3"))) static inline __m128i SixteenIndices(const uint8_t* row, int64_t j)
{
    if constexpr (Bits == 8) {
        return Load(row + j);
    } else if constexpr (Bits == 4) {
        const __m128i packed = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(row + j / 2));
        const __m128i low = _mm_set1_epi8(0x0F);
        return _mm_unpacklo_epi8(_mm_and_si128(_mm_srli_epi16(packed, 4), low), _mm_and_si128(packed, low));
    } else {
        uint16_t two;
        std::memcpy(&two, row + j / 8, 2);
        const __m128i bytes = _mm_shuffle_epi8(_mm_cvtsi32_si128(two), _mm_setr_epi8(0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1));
        const __m128i bit = _mm_setr_epi8(-128, 64, 32, 16, 8, 4, 2, 1, -128, 64, 32, 16, 8, 4, 2, 1);
        return _mm_and_si128(_mm_cmpeq_epi8(_mm_and_si128(bytes, bit), bit), _mm_set1_epi8(1));
    }
}

// Sixteen pixels of a 1- or 4-bit row: three table lookups give their channels, which are
// spread into 48 bytes of pixels and blended over the old ones where not transparent.
template <int Bits>
__attribute__((target("ssse3"))) static void TableGroup(const __m128i* tables, __m128i key, const uint8_t* row, int64_t j,
                                                        uint8_t* out)
{
    const __m128i index = SixteenIndices<Bits>(row, j);
    const __m128i blue = _mm_shuffle_epi8(tables[0], index), green = _mm_shuffle_epi8(tables[1], index);
    const __m128i red = _mm_shuffle_epi8(tables[2], index), clear = _mm_cmpeq_epi8(index, key);
    for (int v = 0; v < 3; ++v) {
        const __m128i pixels = _mm_or_si128(
            _mm_or_si128(_mm_shuffle_epi8(blue, Load(spread.channel[v][0])), _mm_shuffle_epi8(green, Load(spread.channel[v][1]))),
            _mm_shuffle_epi8(red, Load(spread.channel[v][2])));
        const __m128i keep = _mm_shuffle_epi8(clear, Load(spread.pixel[v]));
        auto* p = reinterpret_cast<__m128i*>(out + 16 * v);
        _mm_storeu_si128(p, _mm_or_si128(_mm_and_si128(keep, _mm_loadu_si128(p)), _mm_andnot_si128(keep, pixels)));
    }
}

// Sixteen pixels of an 8-bit row, each looked up on its own: without a transparent one
// each is one 4-byte store whose spare byte the next overwrites, the last one 3 bytes;
// with some, they are gathered first and blended as the tables' pixels are.
__attribute__((target("ssse3"))) static void GatedGroup(const uint32_t* palette, __m128i key, const uint8_t* row, int64_t j,
                                                        uint8_t* out)
{
    const __m128i clear = _mm_cmpeq_epi8(Load(row + j), key);
    const int transparent = _mm_movemask_epi8(clear);
    if (transparent == 0xFFFF) return;
    if (transparent == 0) {
        for (int p = 0; p < 15; ++p) std::memcpy(out + 3 * p, &palette[row[j + p]], 4);
        std::memcpy(out + 45, &palette[row[j + 15]], 3);
        return;
    }
    uint8_t gathered[49];
    for (int p = 0; p < 16; ++p) std::memcpy(gathered + 3 * p, &palette[row[j + p]], 4);
    for (int v = 0; v < 3; ++v) {
        const __m128i keep = _mm_shuffle_epi8(clear, Load(spread.pixel[v]));
        auto* p = reinterpret_cast<__m128i*>(out + 16 * v);
        _mm_storeu_si128(p, _mm_or_si128(_mm_and_si128(keep, _mm_loadu_si128(p)), _mm_andnot_si128(keep, Load(gathered + 16 * v))));
    }
}

template <int Bits>
__attribute__((target("ssse3"))) static void KeyedRow(const uint32_t* palette, int key, const uint8_t* row, int64_t from,
                                                      int64_t to, uint8_t* out)
{
    alignas(16) uint8_t channels[3][16] = {};
    for (int i = 0; i < 16 && i < (1 << Bits); ++i)
        for (int c = 0; c < 3; ++c) channels[c][i] = reinterpret_cast<const uint8_t*>(&palette[i])[c];
    const __m128i tables[3] = {Load(channels[0]), Load(channels[1]), Load(channels[2])};
    const __m128i keyLanes = _mm_set1_epi8(static_cast<char>(key));
    int64_t j = from;
    for (; j < to && (j & 15); ++j) KeyedPixel(palette, key, PaletteIndex(row, j, Bits), out + 3 * (j - from));
    for (; j + 16 <= to; j += 16) {
        if constexpr (Bits == 8) GatedGroup(palette, keyLanes, row, j, out + 3 * (j - from));
        else TableGroup<Bits>(tables, keyLanes, row, j, out + 3 * (j - from));
    }
    for (; j < to; ++j) KeyedPixel(palette, key, PaletteIndex(row, j, Bits), out + 3 * (j - from));
}

bool PaletteRowShuffled(int bits, const uint32_t* palette, int key, const uint8_t* row, int64_t from, int64_t to,
                        uint8_t* out)
{
    // A key no index takes leaves no pixel transparent; the lanes still compare, with none equal.
    if (key < 0 || key >= (1 << bits)) key = -1;
    // 2 bits, and 8 bits with nothing transparent, are the plain pass's.
    if (!ByteShuffles() || (bits != 1 && bits != 4 && bits != 8) || (bits == 8 && key < 0)) return false;
    if (bits == 1) KeyedRow<1>(palette, key, row, from, to, out);
    else if (bits == 4) KeyedRow<4>(palette, key, row, from, to, out);
    else KeyedRow<8>(palette, key, row, from, to, out);
    return true;
}

#else
bool PaletteRowShuffled(int, const uint32_t*, int, const uint8_t*, int64_t, int64_t, uint8_t*) { return false; }
#endif
