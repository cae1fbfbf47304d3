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
