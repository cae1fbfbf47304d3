/*
 * Holds the render switches and answers whether SSSE3 shuffles run: processor support is probed
 * once, then the allowed switch decides.
 */
#include "render/byte_shuffles.h"

RenderSettings renderSettings;

void ResetRenderSettings() { renderSettings = RenderSettings{}; }

void AllowByteShuffles(bool allow) { renderSettings.byteShufflesAllowed = allow; }

bool ByteShuffles()
{
#if defined(TAVOLIN_BYTE_SHUFFLES)
    static const bool present = __builtin_cpu_supports("ssse3");
    return present && renderSettings.byteShufflesAllowed;
#else
    return false;
#endif
}
