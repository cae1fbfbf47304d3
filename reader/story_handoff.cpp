// A story handed over by a later player replaces the open one.
#include "reader/story_handoff.h"

#include "platform/codepage.h"
#include "platform/user_folders.h"
#include "platform/window.h"
#include "reader/dialog.h"
#include "reader/input.h"
#include "reader/reader_state.h"
#include "reader/resume_point.h"
#include "reader/story_start.h"
#include "state/engine_state.h"

void ReaderStoryHandedOver(const std::string& path)
{
    reader.handOff.waiting = path; // the newest wins
    OpenWaitingHandedStory();
}

// The open story's scenario file, to come back to; "" when none is open.
static std::string OpenStoryPath()
{
    if (!es.baseBmp || !es.scenarioName[0]) return "";
    return FullPath(Utf16ToUtf8(es.programDir) + Utf16ToUtf8(es.scenarioName));
}

void OpenWaitingHandedStory()
{
    if (reader.handOff.waiting.empty() || DialogOpen() || QuitRequested(nullptr)) return;
    std::string path = std::move(reader.handOff.waiting);
    reader.handOff.waiting.clear();
    std::string current = OpenStoryPath();
    KeepClosingStory();
    StartStoryInstead(path, current);
    FinishUnlessDialogOpened(false);
}
