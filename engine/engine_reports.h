// EngineReports: what a run of the story hands out besides the frame, in one record with
// one reset. It lies beside EngineState, not in it: the story explorer puts EngineState
// back to a branch's start byte for byte, which must neither lose the problems met nor
// unhook the explorer (and which a record owning strings and vectors could not bear).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "state/problem.h"

struct EngineReports {
    Problems problems;                      // met while the story ran, in order, until the shell takes them
    std::u16string* textSink = nullptr;     // every text block drawn is appended here too; null: none
    std::vector<uint8_t>* lineMarks = nullptr; // a flag for each script byte, set on each line's first byte read; null: none
};

// The one instance.
extern EngineReports engineReports;

// Forgets pending problems and unhooks the sink and the marks: what a new process holds.
void ResetEngineReports();
