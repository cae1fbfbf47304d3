// PLACEHOLDER until this file is built.
#include "engine/interpreter.h"
int RunScript(Window window) { return StopRestarted; }
void JumpToLabel(const char16_t* label) {}
void ResetScript() {}
