// Screenshots (F12): the handheld's screen at 1x, as PNG, in the reader's pictures folder.
#pragma once

#include <ctime>
#include <string>

#include "platform/window.h"

// "STORY-YYYYMMDD-HHMMSS.png" at local time `when`; the n-th of one second (n >= 2) adds "-n".
std::string ScreenshotName(const std::string& story, const std::tm& when, int n);
// $XDG_PICTURES_DIR/tavolin (~/Pictures/tavolin when unset); "" when there is no home.
std::string ScreenshotFolder();
// Writes the window's frame as it is now under the first free name for `when`; the path
// written goes to *path. False when the folder or the file cannot be made.
bool SaveScreenshot(std::time_t when, std::string* path);
// The F12 key: saves one now and says how it went in the command bar.
void TakeScreenshot();
