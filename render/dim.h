// The dim mapping that lightens a picture under the text (shared by the composition
// and the page cursor, which must agree pixel for pixel).
#pragma once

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
