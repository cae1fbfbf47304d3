// Costs of the steps a reader waits for, at 240 x 320 in colour, played in-process through
// the reader's input with the real font: one story step (Down from a page end to the
// next stop, the next page's pictures and text drawn) from every page end of the demo and
// on a page that draws a full-screen graphic set of four pictures, and one LookBack step
// back (the earlier page replayed over the LookBack background) onto every page of the demo.
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "bench/ratios.h"
#include "platform/window.h"
#include "state/engine_state.h"
#include "platform/screen.h"
#include "scenario/discovery.h"
#include "reader/command_bar.h"
#include "reader/input.h"
#include "tests/story_fixture.h"

static void Key(int key) { ReaderKeyStroke(key); }

static void Command(int command) { ReaderCommand(command); }

// A copy of `story`'s folder in a folder of its own, started as the program starts it.
static std::string StartStory(const std::string& story, const std::string& scenario)
{
    char pattern[] = "/tmp/tavolin-bench-XXXXXX";
    if (!mkdtemp(pattern)) return "";
    std::string folder = std::string(pattern) + "/";
    for (const auto& entry : std::filesystem::directory_iterator(story))
        if (entry.is_regular_file()) std::filesystem::copy_file(entry.path(), folder + entry.path().filename().string());
    SetMessagePrinting(false);
    StartStoryInProcess(folder + scenario);
    return folder;
}

static std::string StartDemo() { return StartStory(TAVOLIN_SOURCE_DIR "/examples/demo", "demo.tvs"); }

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
static void TimeStepFromPageEnd(benchmark::State& state, const std::string& folder, int pageEnd)
{
    PlayToPageEnd(pageEnd);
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

static void BM_StoryStepFromPageEnd(benchmark::State& state)
{
    TimeStepFromPageEnd(state, StartDemo(), static_cast<int>(state.range(0)));
}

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

// A 240 x 320 picture of `bits` per pixel with random palette and pixels.
static void WriteFullScreenPicture(const std::string& path, int bits, unsigned seed)
{
    const int w = 240, h = 320, rowBytes = (w * bits + 31) / 32 * 4, rowsAt = 54 + (bits <= 8 ? 4 << bits : 0);
    std::vector<uint8_t> bytes(static_cast<size_t>(rowsAt + rowBytes * h));
    std::mt19937 random(seed);
    for (auto& b : bytes) b = static_cast<uint8_t>(random());
    auto put32 = [&](size_t at, uint32_t v) { std::memcpy(&bytes[at], &v, 4); };
    std::memset(bytes.data(), 0, 54);
    bytes[0] = 'B', bytes[1] = 'M';
    put32(2, static_cast<uint32_t>(bytes.size()));
    put32(10, rowsAt), put32(14, 40), put32(18, w), put32(22, h);
    bytes[26] = 1, bytes[28] = static_cast<uint8_t>(bits);
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// A story whose pages each draw graphic set 1: four full-screen pictures, a 24-bit one at
// the bottom and 8-, 4- and 1-bit ones over it with a transparent index.
static std::string WriteFullScreenStory()
{
    char pattern[] = "/tmp/tavolin-bench-set-XXXXXX";
    if (!mkdtemp(pattern)) return "";
    std::string folder = std::string(pattern) + "/";
    WriteFullScreenPicture(folder + "p24.bmp", 24, 1);
    WriteFullScreenPicture(folder + "p8.bmp", 8, 2);
    WriteFullScreenPicture(folder + "p4.bmp", 4, 3);
    WriteFullScreenPicture(folder + "p1.bmp", 1, 4);
    std::ofstream(folder + "f.tvs") << "f.txt\r\nf.lst\r\n240,320\r\n3\r\n";
    std::ofstream(folder + "f.lst") << "#00 p1.bmp,0,0,0\r\n#01 p4.bmp,0,0,0\r\n#02 p8.bmp,0,0,0\r\n#03 p24.bmp,0,0\r\n"
                                       "%01 0 1 2 3\r\n*\r\n";
    std::string script = "%d012,012,216,276\r\n";
    for (int page = 0; page < 3; ++page) script += "%g01\r\nA page over four full-screen pictures.\r\n%n\r\n";
    std::ofstream(folder + "f.txt") << script;
    return folder;
}

static void BM_FullScreenSetStep(benchmark::State& state)
{
    std::string story = WriteFullScreenStory();
    TimeStepFromPageEnd(state, StartStory(story, "f.tvs"), 1);
    std::error_code ignored;
    std::filesystem::remove_all(story, ignored);
}
BENCHMARK(BM_FullScreenSetStep)->Unit(benchmark::kMicrosecond);

// The page ends of the demo, counted by playing it to its end.
static int DemoPageEnds()
{
    std::string folder = StartDemo();
    int ends = 0;
    for (int guard = 0; guard < 200; ++guard) {
        int before = es.scriptPos;
        Key(KeyDown);
        if (es.lastStopCode == StopPageEnd) ++ends;
        if (es.scriptPos == before && es.lastStopCode != StopChoices) break; // the story has ended
    }
    EndDemo(folder);
    return ends;
}

int main(int argc, char** argv)
{
    const int ends = DemoPageEnds();
    benchmark::RegisterBenchmark("BM_StoryStepFromPageEnd", BM_StoryStepFromPageEnd)
        ->DenseRange(1, ends)
        ->ArgName("pageEnd")
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("BM_LookBackStepBack", BM_LookBackStepBack)
        ->DenseRange(2, ends)
        ->ArgName("pageEnd")
        ->Unit(benchmark::kMicrosecond);
    std::vector<BenchBudget> budgets{{"story step drawing a full-screen set of 4 pictures", "BM_FullScreenSetStep", 300}};
    for (int end = 1; end <= ends; ++end)
        budgets.push_back({"demo: Down from page end " + std::to_string(end),
                           "BM_StoryStepFromPageEnd/pageEnd:" + std::to_string(end), 300});
    for (int end = 2; end <= ends; ++end)
        budgets.push_back({"demo: LookBack step back from page end " + std::to_string(end),
                           "BM_LookBackStepBack/pageEnd:" + std::to_string(end), 300});
    int status = RunWithRatios(argc, argv, {}, budgets);
    // Everything above played in this process (headless, the real font), benchmark
    // library included: an upper bound of the player's own peak.
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("%-58s %7.1fMB %7.0fMB  %s\n", "peak resident memory of this run (headless)", usage.ru_maxrss / 1024.0, 40.0,
                usage.ru_maxrss <= 40 * 1024 ? "met" : "MISSED");
    return status;
}
