// The save file: the reader's progress as UTF-16 records.
#pragma once

#include "state/engine_state.h"
#include "state/problem.h"

// Writes the save file; false, with the problem, when it could not be written whole.
bool SaveProgress(Problems* problems);
// Restores the state from the save file; the caller rebuilds the page by leaving
// LookBack. False, with the problem, when there is no save file; nothing changed then.
bool LoadProgress(Problems* problems);
