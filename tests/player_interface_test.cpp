// The player interface on its own, as a front end without a window drives it: step records
// say what changed, choices come with their texts, saves go to a given path, and a story
// held in memory opens as its folder does.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/screen.h"
#include "player/player.h"
#include "render/page_cursor.h"
#include "render/snapshot.h"
#include "state/engine_state.h"
#include "tests/story_fixture.h"
#include "tests/test_support.h"

namespace {

std::vector<uint8_t> Frame()
{
    std::vector<uint8_t> rgb;
    BaseBmpToRgb(&rgb);
    return rgb;
}

void Fresh()
{
    InitEngineState();
    SetMessagePrinting(false);
    SetDeviceScreen(240, 320, 24);
}

// Steps until the story stops at a choice menu; false when it never does.
bool StepToMenu(StepRecord* step)
{
    for (int i = 0; i < 20; ++i) {
        *step = StepRecord{};
        ReadOn(step);
        if (step->stop == StopChoices) return true;
    }
    return false;
}

TEST(PlayerInterface, StepRecordsSayWhatChanged)
{
    Fresh();
    StepRecord first;
    ASSERT_TRUE(OpenStory(TAVOLIN_SOURCE_DIR "/examples/demo/demo.tvs", &first));
    EXPECT_TRUE(first.redraw);
    EXPECT_EQ(first.cursor, CursorBlinks) << "the first page waits with its cursor";
    EXPECT_TRUE(first.newPage);
    EXPECT_EQ(first.pageIndex, 1);
    EXPECT_NE(first.pageText.find("Tavolin"), std::string::npos) << first.pageText;
    EXPECT_EQ(first.stop, StopWait);
    EXPECT_TRUE(first.problems.empty());

    StepRecord wait;
    ReadOn(&wait); // the rest of the first page: no new page
    EXPECT_FALSE(wait.newPage);
    EXPECT_EQ(wait.stop, StopPageEnd);
    EXPECT_NE(wait.pageText.find("Space shows the picture"), std::string::npos) << wait.pageText;

    StepRecord blink;
    BlinkTick(&blink);
    EXPECT_TRUE(blink.redraw);
    EXPECT_EQ(blink.cursor, CursorUnchanged);
    EXPECT_TRUE(blink.pageText.empty());

    StepRecord picture;
    Action(&picture); // the picture alone: the cursor stops
    EXPECT_EQ(picture.cursor, CursorStill);
    EXPECT_EQ(es.pictureView, 1);
    EXPECT_FALSE(SaveLoadAllowed());
}

TEST(PlayerInterface, ChoicesComeWithTheirTextsAndTakingOneBeginsItsPage)
{
    Fresh();
    StepRecord step;
    ASSERT_TRUE(OpenStory(TAVOLIN_SOURCE_DIR "/examples/demo/demo.tvs", &step));
    ASSERT_TRUE(StepToMenu(&step));
    ASSERT_EQ(step.choices.size(), static_cast<size_t>(es.choiceCount));
    ASSERT_GE(step.choices.size(), 2u);
    EXPECT_EQ(step.choices[0], "Down to the sea / 海へ");
    EXPECT_EQ(step.choices[1], "Up the hill / 丘の上へ");

    StepRecord mark;
    ReadOn(&mark); // in a menu, Down and Up move the mark
    EXPECT_EQ(es.selectedChoice, 1);
    EXPECT_EQ(mark.choices, step.choices) << "the menu is still up";
    StepBack(&mark);
    EXPECT_EQ(es.selectedChoice, 0);
    int pages = es.historyLength;
    StepRecord chosen;
    Action(&chosen);
    EXPECT_TRUE(chosen.newPage);
    EXPECT_EQ(es.historyLength, pages + 1);
    EXPECT_TRUE(chosen.choices.empty());
    EXPECT_NE(chosen.pageText.find("The sea is calm"), std::string::npos) << chosen.pageText;
}

TEST(PlayerInterface, SaveAndLoadGoToTheGivenPath)
{
    std::string folder = MakeTempFolder();
    CopyDemoStory(folder);
    std::string save = folder + "elsewhere.sav";
    Fresh();
    StepRecord step;
    ASSERT_TRUE(OpenStory(folder + "demo.tvs", &step));
    ReadOn(&step); // the first page's end
    ASSERT_TRUE(SaveLoadAllowed());
    ASSERT_TRUE(SaveTo(save, &step)) << (step.problems.empty() ? "" : step.problems[0].reason);
    EXPECT_FALSE(std::filesystem::exists(folder + "demo.sav")) << "the story's own save is left alone";
    std::vector<uint8_t> saved = Frame();
    int savedPos = es.scriptPos;
    for (int i = 0; i < 3; ++i) ReadOn(&step);
    ASSERT_NE(es.scriptPos, savedPos);

    StepRecord load;
    ASSERT_TRUE(LoadFrom(save, &load));
    EXPECT_TRUE(load.redraw);
    EXPECT_EQ(es.scriptPos, savedPos);
    EXPECT_EQ(Frame(), saved);

    StepRecord missing;
    EXPECT_FALSE(LoadFrom(folder + "none.sav", &missing));
    ASSERT_FALSE(missing.problems.empty());
    EXPECT_EQ(missing.problems[0].caption, u"No Save Data.");
    EXPECT_EQ(es.scriptPos, savedPos) << "a failed load keeps the place";
    RemoveFolder(folder);
}

TEST(PlayerInterface, AStoryHeldInMemoryOpensAsItsFolderDoes)
{
    Fresh();
    StepRecord fromFolder;
    ASSERT_TRUE(OpenStory(TAVOLIN_SOURCE_DIR "/examples/demo/demo.tvs", &fromFolder));
    ReadOn(&fromFolder);
    std::vector<uint8_t> expected = Frame();

    std::vector<StoryFile> files;
    for (const auto& entry : std::filesystem::directory_iterator(TAVOLIN_SOURCE_DIR "/examples/demo"))
        if (entry.is_regular_file()) files.push_back({entry.path().filename().string(), ReadBytes(entry.path().string())});
    Fresh();
    StepRecord fromMemory;
    std::string folder;
    ASSERT_TRUE(OpenStoryFiles(files, "demo.tvs", &folder, &fromMemory));
    ReadOn(&fromMemory);
    EXPECT_EQ(Frame(), expected);
    EXPECT_EQ(fromMemory.pageText, fromFolder.pageText);
    RemoveFolder(folder);

    // Names that would leave the story's own folder are refused before anything is written.
    for (const char* name : {"../demo.tvs", "/tmp/x", "", "..", "a/b"}) {
        Fresh();
        StepRecord refused;
        std::string none;
        std::vector<StoryFile> bad = files;
        bad.push_back({name, "x"});
        EXPECT_FALSE(OpenStoryFiles(bad, "demo.tvs", &none, &refused)) << name;
        EXPECT_TRUE(none.empty()) << name;
        ASSERT_FALSE(refused.problems.empty()) << name;
    }
}

} // namespace
