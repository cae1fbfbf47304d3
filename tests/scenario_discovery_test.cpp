// Finding the scenario files of the program directory and choosing one.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/window.h"
#include "scenario/discovery.h"
#include "scenario_folder.h"
#include "tests/shown_calls.h"

// Record of the fake chooser's last call and the index it returns. SetUp resets all three, so each
// test starts with no calls and an answer of 0.
static std::vector<std::u16string> offered;
static int chooserCalls = 0;
static int chooserAnswer = 0;

// Stands in for the selection dialog. It counts the call, keeps the names it was offered and
// returns chooserAnswer as the chosen index.
static int FakeChooser(const std::vector<std::u16string>& names)
{
    ++chooserCalls;
    offered = names;
    return chooserAnswer;
}

class FindScenariosTest : public ::testing::Test {
protected:
    ScenarioFolder folder;

    // Points the scenario argument at this fixture's own empty temporary folder, so a test sees
    // only the files it writes there.
    void SetUp() override
    {
        InitEngineState();
        ClearShownMessages();
        offered.clear();
        chooserCalls = 0;
        chooserAnswer = 0;
        SetScenarioArgument(folder.path);
    }
    // Clears the argument so that no later test scans a folder that is removed along with this
    // fixture.
    void TearDown() override
    {
        SetScenarioArgument("");
    }
    // Asserts that exactly one message box was shown, with this text and this caption.
    void ExpectOneMessage(const std::string& text, const std::string& caption)
    {
        ASSERT_EQ(ShownMessages().size(), 1u);
        EXPECT_EQ(ShownMessages()[0].text, text);
        EXPECT_EQ(ShownMessages()[0].caption, caption);
    }
};

TEST_F(FindScenariosTest, OneNameIsTakenWithoutTheChooser)
{
    // Only names ending in .tvs or .tvc, in any letter case, count. story.tvs.bak, story.tv and a
    // bare tvs do not, so each case holds exactly one name. A .tvc name sets isCompiled to 1.
    struct Case { std::vector<const char*> files; const char* chosen; int compiled; } cases[] = {
        {{"story.tvs", "tavolin", "readme.txt", "bg.bmp"}, "story.tvs", 0},
        {{"STORY.TVS", "story.tvs.bak", "story.tv"}, "STORY.TVS", 0},
        {{"Story.TVC"}, "Story.TVC", 1},
        {{"物語.Tvs", "tvs"}, "物語.Tvs", 0},
    };
    for (const Case& c : cases) {
        // Each case gets its own folder and a fresh engine state, replacing the fixture's
        // argument.
        ScenarioFolder story;
        for (const char* name : c.files) story.Write(name, "");
        InitEngineState();
        SetScenarioArgument(story.path);
        ASSERT_EQ(FindScenariosShown(FakeChooser), 1) << c.chosen;
        EXPECT_EQ(Utf8(es.scenarioName), c.chosen);
        EXPECT_EQ(es.isCompiled, c.compiled) << c.chosen;
        EXPECT_EQ(Utf8(es.programDir), story.path);
        // After a successful search foundNames is null in every case.
        EXPECT_EQ(es.foundNames, nullptr);
    }
    // Checked after all the cases: when there is only one name, the chooser is never called.
    EXPECT_EQ(chooserCalls, 0);
    EXPECT_TRUE(ShownMessages().empty());
}

TEST_F(FindScenariosTest, SeveralNamesGoToTheChooserInByteOrder)
{
    for (const char* name : {"story.tvs", "story.tvc", "Another.TVS", "notes.txt"}) folder.Write(name, "");
    folder.MakeFolder("old.tvs"); // entries are not told apart by kind
    // Byte order puts the capital A of Another.TVS before every lower-case name. The folder
    // old.tvs is offered alongside the files.
    std::vector<std::u16string> expected = {u"Another.TVS", u"old.tvs", u"story.tvc", u"story.tvs"};
    // The answer indexes the offered list, so 2 picks story.tvc, which is compiled.
    struct Case { int answer; const char* chosen; int compiled; } cases[] = {
        {0, "Another.TVS", 0}, {2, "story.tvc", 1}, {3, "story.tvs", 0}};
    for (const Case& c : cases) {
        InitEngineState();
        chooserAnswer = c.answer;
        ASSERT_EQ(FindScenariosShown(FakeChooser), 1);
        EXPECT_EQ(offered, expected);
        EXPECT_EQ(Utf8(es.scenarioName), c.chosen);
        EXPECT_EQ(es.isCompiled, c.compiled);
        EXPECT_EQ(es.foundNames, nullptr);
    }
    EXPECT_TRUE(ShownMessages().empty());
}

TEST_F(FindScenariosTest, CancellingTheChooserSaysError)
{
    folder.Write("a.tvs", "");
    folder.Write("b.tvs", "");
    // With two names both -1 and 2 fail, since 2 is one past the last index.
    for (int answer : {-1, 2}) {
        InitEngineState();
        ClearShownMessages();
        chooserAnswer = answer;
        EXPECT_EQ(FindScenariosShown(FakeChooser), 0);
        ExpectOneMessage("No scenario file exists", "Error");
        EXPECT_EQ(es.scenarioName[0], 0);
        EXPECT_EQ(es.foundNames, nullptr);
    }
    InitEngineState();
    ClearShownMessages();
    EXPECT_EQ(FindScenariosShown(nullptr), 0); // nobody to choose: nothing is chosen
    ExpectOneMessage("No scenario file exists", "Error");
}

// None of these names ends in .tvs or .tvc, so the search fails before the chooser is ever called.
TEST_F(FindScenariosTest, NothingListedSaysErro)
{
    for (const char* name : {"story.tvs.bak", "story.tv", "tvs", "readme.txt"}) folder.Write(name, "");
    EXPECT_EQ(FindScenariosShown(FakeChooser), 0);
    ExpectOneMessage("No scenario file exists", "Erro");
    EXPECT_EQ(chooserCalls, 0);
    EXPECT_EQ(es.foundNames, nullptr);
}

TEST_F(FindScenariosTest, AtMost255NamesAreOffered)
{
    // All 300 names have the same length, so byte order is numeric order. Only 255 reach the
    // chooser, and answer 254, the last of them, picks s1254.tvs.
    for (int i = 0; i < 300; ++i) folder.Write("s" + std::to_string(1000 + i) + ".tvs", "");
    chooserAnswer = 254;
    ASSERT_EQ(FindScenariosShown(FakeChooser), 1);
    ASSERT_EQ(offered.size(), 255u);
    EXPECT_EQ(offered.front(), u"s1000.tvs");
    EXPECT_EQ(Utf8(es.scenarioName), "s1254.tvs");
}

TEST_F(FindScenariosTest, AScenarioFileOnTheCommandLineIsChosenDirectly)
{
    folder.Write("a.tvs", "");
    folder.Write("Story.TVC", "");
    // With a file named on the command line the chooser is skipped even though a.tvs is also
    // there. programDir is the argument up to and including its last separator.
    SetScenarioArgument(folder.path + "Story.TVC");
    ASSERT_EQ(FindScenariosShown(FakeChooser), 1);
    EXPECT_EQ(chooserCalls, 0);
    EXPECT_EQ(Utf8(es.programDir), folder.path);
    EXPECT_EQ(Utf8(es.scenarioName), "Story.TVC");
    EXPECT_EQ(es.isCompiled, 1);

    InitEngineState();
    SetScenarioArgument("story.tvs"); // no folder: the current one
    ASSERT_EQ(FindScenariosShown(FakeChooser), 1);
    // With no folder in the argument, programDir becomes ./.
    EXPECT_EQ(Utf8(es.programDir), "./");
    EXPECT_EQ(Utf8(es.scenarioName), "story.tvs");
    EXPECT_EQ(es.isCompiled, 0);
    EXPECT_TRUE(ShownMessages().empty());
}

TEST_F(FindScenariosTest, TheFolderArgument)
{
    folder.Write("only.tvs", "");
    // This is the folder path without its trailing /. programDir comes back with the / added.
    std::string withoutSeparator = folder.path.substr(0, folder.path.size() - 1);
    SetScenarioArgument(withoutSeparator);
    ASSERT_EQ(FindScenariosShown(FakeChooser), 1);
    EXPECT_EQ(Utf8(es.programDir), folder.path);

    // A folder that cannot be read gives 0, and the box that there is no story.
    InitEngineState();
    SetScenarioArgument(folder.path + "missing/");
    EXPECT_EQ(FindScenariosShown(FakeChooser), 0);
    ExpectOneMessage("No scenario file exists", "Erro");
    ClearShownMessages();

    // No argument: the folder of the running executable.
    InitEngineState();
    SetScenarioArgument("");
    // The return value is not checked, since the executable's folder may hold any number of
    // scenarios; only programDir is checked.
    FindScenariosShown(FakeChooser);
    EXPECT_EQ(Utf8(es.programDir), ExecutableFolder());
}
