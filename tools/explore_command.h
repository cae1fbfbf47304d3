// tavolin explore: every branch of a story played without a window, written as a map.
#pragma once

#include <string>


// argv[0] is "explore". Returns the exit code: 0 every branch explored, 1 the story has
// problems or could not be explored, 2 a usage error, 3 --max-pages left branches unplayed.
int ExploreMain(int argc, char** argv);
// Loads the story at path and makes its surfaces as play does, without a window and
// without the first step; false after its messages (on standard error) when it cannot.
bool SetUpStoryToExplore(const std::string& path);
