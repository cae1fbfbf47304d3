// Scenario discovery: the program directory and the scenario file to play.
#pragma once

#include <string>
#include <vector>

#include "state/engine_state.h"
#include "state/problem.h"

// ScenarioSettings: what the shell tells discovery, in one record.
struct ScenarioSettings {
    std::string argument; // the command line's PATH, as SetScenarioArgument describes it
};
// The one instance, and its reset to what a new process holds.
extern ScenarioSettings scenarioSettings;
void ResetScenarioSettings();

// The command line's PATH: a folder, a scenario file in a folder, or empty for the
// folder of the running executable. Set by the shell before FindScenarios.
void SetScenarioArgument(const std::string& path);

// Sets programDir, scenarioName and isCompiled and returns 1 when a scenario was found;
// returns 0 when none was, with the problem to tell the user where there is one; returns
// FoundSeveral, with their names in *choices, when the reader is to choose one.
constexpr int FoundSeveral = 2;
int FindScenarios(Problems* problems, std::vector<std::u16string>* choices);
// The reader's choice among FindScenarios' names (-1: none): 1 when it names a scenario,
// else 0 with the problem to tell.
int ChooseFoundScenario(const std::vector<std::u16string>& choices, int chosen, Problems* problems);

// Whether a file name ends as a scenario's does (.tvs or .tvc, in either case).
bool IsScenarioFileName(const std::string& path);

// Without a window to ask which story to play (headless play, --compile, the tools): the
// scenario file that `path` stands for. A file stands for itself; a folder for its one
// story, in its text form when it is there compiled too (as --compile leaves it); an empty
// path for the executable's folder. A folder with no story stands for itself, so that the
// loader says so. False, with one line for the reader in *error, when the folder holds
// several stories, cannot be read, or `path` is neither a folder nor a regular file.
bool StoryWithoutWindow(const std::string& path, std::string* story, std::string* error);
