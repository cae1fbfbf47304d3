// The real window takes a story from a second player: `tavolin OTHER` while a player runs
// ends at once, and the running window shows the other story's first page, as the
// headless driver shows it, having kept the first story's place. Needs Xvfb, xdotool and
// ImageMagick's import.
#include "tests/player_run.h"
#include "tests/xvfb_fixture.h"

#include <filesystem>

namespace {

class HandOffWindowTest : public XvfbTest {
protected:
    std::vector<std::pair<std::string, std::string>> Env() const
    {
        return {{"DISPLAY", display}, {"XDG_RUNTIME_DIR", folder}, {"XDG_CONFIG_HOME", folder}, {"SDL_VIDEODRIVER", "x11"}};
    }
    std::string EnvWords() const
    {
        std::string words;
        for (const auto& [name, value] : Env()) words += name + "='" + value + "' ";
        return words;
    }

    // The headless frames of `story` after the events, at both phases of the cursor.
    std::vector<Image> Headless(const std::string& story, const std::string& events, const std::string& name)
    {
        std::string a = folder + "/" + name + "a.png", b = folder + "/" + name + "b.png";
        std::string list = (events.empty() ? "" : events + ",") + "shot:" + a + ",timer,shot:" + b;
        Output("'" TAVOLIN_BINARY "' --headless --events '" + list + "' '" + story + "' 2>&1 >/dev/null");
        std::vector<Image> frames(2);
        EXPECT_TRUE(ReadImage(a, &frames[0]) && ReadImage(b, &frames[1])) << "no headless shot of " << story;
        return frames;
    }

    // Whether the window comes to show one of the frames within ten seconds.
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

    int ResumePoints() const
    {
        int n = 0;
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(folder + "/state/tavolin/resume", error))
            n += entry.path().extension() == ".sav";
        return n;
    }
};

TEST_F(HandOffWindowTest, ASecondPlayerHandsItsStoryToTheRunningWindow)
{
    std::filesystem::create_directories(folder + "/other");
    Write(folder + "/other/other.tvs", "other.txt\r\nother.lst\r\n240,320\r\n3\r\n");
    Write(folder + "/other/other.lst", "*\r\n");
    Write(folder + "/other/other.txt", "%d010,030,200,200\r\nA different story, its first page.\r\n%n\r\n");
    std::string other = folder + "/other/other.tvs";
    std::vector<Image> first = Headless(folder + "/story.tvs", "down", "first"), otherStart = Headless(other, "", "other");
    ASSERT_NE(Differences(first[0], otherStart[0]), 0);

    ASSERT_TRUE(StartDisplay()) << "Xvfb did not start";
    player = Spawn({TAVOLIN_BINARY, "--scale", "1", folder + "/story.tvs"}, Env(), folder + "/stderr.txt");
    window = X("xdotool search --sync --name '^Tavolin$'");
    window = window.substr(0, window.find('\n'));
    ASSERT_FALSE(window.empty()) << "no window appeared";
    X("xdotool windowfocus --sync " + window + " key Down");
    ASSERT_TRUE(Shows(first, "w1")) << "the first story's page";
    EXPECT_EQ(ResumePoints(), 0);

    // Handed over from another folder, by a path relative to it.
    int status = std::system(("cd '" + folder + "/other' && " + EnvWords() + "timeout 20 '" TAVOLIN_BINARY
                              "' --scale 1 other.tvs >/dev/null 2>&1").c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the second player hands over and ends";
    EXPECT_TRUE(Shows(otherStart, "w2")) << "the other story's first page\n" << player_run::ReadAll(folder + "/stderr.txt");
    EXPECT_EQ(ResumePoints(), 1) << "the first story's place kept";
    EXPECT_EQ(waitpid(player, nullptr, WNOHANG), 0) << "the first player still runs";
}

} // namespace
