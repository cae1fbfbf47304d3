// The config file and the graphic list: the first two bytes give the config's length,
// the rest is split between the two files. The list's pictures point at a real BMP.
#include "fuzz/fuzz_support.h"

#include <string>

#include "state/engine_state.h"
#include "engine/graphic_sets.h"
#include "render/pictures.h"
#include "scenario/discovery.h"
#include "scenario/text_scenario.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2) return 0;
    size_t configLength = (data[0] | (data[1] << 8)) % (size - 1);
    std::string config(reinterpret_cast<const char*>(data + 2), configLength);
    std::string list(reinterpret_cast<const char*>(data + 2 + configLength), size - 2 - configLength);
    WriteFuzzText("c.tvs", config);
    WriteFuzzText("c.lst", list);
    WriteFuzzText("c.txt", "%g01\r\nText\r\n%n\r\n%z\r\n");
    static const uint8_t bmp[] = {'B', 'M', 66, 0, 0, 0, 0, 0, 0, 0, 62, 0, 0, 0, 40, 0, 0, 0, 2, 0, 0, 0,
                                  2, 0, 0, 0, 1, 0, 1, 0, 0, 0, 0, 0, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                  0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 255, 255, 255, 0, 0x40, 0, 0, 0, 0x80, 0, 0, 0};
    WriteFuzzFile("a.bmp", bmp, sizeof bmp);
    StartFuzzPlayer("c.tvs", 24);
    if (es.baseBits)
        for (int set = 1; set < 100; set += 7) DrawGraphicSet(set);
    return 0;
}
