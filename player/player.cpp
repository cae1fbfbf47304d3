// The player's steps: the engine's story flow behind the handheld's buttons, each call
// ending in a step record.
#include "player/player.h"

#include "engine/choices.h"
#include "engine/interpreter.h"
#include "engine/page_history.h"
#include "engine/story_problems.h"
#include "engine/text_window.h"
#include "platform/codepage.h"
#include "platform/files.h"
#include "player/story_open.h"
#include "render/composition.h"
#include "render/page_cursor.h"
#include "scenario/compiled_file.h"
#include "scenario/save_file.h"
#include "state/engine_state.h"

namespace {
// What a step started from, to tell what it changed.
struct StepStart {
    int historyLength;
    int newestPos;
    std::u16string text; // the story text drawn during the step
};
} // namespace

static int NewestPos() { return es.historyLength > 0 ? es.historyPos[es.historyLength] : -1; }

static void BeginStep(StepStart* start)
{
    start->historyLength = es.historyLength;
    start->newestPos = NewestPos();
    start->text.clear();
    CollectTextBlocks(&start->text);
}

// Hands what the engine marked on to the record, and clears the marks.
static void EndStep(const StepStart& start, StepRecord* step)
{
    CollectTextBlocks(nullptr);
    if (es.screenChanged) step->redraw = true;
    es.screenChanged = 0;
    if (es.cursorBlinkRestarted) step->cursor = es.cursorBlinking ? CursorBlinks : CursorStill;
    es.cursorBlinkRestarted = 0;
    if (es.historyLength != start.historyLength || NewestPos() != start.newestPos) step->newPage = true;
    step->pageIndex = es.lookBackMode ? es.lookBackIndex : es.historyLength;
    if (!start.text.empty()) step->pageText += (step->pageText.empty() ? "" : "\n") + Utf16ToUtf8(start.text.c_str());
    step->choices.clear();
    if (es.choiceMenuActive)
        for (int i = 0; i < es.choiceCount && i < ChoiceSlots; ++i) step->choices.push_back(Utf16ToUtf8(es.choiceText[i]));
    step->storyOver = es.baseBmp && es.scriptPos >= es.scriptLength;
    Problems met = TakeStoryProblems();
    step->problems.insert(step->problems.end(), met.begin(), met.end());
}

// Runs `body` as one step: the record gets what it changed.
template <typename Body> static void Step(StepRecord* step, Body body)
{
    StepStart start;
    BeginStep(&start);
    body();
    EndStep(start, step);
}

static void MoveChoice(int by)
{
    int selected = es.selectedChoice + by;
    if (selected < 0) selected = es.choiceCount - 1;
    if (selected >= es.choiceCount) selected = 0;
    es.selectedChoice = selected;
    LayoutChoices(selected);
    es.screenChanged = 1;
}

static void EnterLookBack()
{
    es.lookBackMode = 1;
    LookBackStep(LookBackEnter);
}

// The picture alone, without the text or the cursor.
static void EnterPictureView()
{
    es.pictureView = 1;
    StopCursor();
    CopyPictureToScreen();
}

// The page's text comes back over the picture (the page history notes where, so that
// the page run again brings it back at the same stop).
static void LeavePictureView()
{
    BringTextBack();
    es.pictureView = 0;
}

static void RunToNextStop()
{
    if (es.pictureView == 1) LeavePictureView();
    int stop = RunScript();
    es.lastStopCode = stop;
    if (stop == StopPictureAlone) EnterPictureView();
    if (stop == StopChoices) {
        es.choiceMenuActive = 1;
        LayoutChoices(es.selectedChoice);
    }
    es.screenChanged = 1;
}

void StoryStep(StepRecord* step)
{
    Step(step, [] { RunToNextStop(); });
    step->stop = es.lastStopCode;
}

void ReadOn(StepRecord* step)
{
    if (!es.choiceMenuActive && !es.lookBackMode) {
        StoryStep(step);
        return;
    }
    Step(step, [] {
        if (es.choiceMenuActive) {
            MoveChoice(1);
        } else {
            LookBackStep(LookBackForward);
            es.screenChanged = 1;
        }
    });
}

void StepBack(StepRecord* step)
{
    Step(step, [] {
        if (es.choiceMenuActive) {
            MoveChoice(-1);
            return;
        }
        if (es.pictureView == 1) return;
        if (es.lookBackMode == 0) EnterLookBack();
        LookBackStep(LookBackBack);
        es.screenChanged = 1;
    });
}

void Action(StepRecord* step)
{
    if (es.choiceMenuActive) {
        // The chosen label's page follows at once, as a Down would bring it.
        TakeChoice(es.selectedChoice, step);
        StoryStep(step);
        return;
    }
    Step(step, [] {
        if (es.pictureView == 1) {
            LeavePictureView();
            StartCursor(CursorKeepType);
        } else if (es.lookBackMode == 0) {
            EnterPictureView();
        } else {
            es.lookBackMode = 0;
            LookBackStep(LookBackLeave);
        }
        es.screenChanged = 1;
    });
}

void LookBackButton(StepRecord* step)
{
    Step(step, [] {
        if (es.pictureView == 1) {
            // the button only shows released again
        } else if (es.lookBackMode) {
            es.lookBackMode = 0;
            LookBackStep(LookBackLeave);
            es.pictureView = 0;
        } else if (!es.choiceMenuActive) {
            EnterLookBack();
            LookBackStep(LookBackBack);
        }
        es.screenChanged = 1;
    });
}

void MarkChoice(int index, StepRecord* step)
{
    Step(step, [index] {
        es.selectedChoice = index;
        LayoutChoices(index);
        es.screenChanged = 1;
    });
}

void TakeChoice(int index, StepRecord* step)
{
    Step(step, [index] {
        es.choiceMenuActive = 0;
        es.selectedChoice = index;
        SelectChoice(index);
    });
}

int ChoiceAt(int x, int y)
{
    if (x < es.textWindowX || x >= es.textWindowX + es.textWindowWidth) return -1;
    for (int i = 0; i < es.choiceCount && i < ChoiceSlots; ++i)
        if (es.choiceBoxY[i] <= y && y < es.choiceBoxY[i + 1]) return i;
    return -1;
}

void BlinkTick(StepRecord* step)
{
    Step(step, [] { BlinkCursor(); });
}

bool SaveLoadAllowed() { return !(es.choiceMenuActive || es.pictureView || es.lookBackMode); }

// Runs `body` with the story's save file path pointed at `path` for its length.
template <typename Body> static bool WithSavePath(const std::string& path, Body body)
{
    if (path.empty()) return body();
    std::u16string kept = es.savePath;
    std::u16string wide = Utf8ToUtf16(path);
    if (wide.size() >= PathUnits) return false;
    std::copy(wide.begin(), wide.end(), es.savePath);
    es.savePath[wide.size()] = 0;
    bool done = body();
    std::copy(kept.begin(), kept.end(), es.savePath);
    es.savePath[kept.size()] = 0;
    return done;
}

// In LookBack scriptPos is the replayed page's, and at a choice the menu is not saved, so
// a save then would lose the reader's place: it does nothing.
bool SaveTo(const std::string& path, StepRecord* step)
{
    if (!SaveLoadAllowed()) return false;
    return WithSavePath(path, [step] { return SaveProgress(&step->problems); });
}

bool PlaceAsSave(std::string* bytes)
{
    if (!SaveLoadAllowed()) return false;
    *bytes = SaveFileBytes();
    return true;
}

bool LoadFrom(const std::string& path, StepRecord* step)
{
    bool loaded = WithSavePath(path, [step] { return LoadProgress(&step->problems); });
    // A load that found no usable save file (none, damaged, or another story's) restored
    // nothing: the page stays as it is, rather than replaying towards a position the newest
    // page never reaches.
    if (!loaded) return false;
    Step(step, [] {
        // The loaded page replaces whatever was on view, a choice menu included.
        es.choiceMenuActive = 0;
        es.lookBackMode = 0;
        es.pictureView = 0;
        es.selectedChoice = 0;
        LookBackStep(LookBackLeave);
        es.screenChanged = 1;
    });
    return true;
}

bool CompileStory(StepRecord* step) { return CompileScenario(&step->problems); }

bool LoadStory(const std::string& path, StepRecord* step)
{
    UseDeviceScreen();
    return FindStory(path, &step->problems) && LoadChosenStory(&step->problems) &&
           PrepareStoryScreen(&step->problems);
}

bool OpenStory(const std::string& path, StepRecord* step)
{
    if (!LoadStory(path, step)) return false;
    StoryStep(step);
    return true;
}

static bool PlainFileName(const std::string& name)
{
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\0') == std::string::npos;
}

static bool FilesRefused(Problems* problems, const std::string& file, const std::string& reason)
{
    AddProblem(problems, {u"No scenario file exists", u"Erro", file, 0, reason, ""});
    return false;
}

bool OpenStoryFiles(const std::vector<StoryFile>& files, const std::string& scenario, std::string* folder,
                    StepRecord* step)
{
    for (const StoryFile& file : files)
        if (!PlainFileName(file.name)) return FilesRefused(&step->problems, file.name, "not a plain file name");
    if (!PlainFileName(scenario)) return FilesRefused(&step->problems, scenario, "not a plain file name");
    *folder = MakePrivateTempFolder();
    if (folder->empty()) return FilesRefused(&step->problems, "", "no folder for the story: " + LastOpenError());
    for (const StoryFile& file : files) {
        std::string path = *folder + file.name;
        PlatformFile* out = BeginFileReplace(path);
        bool written = out && FileWrite(out, file.bytes.data(), file.bytes.size());
        if (!out || !FinishFileReplace(out, path, written, FileInCache))
            return FilesRefused(&step->problems, path, "cannot write it: " + LastOpenError());
    }
    return OpenStory(*folder + scenario, step);
}
