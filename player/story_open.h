// Opening a story: its files found and loaded, and the screen's surfaces made for it.
#pragma once

#include "state/problem.h"

#include <string>

// The device screen (platform/screen.h) as the state's screen and surface.
void UseDeviceScreen();
// The story that `path` stands for, found with nobody to choose: a folder of several
// stories chooses none. True when one was found; else the problem says why.
bool FindStory(const std::string& path, Problems* problems);
// Loads the scenario that discovery chose into the state; false when it did not load.
bool LoadChosenStory(Problems* problems);
// The script at its start and the surfaces for the device screen set in the state
// (screenWidth, screenHeight, displayDepth), turned when the story is portrait on a
// landscape screen; the first picture is drawn. False when a surface cannot be made.
bool PrepareStoryScreen(Problems* problems);
