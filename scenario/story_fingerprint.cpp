// A story's fingerprint over its script bytes.
#include "scenario/story_fingerprint.h"

#include <cstdio>

uint64_t StoryFingerprint(const uint8_t* script, int length)
{
    // The FNV-1a 64-bit offset basis; a null script, or a length of 0 or less, returns it
    // unchanged.
    uint64_t hash = 14695981039346656037ull;
    for (int i = 0; script && i < length; ++i) {
        hash ^= script[i];
        hash *= 1099511628211ull;
    }
    return hash;
}

std::string FingerprintText(uint64_t fingerprint)
{
    char text[17];
    // Zero-padded to sixteen digits; the 17-byte buffer holds them and the terminator.
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(fingerprint));
    return text;
}
