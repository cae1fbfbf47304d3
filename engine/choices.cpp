// PLACEHOLDER until this file is built.
#include "engine/choices.h"
void LayoutChoices(Window window, int selected) {}
void SelectChoice(Window window, int index) {}
