// The story checker's reading of a graphic list and of the pictures it names.
#pragma once

#include <string>

#include "state/problem.h"

// Applies the list to the picture tables as the loader does, reporting the lines it
// ignores and sets that name undefined pictures; fills setDefined[0..99] and
// lineOf[0..99] (the line that last defined each picture, 0 for none).
void CheckGraphicList(const std::string& file, const std::string& bytes, bool setDefined[100], int lineOf[100],
                      Problems* problems);

// Opens every picture of the loaded story as drawing does and reports the missing, the
// unreadable, those drawn wrong or not at all, and those reaching outside a screen of
// width x height. Problems name `file` at lineOf[i].
void CheckPictures(const std::string& file, const int lineOf[100], int width, int height, Problems* problems);
