// The embedded core: the build assembles tavolin.wasm between two symbols.
#include "platform/web_player_blob.h"

#ifdef TAVOLIN_WEB_PLAYER_WASM
extern "C" const uint8_t tavolinWebPlayerStart[];
extern "C" const uint8_t tavolinWebPlayerEnd[];

const uint8_t* WebPlayerWasm(size_t* size)
{
    *size = static_cast<size_t>(tavolinWebPlayerEnd - tavolinWebPlayerStart);
    return tavolinWebPlayerStart;
}
#else
const uint8_t* WebPlayerWasm(size_t* size)
{
    *size = 0;
    return nullptr;
}
#endif
