// The SDL2 window's side of the window services (only platform/ includes this).
#pragma once

#include <cstdint>
#include <string>

struct InputEvent;

void SdlShowMessageBox(const std::string& text, const std::string& caption);
void SdlStartTimer(int id, int periodMs);
void SdlStopTimer(int id);
// The SDL side of NextEvent and PresentFrame (platform/events.h), used when the front end is SDL.
bool SdlNextEvent(InputEvent* event);
void SdlPresentFrame(const uint8_t* rgb, int width, int height);
