// The real window keeps the reader's place: ended by End from the File menu (reached with
// F10) or by a signal, the next start shows the same page, as the headless driver shows it
// resumed. Needs Xvfb, xdotool and ImageMagick's import.
#include "tests/player_run.h"
#include "tests/xvfb_fixture.h"

namespace {

constexpr int BarRows = 26; // the command bar at scale 1, above the handheld's screen

class ResumeWindowTest : public XvfbTest {
protected:
    void StartPlayer()
    {
        player = Spawn({TAVOLIN_BINARY, "--scale", "1", folder + "/story.tvs"},
                       {{"DISPLAY", display}, {"XDG_RUNTIME_DIR", folder}, {"XDG_CONFIG_HOME", folder},
                        {"SDL_VIDEODRIVER", "x11"}},
                       folder + "/stderr.txt");
        window = X("xdotool search --sync --name '^Tavolin$'");
        window = window.substr(0, window.find('\n'));
        if (!window.empty()) X("xdotool windowfocus --sync " + window);
    }

    // The exit code once the player ends within ten seconds; -1 when it does not.
    int Ended()
    {
        for (int i = 0; i < 100; i++) {
            int status = 0;
            if (waitpid(player, &status, WNOHANG) == player) {
                player = -1;
                return WIFEXITED(status) ? WEXITSTATUS(status) : -2;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return -1;
    }

    // The headless frames, at both phases of the cursor, with the user's folders of the test.
    std::vector<Image> Headless(const std::string& options, const std::string& events, const std::string& name)
    {
        std::string a = folder + "/" + name + "a.png", b = folder + "/" + name + "b.png";
        std::string list = (events.empty() ? "" : events + ",") + "shot:" + a + ",timer,shot:" + b;
        Output("'" TAVOLIN_BINARY "' --headless " + options + " --events '" + list + "' '" + folder +
               "/story.tvs' 2>&1 >/dev/null");
        std::vector<Image> frames(2);
        EXPECT_TRUE(ReadImage(a, &frames[0]) && ReadImage(b, &frames[1])) << "no headless shot for " << list;
        return frames;
    }

    // The rows from `top` down differ in how many pixels (-1: the sizes differ).
    static int RowsDiffer(const Image& a, const Image& b, int top)
    {
        if (a.width != b.width || a.height != b.height) return -1;
        size_t from = 3 * static_cast<size_t>(top) * a.width;
        int n = 0;
        for (size_t i = from; i + 2 < a.rgb.size(); i += 3)
            n += a.rgb[i] != b.rgb[i] || a.rgb[i + 1] != b.rgb[i + 1] || a.rgb[i + 2] != b.rgb[i + 2];
        return n;
    }

    // Whether the window comes to show one of the frames (from row `top` down) within ten seconds.
    bool Shows(const std::vector<Image>& frames, int top, const std::string& name)
    {
        for (int attempt = 0; attempt < 40; attempt++) {
            std::this_thread::sleep_for(std::chrono::milliseconds(250));
            std::string shot = folder + "/" + name + ".png";
            X("import -window " + window + " png:" + shot);
            Image captured;
            if (!ReadImage(shot, &captured)) continue;
            for (const Image& frame : frames)
                if (RowsDiffer(captured, frame, top) == 0) return true;
        }
        return false;
    }
};

TEST_F(ResumeWindowTest, TheNextStartShowsThePageTheWindowClosedOn)
{
    std::vector<Image> firstPage = Headless("", "down", "read1"), secondPage = Headless("", "down,down", "read2");
    ASSERT_TRUE(StartDisplay()) << "Xvfb did not start";
    StartPlayer();
    ASSERT_FALSE(window.empty()) << "no window appeared";
    X("xdotool key Down");
    ASSERT_TRUE(Shows(firstPage, 0, "w1")) << "the first page's end";
    // End, the File menu's last item, reached with F10.
    X("xdotool key F10 key Down key Down key Down key Down key Return");
    ASSERT_EQ(Ended(), 0) << ReadAll(folder + "/stderr.txt");

    StartPlayer();
    ASSERT_FALSE(window.empty()) << "no window appeared again";
    EXPECT_TRUE(Shows(firstPage, BarRows, "w2")) << "the same page";
    EXPECT_TRUE(Shows(Headless("--resume", "", "resumed1"), 0, "w2")) << "with \"Resumed\" in the bar";
    // Read on, then end as the desktop does at log-out.
    X("xdotool key Down");
    ASSERT_TRUE(Shows(secondPage, 0, "w3")) << "the note gone with the key";
    kill(player, SIGTERM);
    ASSERT_EQ(Ended(), 0) << ReadAll(folder + "/stderr.txt");

    StartPlayer();
    ASSERT_FALSE(window.empty()) << "no window appeared a third time";
    EXPECT_TRUE(Shows(secondPage, BarRows, "w4")) << "the page the signal ended on";
    EXPECT_TRUE(Shows(Headless("--resume", "", "resumed2"), 0, "w4"));
}

} // namespace
