// Keys of a desktop keyboard that the handheld did not have, by the names SDL_GetKeyName
// gives them, so that the window and the headless "key:NAME" event map them alike.
#pragma once

#include <string>

// The KeyCode (platform/window.h) of the named key; 0 when the player has no use for it.
int DesktopKeyNamed(const std::string& name);
