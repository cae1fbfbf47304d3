// A story's fingerprint: what names a story in its save file (and in anything else kept
// per story), taken from the script bytes alone, so that the text and the compiled form
// of one story share it and any edit of the script changes it.
#pragma once

#include <cstdint>
#include <string>

// FNV-1a, 64 bits, over `length` bytes of `script` (the bytes as loaded, device code page).
uint64_t StoryFingerprint(const uint8_t* script, int length);
// The fingerprint as the files kept per story are named: sixteen lower-case hex digits.
std::string FingerprintText(uint64_t fingerprint);
