// Story file names (Windows names in a story's files) resolved on this file system.
#pragma once

#include <string>

#include "platform/files.h"

// Joins the program directory and a story's file name into a path of the file system:
// "\" separates folders, and a name that does not exist as written takes the one entry
// of its folder that matches without regard to case. An absolute name, or one that
// climbs out of the program directory with "..", gives false: a story opens its own
// files only.
bool ResolveStoryPath(const char16_t* programDir, const char16_t* name, std::string* path);

// Opens a story file for reading; null when it cannot be resolved or opened.
PlatformFile* OpenStoryFile(const char16_t* programDir, const char16_t* name);
