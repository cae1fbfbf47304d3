// The desktop window under Xvfb: the story's title in the title bar, whole-factor scaling
// when the window is resized by hand, and the settings remembered between runs.
#include "tests/player_run.h"
#include "tests/xvfb_fixture.h"

#include <climits>
#include <cstdlib>
#include <sstream>

namespace {

class DesktopTest : public XvfbTest {
protected:
    void SetUp() override
    {
        XvfbTest::SetUp();
        if (IsSkipped()) return;
        Write(folder + "/story.txt", "%at A Small Story\r\n%d010,010,220,280\r\nThe first page of a small story.\r\n"
                                     "%w\r\nMore text on the same page.\r\n%n\r\nThe second page.\r\n%n\r\n");
        configHome = folder + "/config";
        char full[PATH_MAX];
        story = realpath(folder.c_str(), full) ? std::string(full) + "/story.tvs" : "";
        screen = "1280x1024x24";
        ASSERT_TRUE(StartDisplay()) << "Xvfb did not start";
    }

    // Return on the start screen, until the last story (marked) has opened: a loaded machine
    // may map the window before the player takes keys.
    bool ContinueFromStartScreen()
    {
        Focus();
        for (int attempt = 0; attempt < 40; attempt++) {
            X("xdotool key Return");
            std::this_thread::sleep_for(std::chrono::milliseconds(250));
            std::string found = X("xdotool search --name '^A Small Story - Tavolin$'");
            if (!found.empty()) {
                window = found.substr(0, found.find('\n'));
                return true;
            }
        }
        return false;
    }

    // Ends the player as the desktop would at log-out (SIGTERM reaches SDL as a quit).
    int EndPlayer()
    {
        kill(player, SIGTERM);
        int status = 0;
        waitpid(player, &status, 0);
        player = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    std::string Geometry() { return X("xdotool getwindowgeometry " + window); }
    // Waits until the window has the size "WxH" (a loaded machine may be slow to map it);
    // the last geometry seen is kept for the failure message.
    bool SizeBecomes(const std::string& size)
    {
        for (int attempt = 0; attempt < 40; attempt++) {
            seen = Geometry();
            if (seen.find("Geometry: " + size) != std::string::npos) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(250));
        }
        return false;
    }
    std::string Settings() { return ReadAll(configHome + "/tavolin/settings.ini"); }

    std::string story, seen;
};

// The window's picture: the screen at `scale`, centred on black in a width x height window.
Image Centred(const Image& screen, int scale, int width, int height)
{
    Image image{width, height, std::vector<uint8_t>(static_cast<size_t>(width) * height * 3, 0)};
    int left = (width - screen.width * scale) / 2, top = (height - screen.height * scale) / 2;
    for (int y = 0; y < screen.height * scale; y++)
        for (int x = 0; x < screen.width * scale; x++)
            for (int c = 0; c < 3; c++)
                image.rgb[3 * (static_cast<size_t>(top + y) * width + left + x) + c] =
                    screen.rgb[3 * (static_cast<size_t>(y / scale) * screen.width + x / scale) + c];
    return image;
}

TEST_F(DesktopTest, TitleResizeAndRememberedSettings)
{
    std::vector<Image> shown = HeadlessFrames("", "h0");
    if (pngMissing) GTEST_SKIP() << "PNG writing is not in this build";
    ASSERT_TRUE(StartPlayer({"--scale", "1", story}, "A Small Story - Tavolin")) << "no window with the story's title";
    EXPECT_TRUE(SizeBecomes("240x320")) << seen;

    // Resized by hand to 600 x 700: twice as large (the largest whole factor), centred on black.
    X("xdotool windowmove --sync " + window + " 0 0");
    X("xdotool windowsize " + window + " 600 700");
    int best = -1;
    for (int attempt = 0; attempt < 40 && best != 0; attempt++) {
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
        Image captured;
        X("import -window " + window + " png:" + folder + "/resized.png");
        if (!ReadImage(folder + "/resized.png", &captured)) continue;
        for (const Image& phase : shown) {
            int d = Differences(captured, Centred(phase, 2, 600, 700));
            if (d >= 0 && (best < 0 || d < best)) best = d;
        }
    }
    Image last;
    ReadImage(folder + "/resized.png", &last);
    EXPECT_EQ(best, 0) << "the resized window is not the screen twice as large, centred on black: "
                       << last.width << "x" << last.height << ", " << Geometry();

    EXPECT_EQ(EndPlayer(), 0);
    std::string settings = Settings();
    EXPECT_NE(settings.find("scale=2\n"), std::string::npos) << settings;
    EXPECT_NE(settings.find("full-screen=false\n"), std::string::npos) << settings;
    EXPECT_NE(settings.find("last=" + story + "\n"), std::string::npos) << settings;

    // No PATH and no --scale: the start screen with the last story marked; Return opens it,
    // at the remembered scale.
    ASSERT_TRUE(StartPlayer({}, "Tavolin")) << "no start screen: " << ReadAll(folder + "/stderr.txt");
    ASSERT_TRUE(ContinueFromStartScreen())
        << "the last story did not open: " << ReadAll(folder + "/stderr.txt") << settings;
    EXPECT_TRUE(SizeBecomes("480x640")) << seen;
    EXPECT_EQ(EndPlayer(), 0);
    EXPECT_EQ(ReadAll(folder + "/stderr.txt"), "");
}

TEST_F(DesktopTest, CommandLineAndNoSettingsWin)
{
    std::string remembered = "[window]\nscale=2\nfull-screen=false\n[story]\nlast=" + story + "\n";
    ASSERT_EQ(std::system(("mkdir -p '" + configHome + "/tavolin'").c_str()), 0);
    Write(configHome + "/tavolin/settings.ini", remembered);

    ASSERT_TRUE(StartPlayer({"--scale", "1"}, "Tavolin")) << "no start screen";
    ASSERT_TRUE(ContinueFromStartScreen()) << "the last story did not open";
    EXPECT_TRUE(SizeBecomes("240x320")) << "--scale wins: " << seen;
    EXPECT_EQ(EndPlayer(), 0);
    EXPECT_NE(Settings().find("scale=1\n"), std::string::npos) << Settings();

    // A scale remembered from a larger desktop shrinks to the most that fits this one (3).
    Write(configHome + "/tavolin/settings.ini", "[window]\nscale=5\n");
    ASSERT_TRUE(StartPlayer({story}, "A Small Story - Tavolin"));
    EXPECT_TRUE(SizeBecomes("720x960")) << seen;
    EXPECT_EQ(EndPlayer(), 0);

    // --no-settings neither reads the file (the default scale, 3 on this screen) nor writes it.
    Write(configHome + "/tavolin/settings.ini", remembered);
    ASSERT_TRUE(StartPlayer({"--no-settings", story}, "A Small Story - Tavolin"));
    EXPECT_TRUE(SizeBecomes("720x960")) << seen;
    EXPECT_EQ(EndPlayer(), 0);
    EXPECT_EQ(Settings(), remembered);
}

TEST_F(DesktopTest, DamagedSettingsAreIgnoredWithOneLine)
{
    ASSERT_EQ(std::system(("mkdir -p '" + configHome + "/tavolin'").c_str()), 0);
    Write(configHome + "/tavolin/settings.ini", "[window]\nscale=2\nthis is not a setting\n");
    ASSERT_TRUE(StartPlayer({"--scale", "1", story}, "A Small Story - Tavolin"));
    EXPECT_EQ(EndPlayer(), 0);
    std::string err = ReadAll(folder + "/stderr.txt");
    EXPECT_EQ(Lines(err), 1) << err;
    EXPECT_NE(err.find("settings.ini ignored: line 3"), std::string::npos) << err;
    // The run still ends by writing a sound file in its place.
    EXPECT_NE(Settings().find("scale=1\n"), std::string::npos) << Settings();
}

// F11 and the end of the run: full screen is remembered, and the next run opens full
// screen. Xvfb has no window manager to grant it, so what shows it is that run writing
// back the full screen its own window has, untouched by any key.
TEST_F(DesktopTest, FullScreenIsRemembered)
{
    ASSERT_TRUE(StartPlayer({"--scale", "1", story}, "A Small Story - Tavolin"));
    Focus();
    // The first frame is up once the page's white shows.
    Image first, now;
    auto white = [](const Image& image) {
        for (size_t i = 0; i + 2 < image.rgb.size(); i += 3)
            if (image.rgb[i] == 255 && image.rgb[i + 1] == 255 && image.rgb[i + 2] == 255) return true;
        return false;
    };
    for (int attempt = 0; attempt < 40 && !white(first); attempt++) {
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
        X("import -window " + window + " png:" + folder + "/first.png");
        ReadImage(folder + "/first.png", &first);
    }
    ASSERT_TRUE(white(first)) << "the first frame did not show";
    // Full screen changes what the window shows (with no window manager to resize it, the
    // screen is scaled for the whole desktop), so a changed picture shows F11 was handled.
    X("xdotool key F11");
    int differences = 0;
    for (int attempt = 0; attempt < 40 && differences <= 0; attempt++) {
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
        X("import -window " + window + " png:" + folder + "/now.png");
        if (ReadImage(folder + "/now.png", &now)) differences = Differences(first, now);
    }
    ASSERT_GT(differences, 0) << "F11 was not handled";
    EXPECT_EQ(EndPlayer(), 0);
    std::string settings = Settings();
    EXPECT_NE(settings.find("full-screen=true\n"), std::string::npos) << settings;
    EXPECT_NE(settings.find("scale=1\n"), std::string::npos) << "the windowed scale is kept: " << settings;

    Write(configHome + "/tavolin/settings.ini", "[window]\nfull-screen=true\n[story]\nlast=" + story + "\n");
    ASSERT_TRUE(StartPlayer({}, "Tavolin"));
    ASSERT_TRUE(ContinueFromStartScreen()) << "the last story did not open";
    EXPECT_EQ(EndPlayer(), 0);
    settings = Settings();
    EXPECT_NE(settings.find("full-screen=true\n"), std::string::npos) << settings;
}

// The settings screen sizes the window at once: a factor chosen there and kept with OK
// (and written for the next start); the same choice cancelled leaves the window as it was.
TEST_F(DesktopTest, SettingsScreenSizesTheWindowAtOnce)
{
    ASSERT_TRUE(StartPlayer({"--scale", "1", story}, "A Small Story - Tavolin")) << "no window with the story's title";
    ASSERT_TRUE(SizeBecomes("240x320")) << seen;
    X("xdotool windowfocus --sync " + window);
    X("xdotool key o Right Escape");
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_TRUE(SizeBecomes("240x320")) << "cancelled, yet the window changed: " << seen;
    X("xdotool key o Right Return");
    EXPECT_TRUE(SizeBecomes("480x640")) << seen;
    EXPECT_EQ(EndPlayer(), 0);
    std::string settings = Settings();
    EXPECT_NE(settings.find("scale=2\n"), std::string::npos) << settings;
}

} // namespace
