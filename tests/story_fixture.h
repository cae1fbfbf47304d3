// The bundled demo as a fixture, for tests and benchmarks alike.
#pragma once

#include <filesystem>
#include <string>

#include "platform/screen.h"
#include "platform/window.h"
#include "reader/reader_loop.h"
#include "reader/reader_state.h"
#include "reader/resume_point.h"
#include "scenario/discovery.h"
#include "state/engine_state.h"

// The demo's files copied into `folder` (ending with '/'), replacing any there.
inline void CopyDemoStory(const std::string& folder)
{
    for (const auto& entry : std::filesystem::directory_iterator(TAVOLIN_SOURCE_DIR "/examples/demo"))
        if (entry.is_regular_file())
            std::filesystem::copy_file(entry.path(), folder + entry.path().filename().string(),
                                       std::filesystem::copy_options::overwrite_existing);
}

// Starts the story at `path` in this process as the program starts it: a fresh state,
// the handheld's screen, and the story's start (which runs the set-up and the first step).
// With resumePoints, as a window's run: resume points read and written.
inline void StartStoryInProcess(const std::string& path, bool resumePoints = false)
{
    InitEngineState();
    ResetReader();
    ClearShownMessages();
    ClearQuitRequest();
    SetDeviceScreen(240, 320, 24);
    if (resumePoints) UseResumePoints(true, false);
    SetScenarioArgument(path);
    StartReader();
}
