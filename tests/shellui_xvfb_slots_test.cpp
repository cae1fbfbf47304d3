// The save slots in the real SDL window under Xvfb: S and a digit save in one player, L and
// the digit load in the next, which then shows the frame the headless driver shows for the
// saved page. Needs Xvfb, xdotool and ImageMagick's import.
#include "tests/xvfb_fixture.h"

namespace {

class XvfbSlotsTest : public XvfbTest {
protected:
    // A player in the window, with the test's folders as the user's.
    bool StartPlayer()
    {
        player = Spawn({TAVOLIN_BINARY, "--scale", "1", folder + "/story.tvs"},
                       {{"DISPLAY", display},
                        {"XDG_RUNTIME_DIR", folder},
                        {"XDG_CONFIG_HOME", folder},
                        {"XDG_DATA_HOME", folder + "/data"},
                        {"XDG_STATE_HOME", folder + "/state"},
                        {"SDL_VIDEODRIVER", "x11"}});
        window = X("xdotool search --sync --name '^Tavolin$'");
        if (window.empty()) return false;
        window = window.substr(0, window.find('\n'));
        X("xdotool windowfocus --sync " + window);
        return true;
    }
    // The slot's save, once the player has written it (a loaded machine may take a while).
    std::string WaitForSlot(const std::string& name)
    {
        for (int attempt = 0; attempt < 40; attempt++) {
            std::string found = Output("find '" + folder + "/data/tavolin/saves' -name '" + name + "' 2>/dev/null");
            if (!found.empty()) return found;
            std::this_thread::sleep_for(std::chrono::milliseconds(250));
        }
        return "";
    }
};

TEST_F(XvfbSlotsTest, SlotSavedInOneWindowLoadsInTheNext)
{
    Write(folder + "/story.txt", "%d010,010,220,280\r\nThe first page.\r\n%n\r\nThe second page.\r\n%n\r\n"
                                 "The third page.\r\n%n\r\n");
    std::vector<Image> expected = HeadlessFrames("down", "h0");
    if (pngMissing) GTEST_SKIP() << "PNG writing is not in this build yet";
    ASSERT_TRUE(StartDisplay()) << "Xvfb did not start";

    ASSERT_TRUE(StartPlayer()) << "no window appeared";
    X("xdotool key --delay 150 Down s 3 Down");
    EXPECT_FALSE(WaitForSlot("slot3.sav").empty()) << "slot 3 was not saved";
    Stop(player);
    player = -1;

    ASSERT_TRUE(StartPlayer()) << "no window appeared the second time";
    X("xdotool key --delay 150 l 3");
    int best = -1;
    for (int attempt = 0; attempt < 40 && best != 0; attempt++) {
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
        std::string shot = folder + "/loaded.png";
        X("import -window " + window + " png:" + shot);
        Image captured;
        if (!ReadImage(shot, &captured)) continue;
        for (const Image& phase : expected) {
            int d = Differences(captured, phase);
            if (d >= 0 && (best < 0 || d < best)) best = d;
        }
    }
    EXPECT_EQ(best, 0) << "the loaded window differs from the saved page's frame (-1: sizes)";
}

} // namespace
