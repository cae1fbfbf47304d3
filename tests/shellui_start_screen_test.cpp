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
        setenv("XDG_CONFIG_HOME", (folder + "/config").c_str(), 1);
        std::system(("mkdir -p '" + folder + "/home'").c_str());
    }
    void TearDown() override
    {
        if (hadHome) setenv("HOME", home.c_str(), 1);
        XvfbTest::TearDown();
    }

    // Headless frames (both phases of the cursor) after `events`, of `path` or of no PATH.
    std::vector<Image> Frames(const std::string& path, const std::string& events, const std::string& name)
    {
        std::string a = folder + "/" + name + "a.png", b = folder + "/" + name + "b.png";
        std::string list = (events.empty() ? "" : events + ",") + "shot:" + a + ",timer,shot:" + b;
        Output("'" TAVOLIN_BINARY "' --headless --events '" + list + "' " + (path.empty() ? "" : "'" + path + "'") +
               " 2>&1 >/dev/null");
        std::vector<Image> frames(2);
        EXPECT_TRUE(ReadImage(a, &frames[0]) && ReadImage(b, &frames[1])) << "no headless shot for " << name;
        return frames;
    }

    bool Shows(const std::vector<Image>& frames, const std::string& name)
    {
        for (int attempt = 0; attempt < 40; attempt++) {
            std::this_thread::sleep_for(std::chrono::milliseconds(250));
            std::string shot = folder + "/" + name + ".png";
            X("import -window " + window + " png:" + shot);
            Image captured;
            if (!ReadImage(shot, &captured)) continue;
            for (const Image& frame : frames)
                if (Differences(captured, frame) == 0) return true;
        }
        return false;
    }

    std::string FindWindow(const std::string& title)
    {
        std::string found = X("xdotool search --sync --name '" + title + "'");
        return found.substr(0, found.find('\n'));
    }

    bool hadHome = false;
    std::string home;
};

TEST_F(StartScreenWindowTest, NoPathShowsTheStartScreenAndReturnOpensTheDemo)
{
    std::vector<Image> startScreen = Frames("", "", "start");
    std::vector<Image> demo = Frames(TAVOLIN_SOURCE_DIR "/examples/demo", "", "demo");
    ASSERT_TRUE(StartDisplay()) << "Xvfb did not start";
    player = Spawn({TAVOLIN_BINARY, "--scale", "1"},
                   {{"DISPLAY", display}, {"XDG_RUNTIME_DIR", folder}, {"SDL_VIDEODRIVER", "x11"}},
                   folder + "/stderr.txt");
    window = FindWindow("^Tavolin$");
    ASSERT_FALSE(window.empty()) << "no window appeared";
    X("xdotool windowfocus --sync " + window);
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
    int status = 0;
    for (int i = 0; i < 100 && waitpid(player, &status, WNOHANG) != player; i++)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    player = -1;
    std::ifstream settings(folder + "/config/tavolin/settings.ini");
    std::string text((std::istreambuf_iterator<char>(settings)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("recent=" + std::string(TAVOLIN_SOURCE_DIR) + "/examples/demo/demo.tvs\n"),
              std::string::npos) << text;
}

} // namespace
