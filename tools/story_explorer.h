// The story explorer: plays every branch of the loaded story without a window, the way
// play moves on, and records each page, each way between pages and each ending.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "state/problem.h"

// How a branch of the story ends.
enum EndingKind {
    EndingRestart = 0,   // a %z: the next step starts the story again
    EndingScriptEnd = 1, // the script ran out: no step goes on
    EndingError = 2,     // a script error stopped the story (its message says which)
    EndingLoop = 3,      // the page waits round a loop that never reaches its end
};

struct ExplorePage {
    int scriptPos = 0;    // byte offset where the page starts
    int line = 0;         // the script line of that offset, 1-based
    std::u16string text;  // every text block drawn on the page, a line end apart
    int graphicSet = 0;   // the graphic set of its last frame
    int depth = 0;        // fewest steps and choices from the first page
    Problems problems;    // met while the page ran (a picture not drawn, a script error)
};

// A way from one page on: its page end (choice -1) or one offered choice.
struct ExploreLink {
    int from = 0;        // page index
    int to = -1;         // page index, or -1 when the way ends the story
    int ending = -1;     // index into endings when to is -1
    int choice = -1;     // 0..9, or -1 for the page end
    std::u16string text; // the choice's text
};

struct ExploreEnding {
    int page = 0;            // the last page the reader saw
    int kind = EndingRestart;
    std::u16string message;  // the error's message; empty for the others
};

struct ExploreLabel {
    std::u16string name; // three characters
    int line = 0;        // the %t line, 1-based
};

struct ExploreResult {
    std::vector<ExplorePage> pages; // index 0: the first page of the story
    std::vector<ExploreLink> links;
    std::vector<ExploreEnding> endings;
    std::vector<ExploreLabel> unreachedLabels; // defined by %t, reached by no branch
    bool truncated = false;                    // maxPages stopped the walk with branches left
};

struct ExploreSettings {
    int maxPages = 10000; // pages played at most; the walk stops there
    // Bytes of picture layers kept for menus still to come back to; past it a menu's picture
    // layer is drawn again when the walk comes back (slower, same pixels).
    int64_t pictureBudget = 32 << 20;
    // Each new page once it has ended, with its last frame (RGB, rows top first).
    // False stops the walk (a frame that cannot be written).
    std::function<bool(int page, const std::vector<uint8_t>& rgb, int width, int height)> pageDone;
    // Every progressEvery pages.
    std::function<void(int pages, int waiting)> progress;
    int progressEvery = 1000;
};

// Plays every offered choice of every menu from the story's start, the story being set
// up as play sets it up (surfaces made, the first step not yet taken). A state met before
// (script position and variables) is linked to, not played again. False when pageDone
// stopped it.
bool ExploreStory(const ExploreSettings& settings, ExploreResult* result);
