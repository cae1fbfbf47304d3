// The story checker's layout findings, made with the player's own font, line breaking,
// text window and choice menu layout.
#pragma once

#include <string>

#include "state/problem.h"

// Lays out the loaded script's pages in file order (a page ends at %n, %js, %z or a
// jump) and reports text running below its window or the screen, choice menus whose
// first box covers the question's last line, and boxes running off the screen. Uses
// the state as play does; the caller loads the story first and resets afterwards.
void CheckLayout(const std::string& file, Problems* problems);
