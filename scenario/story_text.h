// The text of a story's files as the player reads it: CR LF lines in the device code
// page. Shared by the loaders' detail lines and the story checker.
#pragma once

#include <string>
#include <vector>

#include "state/problem.h"

// One line of a story file: its 1-based number (counting every LF) and its bytes
// without the line end.
struct StoryLine {
    int number;
    std::string bytes;
};

// The file's lines, split at LF with a CR before it dropped.
std::vector<StoryLine> SplitStoryLines(const std::string& bytes);

// What is wrong with a story file's line ends ("... has LF only", mixed), or empty.
// *line gets the first line that ends with LF alone.
std::string LineEndReason(const std::string& bytes, int* line);
// The --codepage advice when text that is no valid device code page text is valid
// UTF-8; empty otherwise.
std::string CodePageHint(const std::string& bytes);

// Whether the device code page is UTF-8, whose byte-order mark the loaders skip.
bool DeviceCodePageIsUtf8();
// The length of a UTF-8 byte-order mark at the start of `bytes` (3), or 0.
size_t Utf8MarkLength(const std::string& bytes);

// The loaders' detail for a story file's text: a problem with no message box when its
// line ends or its code page are wrong, or it starts with a byte-order mark the code
// page does not skip.
void AddTextFileDetails(const std::string& file, const std::string& bytes, Problems* problems);
// The same for the script, which also must not be empty.
void AddScriptFileDetails(const std::string& file, const std::string& bytes, Problems* problems);

// The checker's findings on a story file's text: line ends, and every line holding bytes
// the device code page cannot read (or one finding when the file is plainly UTF-8).
void CheckStoryText(const std::string& file, const std::string& bytes, Problems* problems);
// The same for the script, and whether it holds anything to play.
void CheckScriptText(const std::string& file, const std::string& bytes, Problems* problems);

// A checker's finding: no message box, just where and why.
Problem Finding(const std::string& file, int line, int column, bool warning, const std::string& reason,
                const std::string& hint = "");
