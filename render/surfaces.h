// The screen surface seen through the display's mapping. baseBmp is PW x PH (the physical
// screen) and takes logical points through the screen mapping: identity, or in the rotated
// display x' = rotationPivot - y, y' = x.
#pragma once

#include <cstdint>

#include "platform/surface.h"
#include "state/engine_state.h"

// Maps a logical point to the physical screen; false when it lies outside the logical surface.
inline bool MapToScreen(int x, int y, int* px, int* py)
{
    if (!surface_detail::Inside(x, y, es.surfaceWidth, es.surfaceHeight)) return false;
    if (es.rotated) {
        *px = es.rotationPivot - y;
        *py = x;
    } else {
        *px = x;
        *py = y;
    }
    return true;
}

// Writes a level into baseBmp at a logical point, through the screen mapping.
inline void PutScreenLevel(uint8_t* base, int x, int y, int level)
{
    int px, py;
    if (MapToScreen(x, y, &px, &py)) WriteLevel(base, es.screenWidth, es.screenHeight, px, py, level);
}

// Writes a colour into baseBmp at a logical point, through the screen mapping.
inline void PutScreenColour(uint8_t* base, int x, int y, int r, int g, int b)
{
    int px, py;
    if (MapToScreen(x, y, &px, &py)) WriteColour(base, es.screenWidth, es.screenHeight, px, py, r, g, b);
}

// PutScreenLevel / PutScreenColour at every logical point.
void FillScreenLevels(uint8_t* base, int level);
void FillScreenColour(uint8_t* base, int r, int g, int b);

// True on the grey path (a display of 2 bits per pixel).
inline bool GreyPath() { return es.displayDepth == 2; }
