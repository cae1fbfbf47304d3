// The "Version Info" dialog: the scenario's title, version and author, and the player's line.
#pragma once

#include <cstdint>

#include "platform/window.h"

void ShowInfoDialog(Window window);
