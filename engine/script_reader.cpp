// PLACEHOLDER until this file is built.
#include "engine/script_reader.h"
int ReadScriptLine(char16_t* out) { out[0] = 0; return 1; }
