// Choice menus.
#pragma once

#include "state/engine_state.h"

// Draws every offered choice box, marking `selected`, and rebuilds choiceBoxY.
void LayoutChoices(int selected);
// Jumps to the choice's label, clears the page and records it as a new page.
void SelectChoice(int index);
