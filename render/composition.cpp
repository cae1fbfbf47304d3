// PLACEHOLDER until this file is built.
#include "render/composition.h"
void CopyPictureToScreen() {}
void ComposeScreen() {}
void ApplyTextMask(Window window, int left, int top, int right, int bottom) {}
