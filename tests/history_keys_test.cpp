// Choice menus and LookBack driven through the reader's input, as the reader
// meets them: keys move the mark over the real boxes, Space selects, Up and Space go
// into LookBack and out again.
#include "history_fixture.h"
#include "platform/window.h"
#include "reader/command_bar.h"
#include "reader/input.h"

using namespace history_test;

namespace {

void StartPlayer(const std::vector<std::string>& story)
{
    MakePlayer();
    es.commandBar = 1;
    SetLookBackButtonState(4);
    LoadStory(story);
}

void Key(int key) { ReaderKeyDown(key); }
void Command(int id) { ReaderCommand(id); }

bool Dotted(int box) { return ScreenLevel(2, es.choiceBoxY[box] + 2) == 0; }

TEST(ChoiceKeys, TheMarkWrapsBothWaysOverTheDrawnBoxes)
{
    const std::vector<std::string> story = {
        "Pick one", "%s0 Red,RRR", "%s1 Green,GGG", "%s2 Blue,BBB", "%js2",
        "%tRRR", "Red page", "%w", "%tGGG", "Green page", "%w", "%tBBB", "Blue page", "%w",
    };
    StartPlayer(story);
    Key(KeyDown);
    ASSERT_EQ(es.choiceMenuActive, 1);
    struct Case { int key, selected; } keys[] = {
        {KeyUp, 2}, {KeyDown, 0}, {KeyDown, 1}, {KeyDown, 2}, {KeyUp, 1}, {KeyUp, 0}, {KeyUp, 2},
    };
    for (const Case& c : keys) {
        Key(c.key);
        EXPECT_EQ(es.selectedChoice, c.selected);
        for (int box = 0; box < 3; box++) EXPECT_EQ(Dotted(box), box == c.selected) << c.selected << " " << box;
    }
    Key(KeySpace); // Blue: the label's page is recorded and played at once
    EXPECT_EQ(es.choiceMenuActive, 0);
    EXPECT_EQ(History(), std::vector<int>({0, After(story, "%tBBB")}));
    EXPECT_EQ(es.lastStopCode, StopWait);
    EXPECT_EQ(es.textY, 12);
}

TEST(ChoiceKeys, OneChoiceKeepsTheMarkAndIsDrawnAgain)
{
    const std::vector<std::string> story = {"Only", "%s0 Go,GGG", "%js0", "%tGGG", "Gone", "%w"};
    StartPlayer(story);
    Key(KeyDown);
    ASSERT_EQ(es.choiceMenuActive, 1);
    for (int key : {KeyUp, KeyDown}) {
        std::memset(es.baseBits, 0xFF, SurfaceBytes(SurfaceW, SurfaceH, 2)); // wipe the box
        Key(key);
        EXPECT_EQ(es.selectedChoice, 0);
        EXPECT_EQ(ScreenLevel(0, es.choiceBoxY[0]), 1);
        EXPECT_TRUE(Dotted(0));
    }
}

TEST(LookBackKeys, UpDownAndSpaceOrTheButtonComeBackToTheSameScreen)
{
    const std::vector<std::string> story = {
        "First page", "%n", "Second page", "%w", "still second", "%n", "Third page", "%w", "%n", "Fourth page", "%w",
    };
    StartPlayer(story);
    for (int i = 0; i < 4; i++) Key(KeyDown); // stands at the wait of page 3
    std::vector<uint8_t> frame = BaseFrame();
    std::vector<int> history = History();
    ASSERT_EQ(history.size(), 3u);

    Key(KeyUp);
    EXPECT_EQ(es.lookBackMode, 1);
    EXPECT_EQ(LookBackButtonState(), 6);
    EXPECT_EQ(es.lookBackIndex, 2);
    for (int key : {KeyUp, KeyUp, KeyDown, KeyDown, KeyDown}) Key(key);
    EXPECT_EQ(es.lookBackIndex, 3);
    Key(KeySpace);
    EXPECT_EQ(es.lookBackMode, 0);
    EXPECT_EQ(LookBackButtonState(), 4);
    EXPECT_EQ(BaseFrame(), frame);
    EXPECT_EQ(History(), history);

    Command(CmdLookBack);
    EXPECT_EQ(es.lookBackIndex, 2);
    Command(CmdLookBack);
    EXPECT_EQ(es.lookBackMode, 0);
    EXPECT_EQ(BaseFrame(), frame);
    EXPECT_EQ(History(), history);

    Key(KeyDown); // on to the end of page 3, then page 4 is recorded once
    Key(KeyDown);
    history.push_back(At(story, "Fourth page"));
    EXPECT_EQ(History(), history);
}

} // namespace
