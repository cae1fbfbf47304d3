// Where File > Save and Load keep the story's save: beside the story, as the handheld kept
// it, or, when that folder cannot be written (an installed story), in the user's data folder.
#pragma once

#include <string>

struct StepRecord;

// $XDG_DATA_HOME/tavolin/saves/NAME-FINGERPRINT.sav, NAME the story's folder's name; ""
// when no story is open or the user has no data folder.
std::string SpareSavePath();
// Save: beside the story when its folder can be written (a failure there is the handheld's
// box), else the spare save. When neither can be written the step holds the box of the
// save beside the story, and both reasons for standard error. False when nothing was
// written (a save not allowed now included).
bool SaveWherePossible(StepRecord* step);
// The save Load reads: "" (the story's own) unless the spare save is newer or the only one.
std::string SaveToLoad();
