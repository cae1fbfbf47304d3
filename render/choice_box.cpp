// PLACEHOLDER until this file is built.
#include "render/choice_box.h"
int DrawChoiceBox(const char16_t* text, int x, int y, int width, int selected) { return 4; }
