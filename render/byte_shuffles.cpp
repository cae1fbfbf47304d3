#include "render/byte_shuffles.h"

static bool allowed = true;

void AllowByteShuffles(bool allow) { allowed = allow; }

bool ByteShuffles()
{
#if defined(TAVOLIN_BYTE_SHUFFLES)
    static const bool present = __builtin_cpu_supports("ssse3");
    return present && allowed;
#else
    return false;
#endif
}
