// Bytes packed small in memory with zlib, for a caller that keeps many similar records.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Packs `count` bytes with zlib's fastest setting into *packed; false when zlib fails.
bool DeflateBytes(const uint8_t* bytes, size_t count, std::vector<uint8_t>* packed);
// Unpacks what DeflateBytes made into exactly `count` bytes; false when it does not give
// that many.
bool InflateBytes(const std::vector<uint8_t>& packed, uint8_t* bytes, size_t count);
