// PLACEHOLDER until this file is built.
#include "scenario/picture_source.h"
bool OpenPictureSource(int index, PictureSource* source) { return false; }
void ClosePictureSource(PictureSource* source) {}
