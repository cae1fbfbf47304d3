// Fills of the screen surface through the display's mapping.
#include "render/surfaces.h"

void FillScreenLevels(uint8_t* base, int level)
{
    for (int y = 0; y < es.surfaceHeight; ++y)
        for (int x = 0; x < es.surfaceWidth; ++x) PutScreenLevel(base, x, y, level);
}

void FillScreenColour(uint8_t* base, int r, int g, int b)
{
    for (int y = 0; y < es.surfaceHeight; ++y)
        for (int x = 0; x < es.surfaceWidth; ++x) PutScreenColour(base, x, y, r, g, b);
}
