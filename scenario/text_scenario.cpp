// PLACEHOLDER until this file is built.
#include "scenario/text_scenario.h"
bool LoadScenario() { return false; }
void ReadFileLine(PlatformFile* file, char16_t* out) { out[0] = 0; }
void ApplyGraphicListLine(const char16_t* line) {}
