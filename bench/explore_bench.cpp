// Speed of `tavolin explore`: pages a second over the demo story and over a longer story
// made of pages like the demo's (its pictures, full-screen graphic sets of up to four
// pictures, text with waits, a choice menu every few pages), at 240 x 320 in colour with
// the real font. Each page's last frame is taken as the command takes it; one variant also
// writes the PNGs. Set-up (loading the story, making the surfaces) is not timed.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "state/engine_state.h"
#include "platform/image_out.h"
#include "platform/screen.h"
#include "platform/window.h"
#include "tools/explore_command.h"
#include "tools/story_explorer.h"
#include "tools/story_map.h"

static std::string NewFolder()
{
    char pattern[] = "/tmp/tavolin-explore-bench-XXXXXX";
    return mkdtemp(pattern) ? std::string(pattern) + "/" : "";
}

// The demo's files, and with `sections` > 0 a longer script over the same pictures.
static std::string MakeStory(int sections)
{
    std::string folder = NewFolder();
    for (const auto& entry : std::filesystem::directory_iterator(TAVOLIN_SOURCE_DIR "/examples/demo"))
        if (entry.is_regular_file()) std::filesystem::copy_file(entry.path(), folder + entry.path().filename().string());
    if (sections == 0) return folder + "demo.tvs";
    std::ofstream script(folder + "demo.txt", std::ios::binary);
    script << "%mg1\r\n%fc 000, FFF, 0, 3\r\n";
    // Each section is a page like the demo's; every fourth offers two ways that meet again.
    for (int k = 0; k < sections; ++k) {
        script << "%g0" << 1 + k % 4 << "\r\n%d012,176,216,110\r\n"
               << "Section " << k << ": the morning sun rises over the hills.\r\n%w\r\n"
               << "A small cloud drifts past the little house.\r\n%n\r\n";
        if (k % 4 != 3) continue;
        char n[8];
        std::snprintf(n, sizeof n, "%02d", k % 100); // labels are three characters
        script << "Where will you go?\r\n%s0 Down to the sea,A" << n << "\r\n%s1 Up the hill,B" << n
               << "\r\n%js1\r\n%tA" << n << "\r\n%g03\r\nThe sea is calm.\r\n%n\r\n%jtJ" << n << "\r\n%tB" << n
               << "\r\n%g01\r\nThe valley below.\r\n%n\r\n%tJ" << n << "\r\n";
    }
    script << "The end.\r\n%n\r\n%z\r\n";
    return folder + "demo.tvs";
}

static bool SetUp(const std::string& story)
{
    SetMessagePrinting(false);
    InitEngineState();
    SetDeviceScreen(240, 320, 24);
    return SetUpStoryToExplore(story);
}

static void ExploreBench(benchmark::State& state, int sections, bool writePngs)
{
    std::string story = MakeStory(sections);
    std::string out = NewFolder();
    ExploreSettings settings;
    settings.pageDone = [&](int page, const std::vector<uint8_t>& rgb, int width, int height) {
        return !writePngs || WritePngFast(out + PagePngName(page), rgb.data(), width, height);
    };
    int64_t pages = 0;
    size_t perWalk = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (!SetUp(story)) {
            state.SkipWithError("the story did not load");
            break;
        }
        ExploreResult result;
        state.ResumeTiming();
        bool finished = ExploreStory(settings, &result);
        state.PauseTiming();
        if (!finished || result.truncated) state.SkipWithError("the walk did not finish");
        pages += static_cast<int64_t>(result.pages.size());
        perWalk = result.pages.size();
        state.ResumeTiming();
    }
    state.counters["pages"] = static_cast<double>(perWalk);
    state.counters["pagesPerSecond"] = benchmark::Counter(static_cast<double>(pages), benchmark::Counter::kIsRate);
    InitEngineState();
    std::error_code ignored;
    std::filesystem::remove_all(std::filesystem::path(story).parent_path(), ignored);
    std::filesystem::remove_all(out, ignored);
}

static void BM_ExploreDemo(benchmark::State& state) { ExploreBench(state, 0, false); }
static void BM_ExploreDemoWritingPngs(benchmark::State& state) { ExploreBench(state, 0, true); }
static void BM_ExploreLongStory(benchmark::State& state) { ExploreBench(state, 96, false); }
static void BM_ExploreLongStoryWritingPngs(benchmark::State& state) { ExploreBench(state, 96, true); }
BENCHMARK(BM_ExploreDemo)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExploreDemoWritingPngs)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExploreLongStory)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExploreLongStoryWritingPngs)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
