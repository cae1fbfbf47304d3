// How the player tells the reader about problems: each one's message box, as the
// handheld showed it, and its details as one line on standard error for whoever
// mends the story.
#pragma once

#include <string>

#include "state/problem.h"

void ShowProblems(const Problems& problems);
// Shows the problems the story's last steps met, in the order met.
void ShowStoryProblems();
// "tavolin: FILE:LINE: REASON (HINT)"; empty when the problem carries no details.
std::string ProblemDetailLine(const Problem& problem);
