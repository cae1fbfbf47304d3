// Resume points: a save of the reader's place, written when the story closes and loaded
// when it opens again.
#include "reader/resume_point.h"

#include <cstdio>

#include "platform/codepage.h"
#include "platform/files.h"
#include "platform/user_folders.h"
#include "platform/window.h"
#include "player/player.h"
#include "reader/command_bar.h"
#include "reader/pages_read.h"
#include "reader/step_apply.h"
#include "reader/reader_state.h"
#include "scenario/story_fingerprint.h"
#include "state/engine_state.h"

// Only sets the switches: every read and write below checks enabled, and restart stops only
// ResumeStory, so the place is still written on close.
void UseResumePoints(bool on, bool restart)
{
    reader.resume.enabled = on;
    reader.resume.restart = restart;
}

// A story counts as open only with its base bitmap and a non-empty script, which the fingerprint
// is taken from.
static bool StoryOpen() { return es.baseBmp && es.script && es.scriptLength > 0; }

static std::string ResumeFolder()
{
    std::string state = UserStateFolder();
    return state.empty() ? "" : state + "/tavolin/resume";
}

std::string ResumePointPathFor(uint64_t fingerprint)
{
    std::string folder = ResumeFolder();
    if (folder.empty()) return "";
    return folder + "/" + FingerprintText(fingerprint) + ".sav";
}

std::string ResumePointPath()
{
    if (!StoryOpen()) return "";
    return ResumePointPathFor(StoryFingerprint(es.script, es.scriptLength));
}

// Kept while a save is possible, so WriteResumePoint still has a place when the story closes where
// PlaceAsSave fails; a failed PlaceAsSave leaves the earlier place as it was.
void KeepResumePlace()
{
    if (!reader.resume.enabled || !StoryOpen()) return;
    std::string place;
    if (PlaceAsSave(&place)) reader.resume.place = std::move(place);
}

static void SayNotWritten(const std::string& path, const std::string& reason)
{
    if (MessagePrinting())
        std::fprintf(stderr, "tavolin: the place could not be kept in %s: %s\n", path.c_str(), reason.c_str());
}

bool WriteResumePoint()
{
    if (!reader.resume.enabled || !StoryOpen()) return false;
    std::string bytes;
    // The live place first, else the one kept last; when both are empty nothing is written.
    if (!PlaceAsSave(&bytes)) bytes = reader.resume.place;
    std::string path = ResumePointPath();
    if (bytes.empty() || path.empty()) return false;
    if (!MakeFolders(ResumeFolder())) {
        SayNotWritten(path, LastOpenError());
        return false;
    }
    PlatformFile* file = BeginFileReplace(path);
    if (!file) {
        SayNotWritten(path, LastOpenError());
        return false;
    }
    // The write's result goes to FinishFileReplace, and only its success counts as the place kept.
    if (FinishFileReplace(file, path, FileWrite(file, bytes.data(), bytes.size()))) return true;
    SayNotWritten(path, "the file could not be written whole");
    return false;
}

// Both records are written and their results dropped; each reports its own failure on standard
// error.
void KeepClosingStory()
{
    WriteResumePoint();
    WritePagesRead();
}

// A resume point that does not load is passed over: the reader asked for nothing, so no
// box, only the reason on standard error; the story starts at its beginning.
static void SayNotResumed(const std::string& path, const Problems& problems)
{
    if (!MessagePrinting()) return;
    // The first problem's reason, else its message text, with newlines flattened so the report
    // stays one line.
    std::string why = problems.empty() ? "" : problems[0].reason;
    if (why.empty() && !problems.empty()) why = Utf16ToUtf8(problems[0].text.c_str());
    for (char& c : why)
        if (c == '\n') c = ' ';
    std::fprintf(stderr, "tavolin: the story starts at its beginning: the place in %s is not used (%s)\n",
                 path.c_str(), why.c_str());
}

bool ResumeStory()
{
    // Off, or told to restart: the caller starts the story from its beginning.
    if (!reader.resume.enabled || reader.resume.restart) return false;
    std::string path = ResumePointPath();
    // No file yet is the ordinary first opening, and says nothing.
    if (path.empty() || !FileExists(path)) return false;
    StepRecord step;
    if (!LoadFrom(path, &step)) {
        SayNotResumed(path, step.problems);
        return false;
    }
    // The loaded step is applied as any step would be; the LookBack button and the bar's note then
    // follow it.
    ApplyStep(step);
    UpdateLookBackButton();
    SetCommandBarNote(u"Resumed");
    return true;
}
