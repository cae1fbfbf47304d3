// The dim mapping that lightens a picture under the text (shared by the composition
// and the page cursor, which must agree pixel for pixel).
#pragma once

#include <algorithm>
#include <initializer_list>

#include "state/engine_state.h"

// c' = low + ((high - low) * c) / 256, the division truncating toward zero, clamped to 0..255.
inline int DimChannel(int low, int high, int c)
{
    int v = low + ((high - low) * c) / 256;
    return v < 0 ? 0 : v > 255 ? 255 : v;
}

inline void DimColour(int* r, int* g, int* b)
{
    *r = DimChannel(es.dimLow.r, es.dimHigh.r, *r);
    *g = DimChannel(es.dimLow.g, es.dimHigh.g, *g);
    *b = DimChannel(es.dimLow.b, es.dimHigh.b, *b);
}

inline int DimLevel(int level) { return es.greyDimMap[level & 3]; }

// Whether the dim mapping of every channel stays within 0..255 at both ends: then every
// dimmed value lies between them, and passes over 16-bit lanes need no clamping.
inline bool DimStaysInBytes()
{
    for (int v : {es.dimLow.r, es.dimLow.g, es.dimLow.b, es.dimHigh.r, es.dimHigh.g, es.dimHigh.b})
        if (v < 0 || v > 255) return false;
    return true;
}
