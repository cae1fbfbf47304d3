// Little-endian fields of the files the player reads and writes (BMP headers, the
// compiled story), whatever the machine's own byte order.
#pragma once

#include <cstdint>

inline uint32_t GetLe16(const uint8_t* at) { return at[0] | (at[1] << 8); }
inline uint32_t GetLe32(const uint8_t* at)
{
    return at[0] | (at[1] << 8) | (at[2] << 16) | (static_cast<uint32_t>(at[3]) << 24);
}

// The low `bytes` bytes of value, lowest first.
inline void PutLe(uint8_t* at, uint64_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i) at[i] = static_cast<uint8_t>(value >> (8 * i));
}
