// The player's command line: its options read into one record, and the record applied to
// the services. The desktop program and the browser's page read the same words the same way.
#pragma once

#include <string>

struct Settings {
    int screenWidth = 240, screenHeight = 320, depth = 24, scale = 0;
    std::string codePage, font, path, compilePath, events, statePath;
    std::string givenPath; // PATH as the command line gave it, before a remembered story fills in
    bool headless = false, hasEvents = false, hasState = false, compile = false, help = false, version = false;
    bool noSettings = false, restart = false, resume = false;
};

// Reads the options and the story's path; false with the reason when one is refused.
bool ParseSettings(int argc, char** argv, Settings* s, std::string* error);
// Settings that reach the services; false with the reason when one is refused.
bool ApplySettings(const Settings& s, std::string* error);
