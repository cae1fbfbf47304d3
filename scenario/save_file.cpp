// PLACEHOLDER until this file is built.
#include "scenario/save_file.h"
bool SaveProgress(Window window) { return false; }
bool LoadProgress(Window window) { return false; }
