// The device screen's metrics as the settings give them.
#include "platform/screen.h"

#include "platform/platform_settings.h"

// Stores the three values as given, with no check of range; ResetPlatformSettings brings back 240
// x 320 at 24 bits.
void SetDeviceScreen(int width, int height, int depth)
{
    platformSettings.screenWidth = width;
    platformSettings.screenHeight = height;
    platformSettings.screenDepth = depth;
}

int DeviceScreenWidth() { return platformSettings.screenWidth; }
int DeviceScreenHeight() { return platformSettings.screenHeight; }
int DeviceScreenDepth() { return platformSettings.screenDepth; }

// Stored unchecked; the SDL window reads it when it opens, and 0 lets it take the largest fitting
// factor, at most 4.
void SetWindowScale(int scale) { platformSettings.windowScale = scale; }
int WindowScale() { return platformSettings.windowScale; }

// The window reads this only when WindowScale is 0, and then lowers it to what the desktop holds.
void SetRememberedWindowScale(int scale) { platformSettings.rememberedWindowScale = scale; }
int RememberedWindowScale() { return platformSettings.rememberedWindowScale; }

void SetWindowFullScreen(bool fullScreen) { platformSettings.windowFullScreen = fullScreen; }
bool WindowFullScreen() { return platformSettings.windowFullScreen; }
