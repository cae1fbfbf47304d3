// What the story explorer found, written for people: story.json and index.html, a map of
// the story that a browser shows without any network or file beyond the pages' PNGs.
#pragma once

#include <string>

#include "tools/story_explorer.h"

struct StoryMapInfo {
    std::string title; // the story's %at title, or its file name
    std::string file;  // the scenario file explored
    int screenWidth = 0, screenHeight = 0;
};

// The PNG file of page `page`, relative to the output folder.
std::string PagePngName(int page);
// The whole result as JSON: pages, edges, endings, labels never reached, pages with problems.
std::string StoryJson(const ExploreResult& result, const StoryMapInfo& info);
// The story map: one HTML file with its styles and script inline, the data embedded.
std::string StoryMapHtml(const ExploreResult& result, const StoryMapInfo& info);
// Both files into folder (which exists); false when one cannot be written.
bool WriteStoryMap(const std::string& folder, const ExploreResult& result, const StoryMapInfo& info);
