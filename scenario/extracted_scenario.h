// The text scenario that compiles back to a compiled file: its config and graphic list,
// written so that the text loader reads back every stored value.
#pragma once

#include <string>
#include <vector>

#include "scenario/compiled_reader.h"

// File names inside the folder (the compiled file keeps none).
constexpr const char* ExtractedScriptName = "script.txt";
constexpr const char* ExtractedListName = "graphics.lst";
std::string ExtractedPictureName(int index); // "pic05.bmp"

// One BMP file to write: a stored record's BMP bytes, inside the compiled file.
struct ExtractedPicture {
    std::string name; // its file name in the folder
    int64_t bmpAt = 0, bmpSize = 0;
};

struct ExtractedScenario {
    std::string config;      // the .tvs file's bytes
    std::string graphicList; // the graphic list's bytes
    std::vector<ExtractedPicture> pictures; // each stored record once, named by its first index
};

// Composes both files. A display size or level that no config line gives comes back as a
// problem without a caption (about `path`, the compiled file), written as near as it goes.
// Pictures whose record is not readable get no line. Indices that share one record share
// its file, and a record overlapping one already taken is left out (with a problem), so
// the pictures never add up to more bytes than the compiled file holds.
void ComposeTextScenario(const CompiledContents& contents, const std::string& path, ExtractedScenario* out,
                         Problems* problems);

// Three characters that config line 3 reads as `value` (16 bits, as the compiled file keeps
// it): its digits when it has three, otherwise printable ASCII whose codes minus '0' add up
// to it. False when none do.
bool SpellDisplayNumber(int value, std::string* out);
