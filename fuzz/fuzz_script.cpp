// A script played through the player: the first byte says how many of the next bytes
// are user events; the rest is the script.
#include "fuzz/fuzz_support.h"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1) return 0;
    size_t events = data[0] % 24;
    if (events > size - 1) events = size - 1;
    const uint8_t* script = data + 1 + events;
    WriteFuzzStory(std::string(reinterpret_cast<const char*>(script), size - 1 - events), "*\r\n");
    StartFuzzPlayer("s.tvs", (data[0] & 0x80) ? 2 : 24);
    for (size_t i = 0; i < events; ++i) SendFuzzEvent(data[1 + i]);
    return 0;
}
