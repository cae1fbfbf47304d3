// Scenario discovery: the program directory and the scenario file to play.
#pragma once

#include <string>

#include "state/engine_state.h"
#include "state/problem.h"

// The command line's PATH: a folder, a scenario file in a folder, or empty for the
// folder of the running executable. Set by the shell before FindScenarios.
void SetScenarioArgument(const std::string& path);

// Sets programDir, scenarioName and isCompiled and returns 1 when a scenario was
// chosen; returns 0 when none was, with the problem to tell the user where there is one.
int FindScenarios(Window window, Problems* problems);

// Whether a file name ends as a scenario's does (.tvs or .tvc, in either case).
bool IsScenarioFileName(const std::string& path);

// The name of the one text scenario (.tvs) in a folder; empty when it holds none or several.
std::string OnlyTextScenarioIn(const std::string& folder);
