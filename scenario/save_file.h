// The save file: the reader's progress as UTF-16 records.
#pragma once

#include <string>

#include "state/engine_state.h"
#include "state/problem.h"

// The bytes SaveProgress writes, for the state as it is now.
std::string SaveFileBytes();
// Writes the save file; false, with the problem, when it could not be written whole.
bool SaveProgress(Problems* problems);
// Restores the state from the save file; the caller rebuilds the page by leaving
// LookBack. The whole file is read and checked first: false, with the problem, when there
// is no save file ("No Save Data.") or it is damaged or belongs to another story (caption
// "Load"); nothing changed then.
bool LoadProgress(Problems* problems);
// The story checker's look at the save file beside the story, if there is one: a save
// that Load refuses, records that loading passes over, and a saved position that is no
// stop of the script. It loads the records into the state as LoadProgress does.
void CheckSaveFile(Problems* problems);
