// A story's fingerprint over its script bytes.
#include "scenario/story_fingerprint.h"

uint64_t StoryFingerprint(const uint8_t* script, int length)
{
    uint64_t hash = 14695981039346656037ull;
    for (int i = 0; script && i < length; ++i) {
        hash ^= script[i];
        hash *= 1099511628211ull;
    }
    return hash;
}
