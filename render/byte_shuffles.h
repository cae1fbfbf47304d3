// The processor's byte shuffles (SSSE3), which the fast passes use where they are present.
// Every such pass has a plain twin for other processors; the tests turn the shuffles off
// to hold the plain passes to the same pixels.
#pragma once

#include <cstdint>

#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
#define TAVOLIN_BYTE_SHUFFLES 1
#include <tmmintrin.h>

inline __m128i LoadBytes(const void* p) { return _mm_loadu_si128(static_cast<const __m128i*>(p)); }

// For each byte of sixteen colour pixels (48 bytes, three vectors), the pixel it belongs
// to: a shuffle by it spreads sixteen bytes, one a pixel, over the pixels' bytes.
struct PixelOfByte {
    int8_t lane[3][16];
};

inline constexpr PixelOfByte pixelOfByte = [] {
    PixelOfByte p{};
    for (int at = 0; at < 48; ++at) p.lane[at / 16][at % 16] = static_cast<int8_t>(at / 3);
    return p;
}();
#endif

// True when the processor has them and they are allowed (they are by default).
bool ByteShuffles();
void AllowByteShuffles(bool allow);

// RenderSettings: the render layer's switches, in one record.
struct RenderSettings {
    bool byteShufflesAllowed = true; // false: the plain passes run even where the processor has shuffles
};
// The one instance, and its reset to what a new process holds.
extern RenderSettings renderSettings;
void ResetRenderSettings();
