// A BMP picture drawn on both paths, at a position and transparency taken from the
// first byte.
#include "fuzz/fuzz_support.h"

#include "state/engine_state.h"
#include "engine/graphic_sets.h"
#include "render/pictures.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1) return 0;
    WriteFuzzFile("p.bmp", data + 1, size - 1);
    WriteFuzzStory("%n\r\n", "#07 p.bmp,0,0,1\r\n*\r\n");
    StartFuzzPlayer("s.tvs", (data[0] & 1) ? 2 : 24);
    if (!es.baseBits) return 0;
    es.pictureX[7] = (data[0] & 2) ? -5 : 3;
    es.pictureY[7] = (data[0] & 4) ? 300 : 1;
    es.pictureTransparent[7] = (data[0] >> 3) & 1;
    es.pictureKeyIndex[7] = data[0];
    DrawPicture(7);
    return 0;
}
