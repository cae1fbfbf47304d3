// PLACEHOLDER until this file is built.
#include "scenario/compiled_file.h"
bool CompileScenario() { return false; }
bool LoadCompiledScenario() { return false; }
bool OpenCompiledPicture(int index, PictureSource* source) { return false; }
