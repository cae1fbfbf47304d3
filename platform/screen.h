// The device screen that the player stands in for: its size and depth come from the
// settings (a desktop has no handheld screen to measure), and the window's enlargement.
#pragma once

// Width and height in pixels and bits per pixel; 240 x 320 at 24 bits unless set.
void SetDeviceScreen(int width, int height, int depth);
int DeviceScreenWidth();
int DeviceScreenHeight();
int DeviceScreenDepth();

// Whole factor by which the SDL window enlarges the screen; 0 lets the window pick
// the largest that fits the desktop (at most 4).
void SetWindowScale(int scale);
int WindowScale();

// The scale of the last run (the remembered settings), used when no scale was set but
// only as far as it fits the desktop; 0 when none.
void SetRememberedWindowScale(int scale);
int RememberedWindowScale();
// Whether the SDL window opens full screen (the remembered settings say).
void SetWindowFullScreen(bool fullScreen);
bool WindowFullScreen();
// The open window's whole factor (what its last windowed size holds) and whether it is
// full screen now; false while no window is open (the headless driver).
bool CurrentWindowPlacement(int* scale, bool* fullScreen);
