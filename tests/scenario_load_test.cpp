// Loading a text scenario: config, script, graphic list, messages and the save path.
#include <gtest/gtest.h>

#include <string>

#include "platform/window.h"
#include "scenario/text_scenario.h"
#include "scenario_folder.h"
#include "tests/shown_calls.h"

// A story folder with story.tvs; the test writes the config and the other files.
class LoadScenarioTest : public ::testing::Test {
protected:
    ScenarioFolder folder;

    // Sets a 240 by 320 surface, this fixture's folder as programDir and story.tvs as the scenario
    // name. Cases that need a fresh start repeat these steps by hand.
    void SetUp() override
    {
        InitEngineState();
        ClearShownMessages();
        es.surfaceWidth = 240;
        es.surfaceHeight = 320;
        folder.UseAsProgramDir();
        SetName(u"story.tvs");
    }
    // Copies the name into es.scenarioName with its terminator and sets isCompiled to 0, marking a
    // text scenario.
    void SetName(const char16_t* name)
    {
        std::u16string text = name;
        text.copy(es.scenarioName, text.size());
        es.scenarioName[text.size()] = 0;
        es.isCompiled = 0;
    }
    // The config lines, in order, are the script file, the graphic list file, the display size and
    // a fourth line. The script written is 10 bytes and ends in a %w line.
    void WriteStory(const std::string& size = "240,320", const std::string& list = "*\r\n")
    {
        folder.Write("story.tvs", "script.txt\r\ngraphic.txt\r\n" + size + "\r\nA\r\n");
        folder.Write("script.txt", "line\r\n%w\r\n");
        folder.Write("graphic.txt", list);
    }
    std::string Dir() const { return folder.path; }
    void ExpectOneMessage(const std::string& text, const std::string& caption)
    {
        ASSERT_EQ(ShownMessages().size(), 1u);
        EXPECT_EQ(ShownMessages()[0].text, text);
        EXPECT_EQ(ShownMessages()[0].caption, caption);
    }
};

TEST_F(LoadScenarioTest, LoadsConfigScriptAndGraphicList)
{
    WriteStory("240,320", "// pictures\r\n#00 bg.bmp,0,16\r\n#01 chara.bmp,10,20,3\r\n%00 1 0\r\n*\r\n#02 after.bmp,1,1\r\n");
    // Slot 5 is filled before loading to show that loading clears the tables. The list holds a
    // comment line, a picture with key 3, a set, and a picture after the * that must not be read.
    es.pictureName[5][0] = u'x';
    es.pictureTransparent[5] = 1;
    ASSERT_TRUE(LoadScenarioShown());
    EXPECT_TRUE(ShownMessages().empty());
    // 10 is the byte length of line CR LF %w CR LF, loaded exactly as written.
    ASSERT_EQ(es.scriptLength, 10);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(es.script), 10), "line\r\n%w\r\n");
    EXPECT_EQ(es.scenarioWidth, 240);
    EXPECT_EQ(es.scenarioHeight, 320);
    EXPECT_EQ(es.configLevel, 170);
    EXPECT_EQ(std::u16string(es.pictureName[0]), u"bg.bmp");
    EXPECT_EQ(es.pictureY[0], 16);
    EXPECT_EQ(es.pictureTransparent[1], 1);
    EXPECT_EQ(es.pictureKeyIndex[1], 3);
    EXPECT_EQ(es.pictureKeyIndex[0], 255);
    EXPECT_EQ(es.graphicSet[0][0], 1);
    EXPECT_EQ(es.graphicSet[0][1], 0);
    EXPECT_EQ(es.graphicSet[0][2], -1);
    EXPECT_EQ(es.graphicSet[1][0], -1);
    EXPECT_EQ(es.pictureName[2][0], 0); // after the "*"
    EXPECT_EQ(es.pictureName[5][0], 0); // tables start afresh
    EXPECT_EQ(es.pictureTransparent[5], 0);
    // The save path is programDir plus the scenario name, with its extension changed to .sav.
    EXPECT_EQ(Utf8(es.savePath), Dir() + "story.sav");
}

TEST_F(LoadScenarioTest, EmptyLinesAreSkippedEverywhere)
{
    // Empty lines before and between the config lines do not count. 096;128 is read despite its
    // semicolon and leading zero, and the line after the fourth is not read.
    folder.Write("story.tvs", "\r\n\r\nscript.txt\r\n\r\ngraphic.txt\r\n\r\n096;128\r\n\r\n\r\nf\r\nignored\r\n");
    folder.Write("script.txt", "x");
    // The list ends at a * that has no CR LF after it.
    folder.Write("graphic.txt", "\r\n\r\n#07 a.bmp,1,2\r\n\r\n%03 7\r\n\r\n*");
    ASSERT_TRUE(LoadScenarioShown());
    EXPECT_EQ(es.scenarioWidth, 96);
    EXPECT_EQ(es.scenarioHeight, 128);
    EXPECT_EQ(es.configLevel, 255);
    EXPECT_EQ(std::u16string(es.pictureName[7]), u"a.bmp");
    EXPECT_EQ(es.graphicSet[3][0], 7);
}

TEST_F(LoadScenarioTest, DisplaySizeAndTheWarning)
{
    // A warning is shown when the scenario is wider or taller than the 240 by 320 surface, as with
    // 240,400 and 241x100, and loading still succeeds. 000,999 is asserted to show no warning, and
    // a third value after the size is ignored.
    struct Case { const char* line; int width, height; const char* warning; } cases[] = {
        {"240,320", 240, 320, nullptr},
        {"096;128", 96, 128, nullptr},
        {"240,400", 240, 400,
         "Scenario display area is larger than this machine.\n\n  scenario : 240 x 400\n  machine : 240 x 320"},
        {"241x100", 241, 100,
         "Scenario display area is larger than this machine.\n\n  scenario : 241 x 100\n  machine : 240 x 320"},
        {"000,999", 0, 999, nullptr},
        {"240,320,extra", 240, 320, nullptr},
    };
    for (const Case& c : cases) {
        SetUp(); // a fresh start for each case
        WriteStory(c.line);
        ASSERT_TRUE(LoadScenarioShown()) << c.line;
        EXPECT_EQ(es.scenarioWidth, c.width) << c.line;
        EXPECT_EQ(es.scenarioHeight, c.height) << c.line;
        if (c.warning) {
            ExpectOneMessage(c.warning, "Warning");
            EXPECT_EQ(Utf8(es.savePath), Dir() + "story.sav") << "loading goes on";
        } else {
            EXPECT_TRUE(ShownMessages().empty()) << c.line;
        }
    }
}

TEST_F(LoadScenarioTest, ShortConfigsAreRefused)
{
    // All four configs are refused. Three of them lack lines; the second has all four lines but a
    // height of 32.
    const char* configs[] = {
        "script.txt\r\ngraphic.txt\r\n240,320\r\n",
        "script.txt\r\ngraphic.txt\r\n240,32\r\nA\r\n",
        "script.txt\r\n",
        "",
    };
    // Each round rebuilds the state SetUp makes and writes a loadable story, then replaces
    // story.tvs with the short config.
    for (const char* config : configs) {
        InitEngineState();
        ClearShownMessages();
        es.surfaceWidth = 240;
        es.surfaceHeight = 320;
        folder.UseAsProgramDir();
        SetName(u"story.tvs");
        WriteStory();
        folder.Write("story.tvs", config);
        EXPECT_FALSE(LoadScenarioShown()) << config;
        // The message text is the full config path, and a refused load leaves no script and no
        // save path.
        ExpectOneMessage(Dir() + "story.tvs", "File irregal (config)");
        EXPECT_EQ(es.script, nullptr);
        EXPECT_EQ(es.savePath[0], 0);
    }
}

TEST_F(LoadScenarioTest, FailureMessagesNameThePathAsWritten)
{
    // Script names that are missing, climb out of story/, are absolute or name a folder fail with
    // File not Open, and no script is loaded. A failing graphic list name fails only after the
    // script has loaded.
    struct Case { const char* config; const char* text; const char* caption; bool scriptLoaded; } cases[] = {
        {nullptr, "story.tvs", "File not Open (config)", false},
        {"missing.txt\r\ngraphic.txt\r\n240,320\r\n0\r\n", "missing.txt", "File not Open", false},
        {"..\\outside.txt\r\ngraphic.txt\r\n240,320\r\n0\r\n", "..\\outside.txt", "File not Open", false},
        {"/etc/hostname\r\ngraphic.txt\r\n240,320\r\n0\r\n", "/etc/hostname", "File not Open", false},
        {"sub\r\ngraphic.txt\r\n240,320\r\n0\r\n", "sub", "File not Open", false},
        {"script.txt\r\nnolist.txt\r\n240,320\r\n0\r\n", "nolist.txt", "File not Open (graphic)", true},
        {"script.txt\r\nSUB\\..\\..\\outside.txt\r\n240,320\r\n0\r\n", "SUB\\..\\..\\outside.txt",
         "File not Open (graphic)", true},
    };
    for (const Case& c : cases) {
        // The story lies in story/; outside.txt beside it is not the story's to open.
        ScenarioFolder outer;
        InitEngineState();
        ClearShownMessages();
        es.surfaceWidth = 240;
        es.surfaceHeight = 320;
        outer.UseAsProgramDir("story/");
        SetName(u"story.tvs");
        outer.Write("outside.txt", "not the story's");
        outer.MakeFolder("story/sub");
        outer.Write("story/script.txt", "x");
        outer.Write("story/graphic.txt", "#00 a.bmp,1,2\r\n%00 0\r\n*\r\n");
        if (c.config) outer.Write("story/story.tvs", c.config);
        EXPECT_FALSE(LoadScenarioShown()) << c.text;
        // The message is programDir followed by the name as written, backslashes and .. included.
        ExpectOneMessage(outer.path + "story/" + c.text, c.caption);
        EXPECT_EQ(es.script != nullptr, c.scriptLoaded) << c.text;
        // Even when the script loaded, a failed load sets no picture, no set and no save path.
        EXPECT_EQ(es.pictureName[0][0], 0) << c.text;
        EXPECT_EQ(es.graphicSet[0][0], -1) << c.text;
        EXPECT_EQ(es.savePath[0], 0) << c.text;
    }
}

TEST_F(LoadScenarioTest, WindowsNamesInTheDeviceCodePage)
{
    // Config and list in CP932: 表紙\台本.txt (表 ends in the byte of "\"), ソ.LST, 背景.BMP.
    folder.Write("story.tvs", "\x95\x5c\x8e\x86\\\x91\xe4\x96\x7b.TXT\r\n\x83\x5c.LST\r\n240,320\r\n0\r\n");
    // On disk the names differ in case from the config (TXT against txt, LST against lst), and use
    // / where the config uses \.
    folder.Write("表紙/台本.txt", "script");
    folder.Write("ソ.lst", "#04 \x94\x77\x8c\x69.BMP,1,2\r\n*\r\n");
    ASSERT_TRUE(LoadScenarioShown());
    EXPECT_TRUE(ShownMessages().empty());
    EXPECT_EQ(std::string(reinterpret_cast<char*>(es.script), es.scriptLength), "script");
    // The picture name is kept as written in the list, converted to UTF-16. No file of that name
    // is needed for loading to succeed.
    EXPECT_EQ(std::u16string(es.pictureName[4]), u"背景.BMP");
}

TEST_F(LoadScenarioTest, GraphicListEndsAtTheEndOfTheFileOrAtAStar)
{
    // Reading stops at the first line starting with *, so ** ends the list too. With no * it runs
    // to the end of the file, and an empty list sets nothing. The last case keeps the picture
    // before the * and drops the set after it.
    struct Case { const char* list; const char16_t* picture0; int set0; } cases[] = {
        {"#00 a.bmp,1,2\r\n%00 0", u"a.bmp", 0},
        {"*\r\n#00 a.bmp,1,2\r\n%00 0\r\n", u"", -1},
        {"**\r\n#00 a.bmp,1,2\r\n", u"", -1},
        {"", u"", -1},
        {"#00 a.bmp,1,2\r\n*\r\n%00 0\r\n", u"a.bmp", -1},
    };
    for (const Case& c : cases) {
        InitEngineState();
        es.surfaceWidth = 240;
        es.surfaceHeight = 320;
        folder.UseAsProgramDir();
        SetName(u"story.tvs");
        WriteStory("240,320", c.list);
        ASSERT_TRUE(LoadScenarioShown()) << c.list;
        EXPECT_EQ(std::u16string(es.pictureName[0]), c.picture0) << c.list;
        EXPECT_EQ(es.graphicSet[0][0], c.set0) << c.list;
    }
}

TEST_F(LoadScenarioTest, OverlongListLinesAreCutAt255Bytes)
{
    // Cut at 255 bytes the first picture line has no comma left; the rest of it is skipped.
    WriteStory("240,320", "#00 " + std::string(300, 'n') + ",1,2\r\n#01 b.bmp,3,4\r\n*\r\n");
    ASSERT_TRUE(LoadScenarioShown());
    // Slot 0 stays empty, while the next line, slot 1, is still read.
    EXPECT_EQ(es.pictureName[0][0], 0);
    EXPECT_EQ(std::u16string(es.pictureName[1]), u"b.bmp");
    EXPECT_EQ(es.pictureX[1], 3);
}

TEST_F(LoadScenarioTest, AnEmptyScriptAndAnUpperCaseScenarioName)
{
    folder.Write("STORY.TVS", "empty.txt\r\ngraphic.txt\r\n240,320\r\n0\r\n");
    folder.Write("empty.txt", "");
    folder.Write("graphic.txt", "*\r\n");
    SetName(u"STORY.TVS");
    ASSERT_TRUE(LoadScenarioShown());
    // An empty script file still gives a non-null buffer of length 0, so a null script means
    // nothing was loaded.
    EXPECT_NE(es.script, nullptr);
    EXPECT_EQ(es.scriptLength, 0);
    // Only the extension is replaced, so STORY.TVS gives STORY.sav.
    EXPECT_EQ(Utf8(es.savePath), Dir() + "STORY.sav");
}

TEST_F(LoadScenarioTest, MalformedFilesStayInsideTheirTables)
{
    // Random lines from the grammar's own characters, CP932 lead bytes and stray CR and LF.
    const char alphabet[] = "#%*,,,  0123456789999abc\\.\r\n\x81\x95\xff";
    // A fixed seed makes every run of this test build the same files.
    unsigned seed = 12345;
    // One linear congruential step. It returns bits 16 to 30 of the new seed, a value from 0 to
    // 32767.
    auto next = [&seed]() { return seed = seed * 1103515245u + 12345u, (seed >> 16) & 0x7fff; };
    for (int round = 0; round < 40; ++round) {
        std::string list, config;
        for (int i = 0; i < 400; ++i) {
            // About one line in four starts with x; the others start with # or %.
            std::string line(1, "#%*x"[next() % 4 == 3 ? 3 : next() % 2]);
            // Every fourth round allows lines of up to 599 bytes, beyond the 255 that ReadFileLine
            // keeps. The other rounds allow up to 29.
            int length = static_cast<int>(next() % (round % 4 == 0 ? 600 : 30));
            for (int k = 0; k < length; ++k) line += alphabet[next() % (sizeof alphabet - 1)];
            if (line[0] != '*') list += line + "\r\n";
        }
        for (int i = 0; i < 4; ++i) config += std::string(next() % 12, alphabet[next() % (sizeof alphabet - 1)]) + "\r\n";
        InitEngineState();
        ClearShownMessages();
        es.surfaceWidth = 240;
        es.surfaceHeight = 320;
        folder.UseAsProgramDir();
        SetName(u"story.tvs");
        WriteStory("240,320", list);
        ASSERT_TRUE(LoadScenarioShown());
        // Whatever the list held, set entries stay within -1 to PictureSlots-1, and names stay
        // shorter than 256 units.
        for (auto& set : es.graphicSet)
            for (int entry : set) EXPECT_TRUE(entry >= -1 && entry < PictureSlots);
        for (auto& name : es.pictureName) EXPECT_LT(std::char_traits<char16_t>::length(name), 256u);
        // Four runs of one random character each, loaded again without checking the result.
        folder.Write("story.tvs", config);
        LoadScenarioShown(); // refused or loaded, never outside a buffer
    }
}
