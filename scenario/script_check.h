// The story checker's reading of a script: labels, jumps, choices and commands that
// do nothing, found from the bytes as the interpreter would read them.
#pragma once

#include <string>

#include "state/problem.h"

// `setDefined[n]` tells whether the graphic list defines set n (0..99).
void CheckScript(const std::string& file, const std::string& bytes, const bool setDefined[100], Problems* problems);
