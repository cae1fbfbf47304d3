// The story's start in the window: the command bar, the story found (the reader choosing
// among several in "Select Scenario", or on the start screen when there is none), loaded,
// its screen made and its first step run.
#include "reader/story_start.h"

#include <string>
#include <vector>

#include "platform/codepage.h"
#include "platform/window.h"
#include "player/story_open.h"
#include "reader/chooser_dialog.h"
#include "reader/command_bar.h"
#include "reader/dialog.h"
#include "reader/input.h"
#include "reader/message_dialog.h"
#include "reader/problem_report.h"
#include "reader/reader_state.h"
#include "reader/resume_point.h"
#include "reader/pages_read.h"
#include "reader/start_screen.h"
#include "scenario/discovery.h"
#include "state/engine_state.h"

static void DropStory();
static void PrepareWindow();
static void ReturnToStartScreen();

// The window goes away during the start; the program then ends with `code`. A story
// handed over that will not start gives way to the one it replaced instead, and one chosen
// on the start screen to that screen.
static void CloseDuringStart(int code)
{
    std::string fallback = std::move(reader.handOff.fallback);
    reader.handOff.fallback.clear();
    bool backToStartScreen = reader.start.backOnFailure && !reader.start.inputEnded;
    reader.start.backOnFailure = false;
    if (!fallback.empty() && !QuitRequested(nullptr)) {
        StartStoryInstead(fallback, "");
        return;
    }
    if (backToStartScreen && !QuitRequested(nullptr)) {
        DropStory();
        ShowWaitingMessageBoxesThen(ReturnToStartScreen);
        return;
    }
    ReaderClose();
    // Closing asks for 0; a failed start must not end as a success.
    if (code != 0) RequestQuit(code);
}

void ShowLoadDetailsInBox(bool on) { reader.loadDetailsInBox = on; }

// The load's details that have no box of their own, in one box.
static void ShowLoadDetails(const Problems& problems)
{
    std::string text;
    for (const Problem& problem : problems) {
        std::string line = problem.caption.empty() ? ProblemDetailLine(problem) : "";
        if (line.rfind("tavolin: ", 0) == 0) line.erase(0, 9);
        if (!line.empty()) text += (text.empty() ? "" : "\n\n") + line;
    }
    if (reader.loadDetailsInBox && !text.empty()) ShowMessageBox(Utf8ToUtf16(text).c_str(), u"Warning");
}

// The chosen story loaded and shown; its first page comes as a Down would bring it.
static void OpenChosenStory(bool found)
{
    if (!found) {
        CloseDuringStart(0);
        return;
    }
    // A scenario that did not load has no script to run.
    Problems problems;
    bool loaded = LoadChosenStory(&problems);
    ShowProblems(problems);
    if (!loaded) {
        CloseDuringStart(1);
        return;
    }
    ShowLoadDetails(problems);
    problems.clear();
    bool ready = PrepareStoryScreen(&problems);
    ShowProblems(problems);
    if (!ready) {
        CloseDuringStart(1);
        return;
    }
    reader.handOff.fallback.clear();
    reader.start.backOnFailure = false;
    BringWindowToFront();
    LoadPagesRead();
    // A story closed before continues where it was; otherwise its first page comes.
    if (!ResumeStory()) ReaderKeyStroke(KeyDown);
}

// Closing the window while the list is up ends the program, as it would at any other time.
static void ChooserEnded(Dialog* dialog)
{
    if (dialog->closeRequested) {
        RequestQuit(0);
        CloseDuringStart(0);
        return;
    }
    Problems problems;
    bool found = ChooseFoundScenario(reader.storyChoices, dialog->chosen, &problems) == 1;
    ShowProblems(problems);
    OpenChosenStory(found);
}

static void OpenStoryFromStartScreen(const std::string& path, bool restart);

// Discovery over the command line's PATH (or the program's folder), then the load.
static void FindAndOpenStory()
{
    Problems problems;
    int found = FindScenarios(&problems, &reader.storyChoices);
    // Started with no story named and none beside the program: the start screen offers some.
    if (found == 0 && scenarioSettings.argument.empty() && reader.start.offered) {
        OpenStartScreen(OpenStoryFromStartScreen);
        return;
    }
    ShowProblems(problems);
    if (found == FoundSeveral) OpenChooserDialog(reader.storyChoices, ChooserEnded);
    else OpenChosenStory(found == 1);
}

// A story chosen on the start screen opens as one named on the command line would.
static void OpenStoryFromStartScreen(const std::string& path, bool restart)
{
    if (restart) reader.resume.restart = true;
    reader.start.backOnFailure = true;
    SetScenarioArgument(path);
    FindAndOpenStory();
}

// The start screen once more, as the program started: no story named.
static void ReturnToStartScreen()
{
    if (QuitRequested(nullptr) || reader.start.inputEnded) return;
    SetScenarioArgument("");
    PrepareWindow();
    OpenStartScreen(OpenStoryFromStartScreen);
}

// The bar and the device's screen, as a story's start needs them.
static void PrepareWindow()
{
    CreateCommandBar();
    es.topOffset = CommandBarHeight;
    UseDeviceScreen();
}

void StartStory()
{
    PrepareWindow();
    FindAndOpenStory();
}

// Nothing of the open story is left: its timers, its state, its pages read, its place.
static void DropStory()
{
    std::vector<TimerRecord> timers = windowServices.timers;
    for (const TimerRecord& timer : timers)
        if (timer.running) StopTimer(timer.id);
    int instance = es.instance;
    InitEngineState();
    es.instance = instance;
    reader.resume.restart = false;
    reader.resume.place.clear();
    reader.skip = SkipRecord{};
    reader.storyChoices.clear();
}

void StartStoryInstead(const std::string& path, const std::string& fallback)
{
    DropStory();
    reader.handOff.fallback = fallback;
    // Handed over while no story was open: the start screen is what there is to go back to.
    reader.start.backOnFailure = fallback.empty() && reader.start.offered;
    SetScenarioArgument(path);
    StartStory();
}
