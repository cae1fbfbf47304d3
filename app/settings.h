// Remembered settings: what the window looked like and which story it played last, kept
// between windowed runs in $XDG_CONFIG_HOME/tavolin/settings.ini. Options given on the
// command line win over them; headless runs and --compile neither read nor write them.
#pragma once

#include <string>
#include <vector>

struct RememberedSettings {
    int scale = 0;                 // the window's whole factor; 0: none remembered
    bool fullScreen = false;       // the window was full screen
    std::string lastStory;         // the scenario file last opened (absolute), or ""
    int autoReadPauseMs = 1500;    // auto-read's pause before reading on ...
    int autoReadMsPerCharacter = 40; // ... and what each character just shown adds to it
    std::vector<std::string> recent; // the stories opened last (absolute), newest first
    bool skipUnreadToo = false;    // skipping reads on through pages not read yet as well
};

// How many stories the recent list keeps.
constexpr int RecentStories = 10;

// The file's place; "" when no config folder can be found.
std::string SettingsFilePath();

// Reads the ini text into *settings. False with a one-line reason when a line is damaged
// (*settings then holds whatever it held before); unknown keys are passed over.
bool ParseSettingsText(const std::string& text, RememberedSettings* settings, std::string* reason);
std::string SettingsText(const RememberedSettings& settings);

// What the run holds now, over `r` (what was remembered at its start): the window's
// placement (or what the settings screen chose), the story open (first in the recent
// list), auto-read's pace and the settings screen's choices.
RememberedSettings SettingsToRemember(RememberedSettings r);

// Reads the file; no file leaves the defaults, a damaged one leaves them too and says so
// in one line on standard error.
RememberedSettings ReadRememberedSettings();
// Writes the file whole or not at all; false (and one line on standard error) on failure.
bool WriteRememberedSettings(const RememberedSettings& settings);
