// The save file: the reader's progress as UTF-16 records.
#pragma once

#include "engine/engine_state.h"

// Writes the save file; false (after its message) when it could not be written whole.
bool SaveProgress(Window window);
// Restores the state from the save file and rebuilds the page; false (after its
// message) when there is no save file, in which case nothing changed.
bool LoadProgress(Window window);
