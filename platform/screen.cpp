// The device screen's metrics as the settings give them.
#include "platform/screen.h"

static int screenWidth = 240;
static int screenHeight = 320;
static int screenDepth = 24;
static int windowScale = 0;
static bool windowFullScreen = false;

void SetDeviceScreen(int width, int height, int depth)
{
    screenWidth = width;
    screenHeight = height;
    screenDepth = depth;
}

int DeviceScreenWidth() { return screenWidth; }
int DeviceScreenHeight() { return screenHeight; }
int DeviceScreenDepth() { return screenDepth; }

void SetWindowScale(int scale) { windowScale = scale; }
int WindowScale() { return windowScale; }

static int rememberedScale = 0;
void SetRememberedWindowScale(int scale) { rememberedScale = scale; }
int RememberedWindowScale() { return rememberedScale; }

void SetWindowFullScreen(bool fullScreen) { windowFullScreen = fullScreen; }
bool WindowFullScreen() { return windowFullScreen; }
