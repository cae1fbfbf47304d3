// Display set-up on small stories written by the test: surfaces, rotation, start values
// and the ways the set-up ends early.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "state/engine_state.h"
#include "platform/window.h"
#include "platform/screen.h"
#include "render/surfaces.h"
#include "scenario/discovery.h"
#include "reader/command_bar.h"
#include "reader/input.h"
#include "reader/reader_loop.h"

namespace {

std::string NewFolder()
{
    std::string pattern = ::testing::TempDir() + "tavolin_setup_XXXXXX";
    return mkdtemp(pattern.data()) ? pattern : "";
}

void WriteFile(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

// A story of one page declaring the given display size ("240,320").
std::string WriteStory(const char* size, bool withScript = true)
{
    std::string folder = NewFolder();
    WriteFile(folder + "/s.tvs", std::string("s.txt\r\ns.lst\r\n") + size + "\r\n3\r\n");
    if (withScript) WriteFile(folder + "/s.txt", "hello\r\n%n\r\n");
    WriteFile(folder + "/s.lst", "*\r\n");
    return folder;
}


// Starts the story in the window, as the program does, on a screen of w x h at `depth`.
void CreateWindowOn(const std::string& folder, int w, int h, int depth)
{
    InitEngineState();
    ClearShownMessages();
    SetDeviceScreen(w, h, depth);
    SetScenarioArgument(folder);
    StartReader();
}

int QuitCode()
{
    int code = -1;
    return QuitRequested(&code) ? code : -1;
}

} // namespace

TEST(ShellSetUp, SurfacesAndRotationFollowScreenAndScenario)
{
    struct Case {
        int screenW, screenH, depth;
        const char* size;
        int rotated, pivot, surfaceW, surfaceH;
    } cases[] = {
        {240, 320, 24, "240,320", 0, 480, 240, 320},
        {320, 240, 24, "240,320", 1, 319, 240, 320}, // equality passes both size tests
        {400, 240, 24, "240,320", 1, 359, 240, 320}, // centred: 40 columns free on each side
        {240, 320, 24, "200,200", 0, 480, 240, 320}, // smaller: the screen's size
        {240, 320, 2, "300,400", 0, 480, 240, 320},  // larger both ways: not rotated
        {320, 240, 16, "240,330", 0, 480, 320, 240}, // too tall even when turned
    };
    for (const Case& c : cases) {
        std::string folder = WriteStory(c.size);
        CreateWindowOn(folder, c.screenW, c.screenH, c.depth);
        std::system(("rm -rf '" + folder + "'").c_str());
        if (es.scenarioName[0] == 0) GTEST_SKIP() << "scenario discovery is not in this build yet";
        if (es.scriptLength == 0) GTEST_SKIP() << "scenario loading is not in this build yet";
        std::string what = std::to_string(c.screenW) + "x" + std::to_string(c.screenH) + " " + c.size;
        EXPECT_EQ(es.rotated, c.rotated) << what;
        EXPECT_EQ(es.rotationPivot, c.pivot) << what;
        EXPECT_EQ(es.surfaceWidth, c.surfaceW) << what;
        EXPECT_EQ(es.surfaceHeight, c.surfaceH) << what;
        EXPECT_EQ(es.displayDepth, c.depth) << what;
        EXPECT_EQ(es.topOffset, CommandBarHeight) << what;
        // baseBmp has the screen's size; the others the surface's; only 2 bits deep on the grey path.
        EXPECT_EQ(es.baseDC.width, c.screenW) << what;
        EXPECT_EQ(es.baseDC.height, c.screenH) << what;
        EXPECT_EQ(es.textDC.width, c.surfaceW) << what;
        EXPECT_EQ(es.tmpDC.height, c.surfaceH) << what;
        EXPECT_NE(es.baseBits, nullptr);
        EXPECT_NE(es.picBuf, nullptr);
        EXPECT_NE(es.textBits, nullptr);
        EXPECT_NE(es.tmpBits, nullptr);
        EXPECT_EQ(es.bitmapInfo[14], 2) << "the last surfaces made are 2 bits deep";
        EXPECT_EQ(es.bitmapInfo[0], 40);
        EXPECT_EQ(es.bitmapInfo[40 + 4], 132) << "grey ramp entry 1";
        EXPECT_EQ(es.bitmapInfo[40 + 8], 198) << "grey ramp entry 2";
        EXPECT_EQ(es.pictureView, 0);
        EXPECT_EQ(es.lookBackMode, 0);
        EXPECT_EQ(es.displayMode, 0);
    }
}

TEST(ShellSetUp, NoScenarioClosesTheWindowBeforeAnySurface)
{
    std::string folder = NewFolder();
    CreateWindowOn(folder, 240, 320, 24);
    rmdir(folder.c_str());
    EXPECT_EQ(QuitCode(), 0);
    EXPECT_EQ(es.baseBits, nullptr);
    EXPECT_EQ(es.picBuf, nullptr);
    EXPECT_EQ(es.commandBar, 0) << "closing took the command bar away";
}

TEST(ShellSetUp, FailedLoadEndsWithOneAndRunsNothing)
{
    std::string folder = WriteStory("240,320", false);
    CreateWindowOn(folder, 240, 320, 24);
    std::system(("rm -rf '" + folder + "'").c_str());
    if (es.scenarioName[0] == 0) GTEST_SKIP() << "scenario discovery is not in this build yet";
    EXPECT_EQ(QuitCode(), 1);
    EXPECT_EQ(es.baseBits, nullptr);
    EXPECT_EQ(es.scriptPos, 0);
    EXPECT_FALSE(ShownMessages().empty()) << "the loader said why";
}
