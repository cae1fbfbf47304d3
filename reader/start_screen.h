// The start screen: what a window started without a story offers (the recent stories,
// the reader's own, the bundled examples, a folder browser and the settings), as a dialog
// of the reader that takes the events that follow. Choosing a story hands its scenario
// file to `open`; closing the screen ends the program.
#pragma once

#include <string>
#include <vector>

#include "reader/dialog.h"

constexpr int StartListControl = 1100;
constexpr int StartOverControl = 1101;
constexpr int FolderListControl = 1110;

// Opens a story (a scenario file) as if the command line had named it; `restart` starts
// it at its beginning whatever its resume point holds.
typedef void (*StoryOpener)(const std::string& path, bool restart);

// One row of the start screen: a scenario file, or one of the screen's own entries.
struct StartEntry {
    std::string path;      // the scenario file; FolderEntry or SettingsEntry for the screen's own
    std::u16string text;   // as the row shows it
};
extern const char* const FolderEntry;
extern const char* const SettingsEntry;

// The rows, recent stories first (the newest marked), then $XDG_DATA_HOME/tavolin/stories,
// the bundled examples, "Open a folder..." and "Settings...". A story is listed once.
std::vector<StartEntry> StartScreenEntries();
// The folder of the bundled examples, or "" when none is found.
std::string ExamplesFolder();

void OpenStartScreen(StoryOpener open);

// The browser's rows for a folder: ".." (unless at the root), its folders and its scenario
// files, hidden names left out, each with its path in *paths.
std::vector<std::u16string> FolderRows(const std::string& folder, std::vector<std::string>* paths);
