// Text ink blended four pixels at a time by one byte of the text mask (four levels), shared
// by the normal and the turned display.
#pragma once

#include <cstdint>
#include <cstring>

#include "state/engine_state.h"

// For each mask byte: which bytes of four colour pixels its ink replaces, and which fields
// of one grey byte.
struct InkLanes {
    uint8_t colour[256][12];
    uint8_t grey[256];
};

const InkLanes& Lanes();

// Four colour pixels of ink, as the first 8 and the last 4 of their 12 bytes (values, so
// that they stay in registers: stores into the surfaces may alias any byte in memory).
struct InkPattern {
    uint8_t bytes[12];
    uint64_t low;
    uint32_t high;
    uint8_t grey; // the level in all four fields of a grey byte
};

InkPattern MakeInkPattern(const Rgb& colour, int level);

// Inks the four colour pixels at `p` by their lanes: one 8-byte and one 4-byte blend, which
// never overlap the next four pixels (a vector store would, and stall the next load).
inline void InkFour(uint8_t* p, const uint8_t* lane, uint64_t ink8, uint32_t ink4)
{
    uint64_t keep8, old8;
    uint32_t keep4, old4;
    std::memcpy(&keep8, lane, 8), std::memcpy(&old8, p, 8);
    std::memcpy(&keep4, lane + 8, 4), std::memcpy(&old4, p + 8, 4);
    old8 = (old8 & ~keep8) | (ink8 & keep8);
    old4 = (old4 & ~keep4) | (ink4 & keep4);
    std::memcpy(p, &old8, 8), std::memcpy(p + 8, &old4, 4);
}
