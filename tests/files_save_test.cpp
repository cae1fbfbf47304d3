// The save file: its records, their order and formats, round trips, damaged files and
// a save that fails or is killed halfway.
#include <gtest/gtest.h>

#include "tests/test_support.h"

#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "state/engine_state.h"
#include "platform/codepage.h"
#include "platform/window.h"
#include "scenario/save_file.h"
#include "scenario/story_fingerprint.h"
#include "tests/shown_calls.h"

namespace {

std::u16string FromLittleEndian(const std::string& bytes)
{
    std::u16string units;
    for (size_t i = 0; i + 1 < bytes.size(); i += 2)
        units.push_back(static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                              (static_cast<unsigned char>(bytes[i + 1]) << 8)));
    return units;
}

std::string ToLittleEndian(const std::u16string& units)
{
    std::string bytes;
    for (char16_t u : units) {
        bytes.push_back(static_cast<char>(u & 0xFF));
        bytes.push_back(static_cast<char>(u >> 8));
    }
    return bytes;
}

void SetLabel(char16_t* label, const char16_t* text)
{
    for (int i = 0; i < 3; ++i) label[i] = text[i];
    label[3] = 0;
}

// The state that a fresh start of a short script leaves, with two recorded pages.
const char ScriptText[] = "first page\r\n%n\r\nsecond page\r\n%w\r\nmore\r\n%n\r\n";

class SaveFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        InitEngineState();
        ClearShownMessages();
        char pattern[] = "/tmp/tavolin_save_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
        path = dir + "/story.sav";
        std::u16string wide = Utf8ToUtf16(path);
        std::memcpy(es.savePath, wide.c_str(), (wide.size() + 1) * sizeof(char16_t));
        SetTestScript(std::string(ScriptText, sizeof ScriptText - 1));
        for (int i = 0; i < ChoiceSlots; ++i) {
            SetLabel(es.choiceLabel[i], u"   ");
            SetLabel(es.variableLabel[i], u"   ");
        }
        es.historyLength = 2;
        es.historyPos[1] = 0;
        es.historyPos[2] = 16;
        es.historyFont[1] = 12;
        es.historyFont[2] = 12;
        for (int* window : es.historyWindow) { // every page began in the whole screen
            window[2] = 240;
            window[3] = 320;
        }
        es.scriptPos = 33;
        es.textWindowWidth = 240;
        es.textWindowHeight = 320;
        es.lastStopCode = 1;
    }
    void TearDown() override
    {
        std::filesystem::remove_all(dir);
        InitEngineState();
    }
    std::u16string SavedText() { return FromLittleEndian(ReadBytes(path)); }
    void WriteSave(const std::u16string& text) { WriteBytes(path, ToLittleEndian(text)); }
    std::vector<std::string> FolderNames()
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(dir)) names.push_back(entry.path().filename());
        std::sort(names.begin(), names.end());
        return names;
    }

    std::string dir;
    std::string path;
};

TEST_F(SaveFile, WritesEveryRecordInOrderWithoutByteOrderMark)
{
    ASSERT_TRUE(SaveProgressShown());
    std::string bytes = ReadBytes(path);
    ASSERT_GE(bytes.size(), 2u);
    EXPECT_EQ(bytes[0], 'p');
    EXPECT_EQ(bytes[1], '\0');
    std::u16string expected = u"p:00000033%g:00,0,0%";
    for (char16_t i = u'0'; i <= u'9'; ++i) expected += std::u16string(u"s:0") + i + u",   ,%";
    for (char16_t i = u'0'; i <= u'9'; ++i) expected += std::u16string(u"v:0") + i + u",   %";
    expected += u"t:01%m:0002%a:0%d:000,000,240,320%";
    expected += u"c:808080,ffffff,ffffff,000000,000000,ffffff,2233,3,0,0,3%";
    expected += u"k:0000,00000000,00%k:0001,00000000,12%k:0002,00000016,12%";
    // Then the player's own record naming the story, which older readers skip.
    char story[32];
    std::snprintf(story, sizeof story, "n:%016llx%%", static_cast<unsigned long long>(StoryFingerprint(es.script, es.scriptLength)));
    expected += Utf8ToUtf16(story) + u"*%";
    EXPECT_EQ(SavedText(), expected);
    EXPECT_TRUE(ShownMessages().empty());
}

TEST_F(SaveFile, RoundTripRestoresTheState)
{
    es.currentGraphicSet = 42;
    es.displayMode = 2;
    es.recordPending = 1;
    es.lastStopCode = 4;
    es.textWindowX = 8;
    es.textWindowY = 16;
    es.textWindowWidth = 224;
    es.textWindowHeight = 96;
    std::u16string text = u"Go to the  river \u00e9";
    std::memcpy(es.choiceText[3], text.c_str(), (text.size() + 1) * 2);
    SetLabel(es.choiceLabel[3], u"riv");
    SetLabel(es.variableLabel[9], u"v9x");
    es.dimLow = {128, 128, 128};
    es.dimHigh = {255, 0, 17};
    es.pageBackground = {34, 51, 250};
    es.textColour = {15, 16, 200};
    es.greyDimMap[0] = 0;
    es.greyDimMap[3] = 1;
    es.greyText = 2;
    es.historyFont[2] = 24;
    ASSERT_TRUE(SaveProgressShown());

    // Overwrite what the file holds, then load it back.
    es.currentGraphicSet = 0;
    es.displayMode = 0;
    es.recordPending = 0;
    es.lastStopCode = 0;
    es.textWindowX = es.textWindowY = es.textWindowWidth = es.textWindowHeight = 0;
    es.choiceText[3][0] = 0;
    SetLabel(es.choiceLabel[3], u"   ");
    SetLabel(es.variableLabel[9], u"   ");
    es.dimLow = es.dimHigh = es.pageBackground = es.textColour = {0, 0, 0};
    es.greyDimMap[0] = es.greyDimMap[3] = es.greyText = 3;
    es.historyLength = 0;
    es.historyPos[2] = 0;
    es.historyFont[2] = 0;
    es.savedPos = 0;
    ASSERT_TRUE(LoadProgressShown());

    EXPECT_EQ(es.savedPos, 33);
    EXPECT_EQ(es.currentGraphicSet, 42);
    EXPECT_EQ(es.displayMode, 2);
    EXPECT_EQ(es.lastStopCode, 4);
    EXPECT_EQ(es.textWindowX, 8);
    EXPECT_EQ(es.textWindowY, 16);
    EXPECT_EQ(es.textWindowWidth, 224);
    EXPECT_EQ(es.textWindowHeight, 96);
    EXPECT_EQ(std::u16string(es.choiceText[3]), text);
    EXPECT_EQ(std::u16string(es.choiceLabel[3]), u"riv");
    EXPECT_EQ(std::u16string(es.variableLabel[9]), u"v9x");
    EXPECT_EQ(std::u16string(es.choiceLabel[0]), u"   ");
    // Colours come back as 17 times their first hex digit.
    EXPECT_EQ(es.dimLow.r, 136);
    EXPECT_EQ(es.dimHigh.r, 255);
    EXPECT_EQ(es.dimHigh.g, 0);
    EXPECT_EQ(es.dimHigh.b, 17);
    EXPECT_EQ(es.pageBackground.r, 34);
    EXPECT_EQ(es.pageBackground.g, 51);
    EXPECT_EQ(es.pageBackground.b, 255);
    EXPECT_EQ(es.textColour.r, 0);
    EXPECT_EQ(es.textColour.g, 17);
    EXPECT_EQ(es.textColour.b, 204);
    EXPECT_EQ(es.greyDimMap[0], 0);
    EXPECT_EQ(es.greyDimMap[3], 1);
    EXPECT_EQ(es.greyText, 2);
    EXPECT_EQ(es.historyLength, 2);
    EXPECT_EQ(es.historyPos[2], 16);
    EXPECT_EQ(es.historyFont[2], 24);
    // The page was rebuilt by re-running the newest page up to the saved position.
    EXPECT_EQ(es.scriptPos, 33);
    EXPECT_EQ(es.fontHeight, 24);
}

TEST_F(SaveFile, MissingSaveShowsNoSaveDataAndChangesNothing)
{
    es.currentGraphicSet = 7;
    es.clearPending = 0;
    EXPECT_FALSE(LoadProgressShown());
    ASSERT_EQ(ShownMessages().size(), 1u);
    EXPECT_EQ(ShownMessages()[0].caption, "No Save Data.");
    EXPECT_EQ(ShownMessages()[0].text, path);
    EXPECT_EQ(es.currentGraphicSet, 7);
    EXPECT_EQ(es.clearPending, 0);
    EXPECT_EQ(es.savedPos, 0);
}

// Records in any order; records of kinds this player does not know are skipped whole, and
// a "%" inside a choice text ends its record.
TEST_F(SaveFile, UnknownRecordsAreSkipped)
{
    ASSERT_TRUE(SaveProgressShown());
    std::u16string saved = SavedText();
    size_t end = saved.find(u"*%");
    WriteSave(u"x:123%" + saved.substr(0, end) + u"s:05,ok!,50%off%" + saved.substr(end));
    es.savedPos = 5;
    ASSERT_TRUE(LoadProgressShown());
    EXPECT_EQ(es.savedPos, 33);
    EXPECT_EQ(es.historyLength, 2);
    EXPECT_EQ(es.historyPos[2], 16);
    EXPECT_EQ(std::u16string(es.choiceText[5]), u"50");
    EXPECT_EQ(std::u16string(es.choiceLabel[5]), u"ok!");
}

// A save that is damaged, cut short or written for another story is read and checked whole
// before anything changes: the reader's place stays, and one box says why.
TEST_F(SaveFile, AnUnusableSaveKeepsThePlaceAndSaysWhy)
{
    ASSERT_TRUE(SaveProgressShown());
    const std::u16string good = SavedText();
    const size_t kRecords = good.find(u"k:0000");
    const size_t story = good.find(u"n:");
    std::u16string otherStory = good;
    otherStory.replace(story + 2, 16, good[story + 2] == u'0' ? u"1111111111111111" : u"0000000000000000");
    std::u16string withoutName = good.substr(0, story) + u"*%";
    std::u16string otherPlace = withoutName;
    otherPlace.replace(2, 8, u"00000008"); // inside "first page": no stop of this script
    const std::u16string longRecord = u"s:01,lng," + std::u16string(2000, u'x') + u"%";
    const struct {
        const char* what;
        std::string bytes;
        bool foreign;
    } cases[] = {
        {"empty", "", false},
        {"cut inside a record", ToLittleEndian(good.substr(0, kRecords + 9)), false},
        {"cut after a record", ToLittleEndian(good.substr(0, kRecords)), false},
        {"an odd last byte", ToLittleEndian(good) + "x", false},
        {"something after the end", ToLittleEndian(good + u"s:03,abc,after end%"), false},
        {"a record that does not fit", ToLittleEndian(u"p:99999999%" + good.substr(11)), false},
        {"a graphic set out of range", ToLittleEndian(u"g:ab,1,0%" + good), false},
        {"a record too long to hold", ToLittleEndian(longRecord + good), false},
        {"no k record for a page", ToLittleEndian(good.substr(0, kRecords + 19) + good.substr(kRecords + 38)), false},
        {"no colours", ToLittleEndian(good.substr(0, good.find(u"c:")) + good.substr(kRecords)), false},
        {"another story's name", ToLittleEndian(otherStory), true},
        {"another story's place, unnamed", ToLittleEndian(otherPlace), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WriteBytes(path, c.bytes);
        ClearShownMessages();
        es.savedPos = 5;
        es.currentGraphicSet = 3;
        es.historyLength = 2;
        es.clearPending = 0;
        es.choiceText[3][0] = 0;
        EXPECT_FALSE(LoadProgressShown());
        ASSERT_EQ(ShownMessages().size(), 1u);
        EXPECT_EQ(ShownMessages()[0].caption, "Load");
        EXPECT_EQ(ShownMessages()[0].text,
                  c.foreign ? "This save file belongs to another story." : "This save file is damaged.");
        EXPECT_EQ(es.savedPos, 5);
        EXPECT_EQ(es.currentGraphicSet, 3);
        EXPECT_EQ(es.historyLength, 2);
        EXPECT_EQ(es.clearPending, 0);
        EXPECT_EQ(es.choiceText[3][0], 0);
    }
    // Without its name, a save of this story loads as saves always did.
    WriteSave(withoutName);
    ClearShownMessages();
    EXPECT_TRUE(LoadProgressShown());
    EXPECT_TRUE(ShownMessages().empty());
    EXPECT_EQ(es.savedPos, 33);
}

TEST_F(SaveFile, FailedCreateKeepsTheOldSave)
{
    WriteBytes(path, "old save");
    // No file can be opened while the limit stands at the lowest free descriptor.
    int lowest = dup(0);
    close(lowest);
    rlimit old;
    getrlimit(RLIMIT_NOFILE, &old);
    rlimit none = {rlim_t(lowest), old.rlim_max};
    setrlimit(RLIMIT_NOFILE, &none);
    bool saved = SaveProgressShown();
    setrlimit(RLIMIT_NOFILE, &old);
    EXPECT_FALSE(saved);
    EXPECT_EQ(ReadBytes(path), "old save");
    ASSERT_EQ(ShownMessages().size(), 1u);
    EXPECT_EQ(ShownMessages()[0].caption, "Error");
    EXPECT_EQ(ShownMessages()[0].text, "File Save error\n" + path);
}

// A disk that fills up, and a process killed in the middle of writing, both leave the
// previous save as it was. The child gets a file size limit far below the new save.
TEST_F(SaveFile, FullDiskOrKillDuringSaveKeepsTheOldSave)
{
    es.historyLength = 1999;
    WriteBytes(path, "old save");
    for (bool killed : {false, true}) {
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            rlimit none = {0, 0};
            setrlimit(RLIMIT_CORE, &none);
            rlimit small = {4096, 4096};
            setrlimit(RLIMIT_FSIZE, &small);
            signal(SIGXFSZ, killed ? SIG_DFL : SIG_IGN);
            _exit(SaveProgressShown() ? 0 : 3);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        if (killed) {
            EXPECT_TRUE(WIFSIGNALED(status));
        } else {
            ASSERT_TRUE(WIFEXITED(status));
            EXPECT_EQ(WEXITSTATUS(status), 3);
            EXPECT_EQ(FolderNames(), std::vector<std::string>{"story.sav"}) << "no temporary file is left";
        }
        EXPECT_EQ(ReadBytes(path), "old save");
    }
    // The killed writer's own temporary file stays (nobody was left to remove it, and no
    // other writer may take a temporary file that could be another player's).
    std::vector<std::string> afterKill = FolderNames();
    // The next save goes through and replaces the old one whole, leaving nothing new.
    ASSERT_TRUE(SaveProgressShown());
    std::u16string saved = SavedText();
    EXPECT_EQ(saved.substr(0, 11), u"p:00000033%");
    EXPECT_NE(saved.find(u"k:1999,00000000,00%n:"), std::u16string::npos);
    EXPECT_EQ(saved.substr(saved.size() - 2), u"*%");
    EXPECT_EQ(FolderNames(), afterKill);
}

} // namespace
