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
        {"key Return", "down,escape,escape,tap:20:13,escape,action"},
    };
    std::vector<std::vector<Image>> expected;
    for (size_t i = 0; i < std::size(steps); i++) expected.push_back(HeadlessFrames(steps[i].events, static_cast<int>(i)));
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
