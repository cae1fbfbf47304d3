// PLACEHOLDER: the SDL front end's event and frame calls, until platform/sdl_front_end.cpp has them.
#include "platform/events.h"
#include "platform/sdl_front_end.h"
bool SdlNextEvent(InputEvent* event) { return false; }
void SdlPresentFrame(const uint8_t* rgb, int width, int height) {}
