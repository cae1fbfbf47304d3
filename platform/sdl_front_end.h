// The SDL2 window's side of the window services (only platform/ includes this).
#pragma once

#include <cstdint>
#include <string>

struct InputEvent;

void SdlShowMessageBox(const std::string& text, const std::string& caption);
void SdlStartTimer(int id, int periodMs);
void SdlStopTimer(int id);

// The enlargement of the device screen; 0 (the default) takes the largest whole factor,
// at most 4, that fits the desktop.
void SdlSetScale(int scale);
// Opens the window "Tavolin" for a device screen of the given size. False, with a line on
// standard error, when SDL or the window cannot be set up.
bool SdlOpenWindow(int deviceWidth, int deviceHeight);
// Waits for the next input. False only when the window system is gone.
bool SdlNextEvent(InputEvent* event);
// Shows width x height RGB pixels (rows top first), enlarged without smoothing.
void SdlPresentFrame(const uint8_t* rgb, int width, int height);
// Safe from any thread: asks the main thread to bring the window to the front.
void SdlRequestRaise();
// Raises the window at once when it is open.
void SdlBringToFront();
