// The real window started with no story: the start screen shows as the headless driver
// draws it, Return opens the bundled demo as a PATH would, and the story is remembered
// as the most recent. Needs Xvfb, xdotool and ImageMagick's import.
#include <cstdlib>

#include "tests/xvfb_fixture.h"

namespace {

class StartScreenWindowTest : public XvfbTest {
protected:
    void SetUp() override
    {
        XvfbTest::SetUp();
        if (IsSkipped() || folder.empty()) return;
        const char* oldHome = std::getenv("HOME");
        hadHome = oldHome != nullptr;
        if (hadHome) home = oldHome;
        // The headless runs below see the same fresh folders as the window.
        setenv("HOME", (folder + "/home").c_str(), 1);
        configHome = folder + "/config";
        setenv("XDG_CONFIG_HOME", configHome.c_str(), 1);
        std::system(("mkdir -p '" + folder + "/home'").c_str());
    }
    void TearDown() override
    {
        if (hadHome) setenv("HOME", home.c_str(), 1);
        XvfbTest::TearDown();
    }

    bool hadHome = false;
    std::string home;
};

TEST_F(StartScreenWindowTest, NoPathShowsTheStartScreenAndReturnOpensTheDemo)
{
    std::vector<Image> startScreen = HeadlessFramesOf("", "", "start");
    std::vector<Image> demo = HeadlessFramesOf(TAVOLIN_SOURCE_DIR "/examples/demo", "", "demo");
    ASSERT_TRUE(StartDisplay()) << "Xvfb did not start";
    ASSERT_TRUE(StartPlayer({"--scale", "1"})) << "no window appeared";
    Focus();
    EXPECT_TRUE(Shows(startScreen, "w1")) << "the window's start screen is not the headless one";

    // Return until the demo's title shows: a loaded machine may show the window before the
    // player takes keys.
    bool opened = false;
    for (int attempt = 0; attempt < 40 && !opened; attempt++) {
        X("xdotool key Return");
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
        opened = !X("xdotool search --name '^A Walk by the Sea'").empty();
    }
    ASSERT_TRUE(opened) << "the demo did not open";
    EXPECT_TRUE(Shows(demo, "w2")) << "the demo's first page";
    kill(player, SIGTERM);
    Ended(100);
    std::ifstream settings(folder + "/config/tavolin/settings.ini");
    std::string text((std::istreambuf_iterator<char>(settings)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("recent=" + std::string(TAVOLIN_SOURCE_DIR) + "/examples/demo/demo.tvs\n"),
              std::string::npos) << text;
}

} // namespace
