// tavolin publish PATH: the story as one web page that plays it, self-contained.
#pragma once

#include <string>
#include <vector>

#include "tools/publish_story.h"

// The subcommand: argv[0] is "publish". Returns the exit code: 0 written, 1 refused or
// not written, 2 usage.
int PublishTool(int argc, char** argv);

// How the core and the text data are made (MakeWebCore in tools/publish_core.h; tests
// give a stand-in core).
using WebCoreMaker = bool (*)(const std::vector<char32_t>& characters, const std::vector<int>& heights,
                              const std::string& codePage, std::string* wasm, std::string* textData,
                              std::string* error);
int PublishToolWith(int argc, char** argv, WebCoreMaker makeCore);

// Everything one page holds.
struct PublishedPage {
    std::string name;                // the page's and the downloads' base name
    std::vector<std::string> args;   // the core's command line (its last word the story)
    std::vector<PublishedFile> files; // placed under /story/
    std::string fingerprint;         // the story's fingerprint as text: the key of its save
    std::string savePath;            // where the core saves, in the page's file system
    std::string wasm;                // the player's core
    std::string textData;            // glyphs, code page table, break classes
};

// The page's HTML: the template with the records inside, the script and the style inline.
std::string ComposePage(const PublishedPage& page);

// Standard base64 with padding.
std::string Base64(const std::string& bytes);
