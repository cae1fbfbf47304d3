// The compiled scenario file (.tvc).
#pragma once

#include "scenario/picture_source.h"
#include "state/problem.h"

// Writes the compiled file of the loaded text scenario; false, with the problem, on failure.
bool CompileScenario(Problems* problems);
// The compiled branch of LoadScenario; false, with the problem, when the file is refused.
bool LoadCompiledScenario(Problems* problems);
// The picture source of a compiled scenario.
bool OpenCompiledPicture(int index, PictureSource* source, Problems* problems);
