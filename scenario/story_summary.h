// What a list of stories shows of a story without opening it: its title (%at) and its
// fingerprint, read from the scenario file and its script alone.
#pragma once

#include <cstdint>
#include <string>

struct StorySummary {
    std::u16string title;    // the script's %at, or "" when it has none
    uint64_t fingerprint = 0; // as the open story's (scenario/story_fingerprint.h)
};

// The summary of the scenario file at `path` (.tvs or .tvc); false when it cannot be read.
bool ReadStorySummary(const std::string& path, StorySummary* summary);
