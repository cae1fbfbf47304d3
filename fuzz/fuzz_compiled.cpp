// A compiled scenario file: loaded, played a few steps, and every picture drawn.
#include "fuzz/fuzz_support.h"

#include "state/engine_state.h"
#include "engine/graphic_sets.h"
#include "render/pictures.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    WriteFuzzFile("k.tvc", data, size);
    StartFuzzPlayer("k.tvc", 24);
    if (!es.baseBits) return 0;
    for (int i = 0; i < 100; ++i) DrawPicture(i);
    for (int i = 0; i < 4; ++i) SendFuzzEvent(0); // Down
    return 0;
}
