// PLACEHOLDER until this file is built.
#include "platform/story_paths.h"
bool ResolveStoryPath(const char16_t* programDir, const char16_t* name, std::string* path) { return false; }
PlatformFile* OpenStoryFile(const char16_t* programDir, const char16_t* name) { return nullptr; }
