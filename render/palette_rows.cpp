// Palette rows sixteen pixels at a time. Pictures of 1 and 4 bits look their colours up in
// registers (the palette's first sixteen entries as three tables, one a channel) and blend
// them over the old pixels by the transparent ones, if any. An 8-bit palette does not fit a
// register: each pixel is looked up as in the plain pass, sixteen in a row; with a
// transparent index, a group with none is stored without blending and one with nothing
// but transparent pixels is passed over.
#include "render/palette_rows.h"

#include <cstring>

#include "render/byte_shuffles.h"

void MakePaletteLookup(const uint8_t* entries, PaletteLookup* lookup)
{
    for (int i = 0; i < 256; ++i) std::memcpy(&lookup->pixels[i], entries + 4 * i, 4);
    for (int i = 0; i < 16; ++i)
        for (int c = 0; c < 3; ++c) lookup->channels[c][i] = entries[4 * i + c];
}

// One pixel as the plain pass draws it.
static void KeyedPixel(const uint32_t* palette, int key, int i, uint8_t* out)
{
    if (i != key) std::memcpy(out, &palette[i], 3);
}

#if defined(TAVOLIN_BYTE_SHUFFLES)

// For each byte of sixteen colour pixels and each channel, the pixel whose channel the
// byte is (-1: another channel's).
struct ChannelOfByte {
    int8_t lane[3][3][16]; // [vector][channel][byte]
};

static constexpr ChannelOfByte channelOfByte = [] {
    ChannelOfByte s{};
    for (int at = 0; at < 48; ++at)
        for (int c = 0; c < 3; ++c) s.lane[at / 16][c][at % 16] = static_cast<int8_t>(at % 3 == c ? at / 3 : -1);
    return s;
}();

// The palette indices of columns j .. j + 15 (j a multiple of 16), one a byte.
template <int Bits>
__attribute__((target("ssse3"))) static inline __m128i SixteenIndices(const uint8_t* row, int64_t j)
{
    if constexpr (Bits == 8) {
        return LoadBytes(row + j);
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
            _mm_or_si128(_mm_shuffle_epi8(blue, LoadBytes(channelOfByte.lane[v][0])), _mm_shuffle_epi8(green, LoadBytes(channelOfByte.lane[v][1]))),
            _mm_shuffle_epi8(red, LoadBytes(channelOfByte.lane[v][2])));
        const __m128i keep = _mm_shuffle_epi8(clear, LoadBytes(pixelOfByte.lane[v]));
        auto* p = reinterpret_cast<__m128i*>(out + 16 * v);
        _mm_storeu_si128(p, _mm_or_si128(_mm_and_si128(keep, _mm_loadu_si128(p)), _mm_andnot_si128(keep, pixels)));
    }
}

// Sixteen pixels of an 8-bit row, each one 4-byte store whose spare byte the next
// overwrites, the last one 3 bytes. Unrolled: as a loop of fifteen it runs at half the speed.
static inline void StoreSixteen(const uint32_t* palette, const uint8_t* index, uint8_t* out)
{
#pragma GCC unroll 15
    for (int p = 0; p < 15; ++p) std::memcpy(out + 3 * p, &palette[index[p]], 4);
    std::memcpy(out + 45, &palette[index[15]], 3);
}

// Sixteen pixels of an 8-bit row with a transparent index: stored as above when none is
// transparent, passed over when all are; otherwise gathered and blended as the tables'
// pixels are.
__attribute__((target("ssse3"))) static void GatedGroup(const uint32_t* palette, __m128i key, const uint8_t* row, int64_t j,
                                                        uint8_t* out)
{
    const __m128i clear = _mm_cmpeq_epi8(LoadBytes(row + j), key);
    const int transparent = _mm_movemask_epi8(clear);
    if (transparent == 0xFFFF) return;
    if (transparent == 0) {
        StoreSixteen(palette, row + j, out);
        return;
    }
    // Gathered in registers: a round trip through memory would stall on store forwarding.
    const __m128i narrow = _mm_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1);
    __m128i four[4];
    for (int q = 0; q < 4; ++q) {
        const uint8_t* at = row + j + 4 * q;
        four[q] = _mm_shuffle_epi8(_mm_setr_epi32(static_cast<int>(palette[at[0]]), static_cast<int>(palette[at[1]]),
                                                  static_cast<int>(palette[at[2]]), static_cast<int>(palette[at[3]])),
                                   narrow);
    }
    const __m128i pixels[3] = {_mm_or_si128(four[0], _mm_slli_si128(four[1], 12)),
                               _mm_or_si128(_mm_srli_si128(four[1], 4), _mm_slli_si128(four[2], 8)),
                               _mm_or_si128(_mm_srli_si128(four[2], 8), _mm_slli_si128(four[3], 4))};
    for (int v = 0; v < 3; ++v) {
        const __m128i keep = _mm_shuffle_epi8(clear, LoadBytes(pixelOfByte.lane[v]));
        auto* p = reinterpret_cast<__m128i*>(out + 16 * v);
        _mm_storeu_si128(p, _mm_or_si128(_mm_and_si128(keep, _mm_loadu_si128(p)), _mm_andnot_si128(keep, pixels[v])));
    }
}

template <int Bits>
__attribute__((target("ssse3"))) static void ShuffledRow(const PaletteLookup& lookup, int key, const uint8_t* row,
                                                         int64_t from, int64_t to, uint8_t* out)
{
    const uint32_t* palette = lookup.pixels;
    const __m128i tables[3] = {LoadBytes(lookup.channels[0]), LoadBytes(lookup.channels[1]), LoadBytes(lookup.channels[2])};
    const __m128i keyLanes = _mm_set1_epi8(static_cast<char>(key));
    int64_t j = from;
    for (; j < to && (j & 15); ++j) KeyedPixel(palette, key, PaletteIndex(row, j, Bits), out + 3 * (j - from));
    for (; j + 16 <= to; j += 16) {
        uint8_t* at = out + 3 * (j - from);
        if constexpr (Bits != 8) TableGroup<Bits>(tables, keyLanes, row, j, at);
        else if (key < 0) StoreSixteen(palette, row + j, at);
        else GatedGroup(palette, keyLanes, row, j, at);
    }
    for (; j < to; ++j) KeyedPixel(palette, key, PaletteIndex(row, j, Bits), out + 3 * (j - from));
}

bool PaletteRowShuffled(int bits, const PaletteLookup& palette, int key, const uint8_t* row, int64_t from, int64_t to,
                        uint8_t* out)
{
    // A key no index takes leaves no pixel transparent; the lanes still compare, with none equal.
    if (key < 0 || key >= (1 << bits)) key = -1;
    // 2 bits are the plain pass's.
    if (!ByteShuffles() || (bits != 1 && bits != 4 && bits != 8)) return false;
    if (bits == 1) ShuffledRow<1>(palette, key, row, from, to, out);
    else if (bits == 4) ShuffledRow<4>(palette, key, row, from, to, out);
    else ShuffledRow<8>(palette, key, row, from, to, out);
    return true;
}

#else
bool PaletteRowShuffled(int, const PaletteLookup&, int, const uint8_t*, int64_t, int64_t, uint8_t*) { return false; }
#endif
