// The processor's byte shuffles (SSSE3), which the fast passes use where they are present.
// Every such pass has a plain twin for other processors; the tests turn the shuffles off
// to hold the plain passes to the same pixels.
#pragma once

#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
#define TAVOLIN_BYTE_SHUFFLES 1
#include <tmmintrin.h>
#endif

// True when the processor has them and they are allowed (they are by default).
bool ByteShuffles();
void AllowByteShuffles(bool allow);
