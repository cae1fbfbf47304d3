// PLACEHOLDER until this file is built.
#include "render/pictures.h"
void DrawGraphicSet(int set) {}
void DrawPicture(int index) {}
