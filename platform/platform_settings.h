// PlatformSettings: what the shell's settings tell the platform services, in one record
// with one reset. The screen and code page calls (SetDeviceScreen, SetDeviceCodePage ...)
// read and write these fields; the text font file stays with the text service, whose
// loaded faces depend on it (see ResetTextService).
#pragma once

#include <string>

struct PlatformSettings {
    int screenWidth = 240;           // the device screen, pixels
    int screenHeight = 320;
    int screenDepth = 24;            // bits per pixel
    int windowScale = 0;             // whole factor of the SDL window; 0: the largest that fits (at most 4)
    int rememberedWindowScale = 0;   // the last run's factor, used only as far as it fits; 0: none
    bool windowFullScreen = false;   // the SDL window opens full screen
    std::string deviceCodePage = "CP932"; // iconv name of the stories' text; always one iconv knows
};

// The one instance.
extern PlatformSettings platformSettings;

// Puts every field back to its start value (what a new process holds).
void ResetPlatformSettings();
