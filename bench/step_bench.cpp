// Costs of the steps a reader waits for, on the demo story at 240 x 320 in colour, played
// in-process through the window's handler with the real font: one story step (Down from a
// page end to the next stop, the next page's pictures and text drawn), and one LookBack
// step back (the earlier page replayed over the LookBack background).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "state/engine_state.h"
#include "platform/screen.h"
#include "platform/window.h"
#include "scenario/discovery.h"
#include "shell/command_bar.h"
#include "shell/input.h"
#include "tests/story_fixture.h"

static int windowToken;
static Window BenchWindow() { return reinterpret_cast<Window>(&windowToken); }

static void Key(int key)
{
    MainWindowProc(BenchWindow(), MsgKeyDown, static_cast<uintptr_t>(key), 1);
    MainWindowProc(BenchWindow(), MsgKeyUp, static_cast<uintptr_t>(key), static_cast<intptr_t>(0xC0000001u));
}

static void Command(int command) { MainWindowProc(BenchWindow(), MsgCommand, static_cast<uintptr_t>(command), 0); }

// A copy of the demo in a folder of its own, started as the program starts it.
static std::string StartDemo()
{
    char pattern[] = "/tmp/tavolin-bench-XXXXXX";
    if (!mkdtemp(pattern)) return "";
    std::string folder = std::string(pattern) + "/";
    CopyDemoStory(folder);
    SetMessagePrinting(false);
    StartStoryInProcess(folder + "demo.tvs", BenchWindow());
    return folder;
}

static void EndDemo(const std::string& folder)
{
    InitEngineState();
    ClearShownMessages();
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}

// Down until the `pages`-th page end of the demo (1: the title page, 2: the sunrise,
// 3: the dimmed cloud).
static void PlayToPageEnd(int pages)
{
    for (int ends = 0, guard = 0; ends < pages && guard < 100; ++guard) {
        Key(KeyDown);
        if (es.lastStopCode == StopPageEnd) ++ends;
    }
}

// The page end is saved once; every iteration loads it (untimed) and times the Down. The
// mode the last step ended in (a choice menu, the picture view) is cleared first, since
// Load is greyed in those modes.
static void BM_StoryStepFromPageEnd(benchmark::State& state)
{
    std::string folder = StartDemo();
    PlayToPageEnd(static_cast<int>(state.range(0)));
    Command(CmdSave);
    int stop = -1, reached = -1;
    for (auto _ : state) {
        state.PauseTiming();
        es.choiceMenuActive = 0;
        es.pictureView = 0;
        Command(CmdLoad);
        state.ResumeTiming();
        Key(KeyDown);
        state.PauseTiming();
        if (reached >= 0 && (es.scriptPos != reached || es.lastStopCode != stop))
            state.SkipWithError("the step did not repeat");
        reached = es.scriptPos;
        stop = es.lastStopCode;
        state.ResumeTiming();
    }
    state.counters["stop"] = stop;
    state.counters["toPos"] = reached;
    if (!ShownMessages().empty()) state.SkipWithError(ShownMessages()[0].caption.c_str());
    EndDemo(folder);
}
BENCHMARK(BM_StoryStepFromPageEnd)->DenseRange(1, 3)->ArgName("pageEnd")->Unit(benchmark::kMicrosecond);

// LookBack from the `range`-th page end: every iteration steps forward (untimed) and
// times the step back onto the page before.
static void BM_LookBackStepBack(benchmark::State& state)
{
    std::string folder = StartDemo();
    PlayToPageEnd(static_cast<int>(state.range(0)));
    Key(KeyUp); // enters LookBack on the page before the newest
    int shown = -1;
    for (auto _ : state) {
        state.PauseTiming();
        Key(KeyDown);
        state.ResumeTiming();
        Key(KeyUp);
        state.PauseTiming();
        if (shown >= 0 && es.lookBackIndex != shown) state.SkipWithError("the step did not repeat");
        shown = es.lookBackIndex;
        state.ResumeTiming();
    }
    state.counters["page"] = shown;
    if (!es.lookBackMode) state.SkipWithError("not in LookBack");
    EndDemo(folder);
}
BENCHMARK(BM_LookBackStepBack)->DenseRange(2, 3)->ArgName("pageEnd")->Unit(benchmark::kMicrosecond);
