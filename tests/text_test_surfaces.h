// Surfaces for the text tests: the four surfaces of a w x h logical display, grey or
// colour, normal or rotated, with their drawing contexts.
#pragma once

#include <cstdlib>
#include <string>

#include "state/engine_state.h"
#include "render/surfaces.h"

static void MakeTextTestSurfaces(int w, int h, int depth, int rotated = 0, int pivot = 0)
{
    es.surfaceWidth = w;
    es.surfaceHeight = h;
    es.displayDepth = depth;
    es.rotated = rotated;
    es.screenWidth = rotated ? pivot + 1 : w;
    es.screenHeight = rotated ? w : h;
    if (rotated) es.rotationPivot = pivot;
    int bpp = depth == 2 ? 2 : 24;
    es.baseBits = static_cast<uint8_t*>(std::calloc(SurfaceBytes(es.screenWidth, es.screenHeight, bpp), 1));
    es.picBuf = static_cast<uint8_t*>(std::calloc(SurfaceBytes(w, h, bpp), 1));
    es.textBits = static_cast<uint8_t*>(std::calloc(SurfaceBytes(w, h, 2), 1));
    es.tmpBits = static_cast<uint8_t*>(std::calloc(SurfaceBytes(w, h, 2), 1));
    FillLevels(es.textBits, w, h, 3);
    es.baseBmp = es.textBmp = es.tmpBmp = 1;
    es.baseDC = {es.baseBits, es.screenWidth, es.screenHeight, 0};
    es.textDC = {es.textBits, w, h, 0};
    es.tmpDC = {es.tmpBits, w, h, 0};
}

// Rows of a 2-bit surface as characters, '0'..'3' per pixel, for readable failures.
static std::string LevelRow(const uint8_t* bits, int w, int h, int y, int x0, int x1)
{
    std::string row;
    for (int x = x0; x < x1; ++x) row += static_cast<char>('0' + ReadLevel(bits, w, h, x, y));
    return row;
}
