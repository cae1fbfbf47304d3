// The one EngineState and its reset to start values.
#include "state/engine_state.h"

#include <cstdlib>

#include "platform/files.h"

EngineState es;

void InitEngineState()
{
    std::free(es.script);
    std::free(es.baseBits);
    std::free(es.textBits);
    std::free(es.tmpBits);
    std::free(es.picBuf);
    if (es.compiledFile)
        FileClose(static_cast<PlatformFile*>(es.compiledFile));
    delete[] es.foundNames;
    es = EngineState{};
}
