// PLACEHOLDER until this file is built.
#include "scenario/discovery.h"
void SetScenarioArgument(const std::string& path) {}
int FindScenarios(Window window) { return 0; }
