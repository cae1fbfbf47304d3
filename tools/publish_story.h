// What `tavolin publish` takes from a story: the files it uses, every character it can
// show and every font height its script can select.
#pragma once

#include <string>
#include <vector>

#include "state/problem.h"

// One file of the story as the page's file system holds it.
struct PublishedFile {
    std::string name;  // relative to the story's folder, '/' between folders ("pics/a.bmp")
    std::string bytes; // exactly as on the disk
};

// The files of the story discovery chose (FindStory): a compiled story's one file, or a
// text story's config and whatever it names that exists (script, graphic list, the
// list's pictures). A damaged story gives what it has, so that the page shows what the
// desktop shows. Reading the list applies it to the picture tables of the state.
std::vector<PublishedFile> StoryFiles();

// Every character the player can draw for this story, sorted, once each: the characters of
// its files' text (decoded with the device code page), of the files' names, of the player's
// own texts, and U+FFFD, which stands for whatever cannot be decoded. `script` is the
// script as loaded (empty when it did not load: the files' own text then serves).
std::vector<char32_t> StoryCharacters(const std::vector<PublishedFile>& files, const std::string& script);

// Every character of the player's own texts (command bar, menus, dialogs, message
// boxes): printable ASCII and the few others its texts hold.
std::vector<char32_t> PlayerTextCharacters();

// The font heights in pixels that text can be drawn at: the player's own and the script's
// start height, and every height a %f line of `script` selects, sorted, once each.
std::vector<int> ScriptFontHeights(const std::string& script);

// The story's name as a file name: the scenario file's name without its extension, with
// what a file name cannot or should not hold (folders, control characters, characters
// other systems refuse, a leading dot) replaced; "story" when nothing is left.
std::string PublishedName(const std::string& scenarioName);
