/*
 * Builds, once, the lane tables for each mask byte, and builds the ink pattern that InkFour and
 * the grey blend use for one colour and level.
 */
#include "render/ink.h"

#include "platform/surface.h"

const InkLanes& Lanes()
{
    static const InkLanes lanes = [] {
        InkLanes l{};
        for (int v = 0; v < 256; ++v)
            for (int k = 0; k < 4; ++k)
                if (((v >> surface_detail::levelShift[k]) & 3) == 0) {
                    l.grey[v] |= static_cast<uint8_t>(~surface_detail::levelKeep[k]);
                    l.colour[v][3 * k] = l.colour[v][3 * k + 1] = l.colour[v][3 * k + 2] = 0xFF;
                }
        return l;
    }();
    return lanes;
}

InkPattern MakeInkPattern(const Rgb& colour, int level)
{
    InkPattern ink;
    ink.grey = static_cast<uint8_t>((level & 3) * 0x55);
    for (int i = 0; i < 12; i += 3) {
        ink.bytes[i] = static_cast<uint8_t>(colour.b);
        ink.bytes[i + 1] = static_cast<uint8_t>(colour.g);
        ink.bytes[i + 2] = static_cast<uint8_t>(colour.r);
    }
    std::memcpy(&ink.low, ink.bytes, 8);
    std::memcpy(&ink.high, ink.bytes + 8, 4);
    return ink;
}
