// The real SDL window under Xvfb against the headless driver: the same story and the same
// input must give the same frame, pixel for pixel. Needs Xvfb, xdotool and ImageMagick's import.
#include "tests/xvfb_fixture.h"

namespace {

TEST_F(XvfbTest, WindowMatchesTheHeadlessShots)
{
    struct Step {
        const char* xdotool;  // what the reader does in the window
        const char* events;   // the same for the headless driver, from the start
    } steps[] = {
        {"", ""},
        {"key Down", "down"},
        {"key Escape", "down,escape"},
        {"key Escape", "down,escape,escape"},
        {"mousemove --window %W 20 13 click 1", "down,escape,escape,tap:20:13"},
        {"key Escape", "down,escape,escape,tap:20:13,escape"},
        {"key Return", "down,escape,escape,tap:20:13,escape,key:Return"},
        {"key KP_Enter", "down,escape,escape,tap:20:13,escape,key:Return,key:Keypad Enter"},
    };
    std::vector<std::vector<Image>> expected;
    for (size_t i = 0; i < std::size(steps); i++)
        expected.push_back(HeadlessFrames(steps[i].events, "h" + std::to_string(i)));
    if (pngMissing) GTEST_SKIP() << "PNG writing is not in this build yet";
    ASSERT_TRUE(StartDisplay()) << "Xvfb did not start";
    player = Spawn({TAVOLIN_BINARY, "--scale", "1", folder + "/story.tvs"},
                   {{"DISPLAY", display}, {"XDG_RUNTIME_DIR", folder}, {"XDG_CONFIG_HOME", folder}, {"SDL_VIDEODRIVER", "x11"}});
    window = X("xdotool search --sync --name '^Tavolin$'");
    ASSERT_FALSE(window.empty()) << "no window appeared";
    window = window.substr(0, window.find('\n'));
    X("xdotool windowfocus --sync " + window);

    for (size_t i = 0; i < std::size(steps); i++) {
        std::string action = steps[i].xdotool;
        if (size_t w = action.find("%W"); w != std::string::npos) action.replace(w, 2, window);
        if (!action.empty()) X("xdotool " + action);
        int best = -1;
        // The cursor blinks on in the window; a capture matches one of the two phases.
        // A loaded machine may take a while to deliver the key and repaint.
        for (int attempt = 0; attempt < 40 && best != 0; attempt++) {
            std::this_thread::sleep_for(std::chrono::milliseconds(250));
            std::string shot = folder + "/w" + std::to_string(i) + ".png";
            X("import -window " + window + " png:" + shot);
            Image captured;
            if (!ReadImage(shot, &captured)) continue;
            int a = Differences(captured, expected[i][0]), b = Differences(captured, expected[i][1]);
            int d = (a >= 0 && (b < 0 || a <= b)) ? a : b;
            if (best < 0 || (d >= 0 && d < best)) best = d;
        }
        EXPECT_EQ(best, 0) << "step " << i << " (" << steps[i].events << "): pixels differ, or sizes (-1)";
    }
}

} // namespace

namespace {

// The window's client area: "X Y W H" as xwininfo reports it.
std::string Geometry(const std::string& info)
{
    auto field = [&](const std::string& name) {
        size_t at = info.find(name);
        return at == std::string::npos ? std::string("?") : std::to_string(std::atoi(info.c_str() + at + name.size()));
    };
    return field("Absolute upper-left X:") + " " + field("Absolute upper-left Y:") + " " + field("Width:") + " " +
           field("Height:");
}

// Whether the screen shows the frame enlarged `factor` times at x, y, and black all around.
bool ShowsEnlarged(const Image& screen, const Image& frame, int factor, int x, int y)
{
    for (int sy = 0; sy < screen.height; sy++)
        for (int sx = 0; sx < screen.width; sx++) {
            const uint8_t* s = &screen.rgb[3 * (static_cast<size_t>(sy) * screen.width + sx)];
            int fx = (sx - x) / factor, fy = (sy - y) / factor;
            bool inside = sx >= x && sy >= y && fx < frame.width && fy < frame.height;
            const uint8_t black[3] = {0, 0, 0};
            const uint8_t* want = inside ? &frame.rgb[3 * (static_cast<size_t>(fy) * frame.width + fx)] : black;
            if (s[0] != want[0] || s[1] != want[1] || s[2] != want[2]) return false;
        }
    return true;
}

} // namespace

// F11 under a real window manager: the whole screen, the handheld's screen enlarged by the
// largest whole factor that fits (3 on 1280 x 1024) and centred on black; F11 again gives
// the window back at its size.
TEST_F(XvfbTest, F11TogglesFullScreenAtTheLargestWholeFactor)
{
    if (!Have("openbox") || !Have("xwininfo")) GTEST_SKIP() << "openbox or xwininfo missing";
    std::vector<Image> expected = HeadlessFrames("key:F11", "h0");
    if (pngMissing) GTEST_SKIP() << "PNG writing is not in this build yet";
    ASSERT_TRUE(StartDisplay("1280x1024x24")) << "Xvfb did not start";
    windowManager = Spawn({"openbox", "--sm-disable"}, {{"DISPLAY", display}});
    // The manager owns the screen once it has put its supporting window up.
    for (int i = 0; i < 100 && X("xprop -root _NET_SUPPORTING_WM_CHECK").find("window id") == std::string::npos; i++)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    player = Spawn({TAVOLIN_BINARY, "--scale", "1", folder + "/story.tvs"},
                   {{"DISPLAY", display}, {"XDG_RUNTIME_DIR", folder}, {"SDL_VIDEODRIVER", "x11"}});
    window = X("xdotool search --sync --name '^Tavolin$'");
    ASSERT_FALSE(window.empty()) << "no window appeared";
    window = window.substr(0, window.find('\n'));
    std::string windowed;
    for (int i = 0; i < 40 && Geometry(windowed).find(" 240 320") == std::string::npos; i++) {
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
        windowed = X("xwininfo -id " + window);
    }
    ASSERT_NE(Geometry(windowed).find(" 240 320"), std::string::npos) << Geometry(windowed);

    const int factor = 3, x = (1280 - 240 * factor) / 2, y = (1024 - 320 * factor) / 2;
    for (int toggle = 1; toggle <= 4; toggle++) {
        X("xdotool windowfocus --sync " + window + " key F11");
        bool full = toggle % 2 == 1;
        std::string want = full ? "0 0 1280 1024" : Geometry(windowed), got;
        bool shown = !full;
        // A loaded machine may take a while to hand the key over and repaint.
        for (int attempt = 0; attempt < 40 && (got != want || !shown); attempt++) {
            std::this_thread::sleep_for(std::chrono::milliseconds(250));
            got = Geometry(X("xwininfo -id " + window));
            if (!full || got != want) continue;
            std::string shot = folder + "/full.png";
            X("import -window root png:" + shot);
            Image screen;
            shown = ReadImage(shot, &screen) && (ShowsEnlarged(screen, expected[0], factor, x, y) ||
                                                 ShowsEnlarged(screen, expected[1], factor, x, y));
        }
        EXPECT_EQ(got, want) << "after F11 number " << toggle;
        EXPECT_TRUE(shown) << "after F11 number " << toggle << ": not the frame " << factor << " times, centred on black";
    }
}
