// The headless driver's record of the engine state at the end of a run, as JSON.
#pragma once

#include <string>

// Every EngineState field except handles and pixel memory, under its own name, plus
// "menu" (the enabled state of Save, Load and Compile Scenario) and "lookBackButton".
std::string StateJson();
bool WriteStateJson(const std::string& path);
// Appends text (UTF-8) as a JSON string: quoted, with quotes, backslashes and control
// characters escaped.
void AppendJsonString(std::string* out, const std::string& text);
