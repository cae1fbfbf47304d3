// A save file loaded over a story that has been played a little, then played on.
#include "fuzz/fuzz_support.h"

#include "reader/command_bar.h"
#include "state/engine_state.h"
#include "reader/input.h"

static const char script[] =
    "%at Fuzz\r\nOne\r\n%w\r\nTwo\r\n%n\r\n%tAAA\r\nThree\r\n%s0 Go,AAA\r\n%s1 Back,BBB\r\n"
    "%js1\r\n%tBBB\r\nFour\r\n%n\r\n%jtAAA\r\n";

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    WriteFuzzStory(script, "*\r\n");
    WriteFuzzFile("s.sav", data, size);
    StartFuzzPlayer("s.tvs", 24);
    if (!es.baseBits) return 0;
    SendFuzzEvent(0);
    ReaderCommand(CmdLoad);
    for (int i = 0; i < 6; ++i) SendFuzzEvent(static_cast<uint8_t>(i * 13));
    return 0;
}
