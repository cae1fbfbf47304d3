// The compiled scenario file (.tvc).
#pragma once

#include "scenario/picture_source.h"

// Writes the compiled file of the loaded text scenario; false (after its message) on failure.
bool CompileScenario();
// The compiled branch of LoadScenario; false (after its message) when the file is refused.
bool LoadCompiledScenario();
// The picture source of a compiled scenario.
bool OpenCompiledPicture(int index, PictureSource* source);
