// Problems met while the story runs: a picture that cannot be drawn, a label not found.
// The engine keeps them in the order met until the shell takes them to show.
#pragma once

#include "state/problem.h"

void ReportStoryProblems(Problems problems);
Problems TakeStoryProblems();
