// Loading a scenario: the config file, the script and the graphic list.
#pragma once

#include "platform/files.h"
#include "state/problem.h"

// Loads the chosen scenario (text or compiled) into EngineState, with the problems met
// (a warning may come with a load that succeeds). False when the load failed: the caller
// must not run the script then. The caller resets the script after a load.
bool LoadScenario(Problems* problems);

// Reads the next non-empty line of a CR LF text file (at most 255 bytes kept) into
// out (at least 256 units), converted from the device code page; empty at the end.
void ReadFileLine(PlatformFile* file, char16_t* out);

// Applies one line of a graphic list (a picture line, a set line, or anything else);
// returns why a picture or set line was ignored, or null.
const char* ApplyGraphicListLine(const char16_t* line);

// Empties the picture table and the graphic sets, as every load begins.
void ResetPictureTables();
