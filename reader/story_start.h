// The story's start in the window: the command bar, the story found and chosen, its screen
// made and its first step run. The reader may be left choosing in "Select Scenario"; the
// start goes on when the list closes.
#pragma once

#include <string>

void StartStory();
// Another story in place of the open one (whose place the caller has kept), started as a
// start with `path` would start it, resuming it where it was closed. When it does not open,
// its boxes shown, `fallback` (the story it replaced) opens again instead; with no
// fallback the program ends, as a failed start ends it.
void StartStoryInstead(const std::string& path, const std::string& fallback);
// A windowed run shows the load's details (line ends, code page ...) in one box.
void ShowLoadDetailsInBox(bool on);
