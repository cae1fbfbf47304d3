// The real window keeps the reader's place: ended by End from the File menu (reached with
// F10) or by a signal, the next start shows the same page, as the headless driver shows it
// resumed. Needs Xvfb, xdotool and ImageMagick's import.
#include "tests/player_run.h"
#include "tests/xvfb_fixture.h"

namespace {

constexpr int BarRows = 26; // the command bar at scale 1, above the handheld's screen

class ResumeWindowTest : public XvfbTest {
protected:
    // The player on the test's story, its window focused.
    bool StartAndFocus()
    {
        if (!StartPlayer({"--scale", "1", folder + "/story.tvs"})) return false;
        Focus();
        return true;
    }
};

TEST_F(ResumeWindowTest, TheNextStartShowsThePageTheWindowClosedOn)
{
    std::vector<Image> firstPage = HeadlessFrames("down", "read1"), secondPage = HeadlessFrames("down,down", "read2");
    ASSERT_TRUE(StartDisplay()) << "Xvfb did not start";
    ASSERT_TRUE(StartAndFocus()) << "no window appeared";
    X("xdotool key Down");
    ASSERT_TRUE(Shows(firstPage, "w1")) << "the first page's end";
    // End, the File menu's last item, reached with F10.
    X("xdotool key F10 key Down key Down key Down key Down key Return");
    ASSERT_EQ(Ended(100), 0) << ReadAll(folder + "/stderr.txt");

    ASSERT_TRUE(StartAndFocus()) << "no window appeared again";
    EXPECT_TRUE(Shows(firstPage, "w2", BarRows)) << "the same page";
    EXPECT_TRUE(Shows(HeadlessFrames("", "resumed1", "--resume"), "w2")) << "with \"Resumed\" in the bar";
    // Read on, then end as the desktop does at log-out.
    X("xdotool key Down");
    ASSERT_TRUE(Shows(secondPage, "w3")) << "the note gone with the key";
    kill(player, SIGTERM);
    ASSERT_EQ(Ended(100), 0) << ReadAll(folder + "/stderr.txt");

    ASSERT_TRUE(StartAndFocus()) << "no window appeared a third time";
    EXPECT_TRUE(Shows(secondPage, "w4", BarRows)) << "the page the signal ended on";
    EXPECT_TRUE(Shows(HeadlessFrames("", "resumed2", "--resume"), "w4"));
}

} // namespace
