// Choice menus: where the boxes go, what they show, and what selecting one records.
#include "history_fixture.h"
#include "render/choice_box.h"

using namespace history_test;

namespace {

// The box border (level 1) runs along the box's top row; the selected box has its
// dotted frame (level 0) two pixels inside.
bool BoxTopAt(int x, int y) { return ScreenLevel(x, y) == 1 && ScreenLevel(x + 5, y) == 1; }
bool DottedAt(int x, int y) { return ScreenLevel(x + 2, y + 2) == 0; }

TEST(Choices, BoxesStackBelowThePageTextInTheTextWindow)
{
    const std::vector<std::string> story = {
        "%d008,020,080,100", "Question?", "%s0 Yes,AAA", "%s1 No,BBB", "%s2 Maybe,CCC", "%js2",
    };
    MakePlayer();
    LoadStory(story);
    ASSERT_EQ(Play(), StopChoices);
    EXPECT_EQ(es.choiceCount, 3);
    // One 12-row line of text: the first box begins 11 rows above the row after it.
    EXPECT_EQ(es.choiceBoxY[0], 20 + 12 - 11);
    for (int i = 0; i < 3; i++) {
        SCOPED_TRACE(i);
        EXPECT_EQ(es.choiceBoxY[i + 1] - es.choiceBoxY[i], 12 + 4);
        EXPECT_TRUE(BoxTopAt(8, es.choiceBoxY[i]));
        EXPECT_EQ(ScreenLevel(8 + 79, es.choiceBoxY[i] + 1), 1); // right border
        EXPECT_EQ(DottedAt(8, es.choiceBoxY[i]), i == 0);
    }
    LayoutChoices(2); // a new selection redraws every box
    for (int i = 0; i < 3; i++) EXPECT_EQ(DottedAt(8, es.choiceBoxY[i]), i == 2) << i;
}

TEST(Choices, OnlyTheOfferedChoicesAreShown)
{
    const std::vector<std::string> story = {
        "Pick", "%s0 One,AAA", "%s1 Two,BBB", "%s2 Three,CCC", "%js1",
    };
    MakePlayer();
    LoadStory(story);
    ASSERT_EQ(Play(), StopChoices);
    EXPECT_EQ(es.choiceCount, 2);
    EXPECT_FALSE(BoxTopAt(0, es.choiceBoxY[2]));
    EXPECT_TRUE(BoxTopAt(0, es.choiceBoxY[1]));
}

TEST(Choices, FirstBoxTwoRowsBelowAnEmptyTwelvePixelLine)
{
    const std::vector<std::string> story = {"Question?", "", "%s0 Go,AAA", "%js0"};
    MakePlayer();
    LoadStory(story);
    ASSERT_EQ(Play(), StopChoices);
    int emptyLineRow = 12;
    EXPECT_EQ(es.choiceBoxY[0], emptyLineRow + 2);
    EXPECT_TRUE(BoxTopAt(0, emptyLineRow + 2));
}

TEST(Choices, AChoiceOfferedWithoutItsLineShowsWhatWasLeft)
{
    const std::vector<std::string> story = {
        "%js0",                                           // nothing defined since the reset
        "%tSPC", "%s0 Kept,KKK", "%js0",                  // defined and offered
        "%tKKK", "Kept page", "%js0",                     // offered again without %s
    };
    MakePlayer();
    LoadStory(story);
    ASSERT_EQ(Play(), StopChoices);
    EXPECT_EQ(es.choiceText[0][0], u'\0');
    EXPECT_EQ(std::u16string(es.choiceLabel[0]), u"   ");
    EXPECT_EQ(es.choiceBoxY[0], -11); // no text above: the box starts above the surface
    EXPECT_EQ(es.choiceBoxY[1] - es.choiceBoxY[0], 12 + 4); // an empty text is one empty line
    EXPECT_TRUE(BoxTopAt(0, es.choiceBoxY[1] - 1));          // its bottom border

    // Move on by hand (a three-space label names no line) to the second menu.
    es.choiceMenuActive = 0;
    es.scriptPos = After(story, "%tSPC");
    ASSERT_EQ(Play(), StopChoices);
    ASSERT_EQ(Choose(0), StopChoices);
    EXPECT_EQ(std::u16string(es.choiceText[0]), u"Kept");
    EXPECT_EQ(std::u16string(es.choiceLabel[0]), u"KKK");
    EXPECT_TRUE(BoxTopAt(0, es.choiceBoxY[0]));
}

TEST(Choices, SelectingRecordsThePageAtTheLabel)
{
    const std::vector<std::string> story = {
        "Intro", "%n",
        "Ask", "%s0 Stay,AAA", "%s1 Go,BBB", "%js1",
        "%tAAA", "Stayed", "%w",
        "%tBBB", "There", "%w", "and on", "%n",
    };
    MakePlayer();
    LoadStory(story);
    PlaySteps(1);
    ASSERT_EQ(Play(), StopChoices);
    ASSERT_EQ(es.historyLength, 2);
    es.selectedChoice = 1;
    es.choiceMenuActive = 0;
    TakeScreenChanged();
    SelectChoice(1);
    // The page before ended without %n, and still the label's page is a new one.
    EXPECT_EQ(History(), std::vector<int>({0, At(story, "Ask"), After(story, "%tBBB")}));
    EXPECT_EQ(es.scriptPos, After(story, "%tBBB"));
    EXPECT_EQ(es.recordPending, 0);
    EXPECT_EQ(es.textY, 0);
    EXPECT_FALSE(MaskHasInk());
    EXPECT_FALSE(BoxTopAt(0, es.choiceBoxY[0])); // the boxes are gone
    EXPECT_TRUE(TakeScreenChanged());

    EXPECT_EQ(Play(), StopWait);
    EXPECT_EQ(es.historyLength, 3);
    EXPECT_EQ(es.scriptPos, At(story, "and on"));

    // In LookBack the menu's page ends at its %js, and the label's page follows it.
    EnterLookBack();
    EXPECT_EQ(es.lookBackIndex, 2);
    EXPECT_EQ(es.scriptPos, At(story, "%tAAA"));
    LookBackStep(LookBackForward);
    EXPECT_EQ(es.scriptPos, At(story, "and on"));
    LeaveLookBack();
    EXPECT_EQ(es.historyLength, 3);
}

} // namespace
