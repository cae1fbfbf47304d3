// The way on from a point of the script depends only on where it stands and on the
// variables. Meeting the same position with the same variables twice is a loop: the
// interpreter, the LookBack replay and the story explorer all stop on it.
#pragma once

#include <set>
#include <string>

typedef std::set<std::u16string> VisitedStates;

// The current script position and variables as one key.
std::u16string CurrentStateKey();
// Records the current state; true when it was recorded before.
bool VisitedBefore(VisitedStates* seen);
