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
    std::vector<Image> first = HeadlessFrames("down", "first"), otherStart = HeadlessFramesOf(other, "", "other");
    ASSERT_NE(Differences(first[0], otherStart[0]), 0);

    ASSERT_TRUE(StartDisplay()) << "Xvfb did not start";
    ASSERT_TRUE(StartPlayer({"--scale", "1", folder + "/story.tvs"})) << "no window appeared";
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
