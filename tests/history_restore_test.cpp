// Giving the screen back: a page run again after Load (in a new player) or on leaving
// LookBack must show exactly the frame play showed, whatever its commands changed after
// its first drawing; and a page looked back at is laid out in the window it had.
#include <filesystem>
#include <functional>

#include "history_fixture.h"
#include "render/page_cursor.h"
#include "platform/codepage.h"
#include "scenario/save_file.h"
#include "tests/shown_calls.h"

using namespace history_test;

namespace {

// A player as a fresh process has it: new state, the story loaded, a save path in a folder
// that outlives the player so that a second one can load what the first saved.
class Restore : public ::testing::Test {
protected:
    void SetUp() override { dir = MakeTempFolder(); }
    void TearDown() override
    {
        RemoveFolder(dir);
        InitEngineState();
    }
    void StartPlayer(const std::vector<std::string>& story, int depth)
    {
        MakePlayer(depth);
        std::u16string path = Utf8ToUtf16(dir + "story.sav");
        std::copy(path.begin(), path.end(), es.savePath);
        LoadStory(story);
    }
    void SaveAndLoadInNewPlayer(const std::vector<std::string>& story, int depth)
    {
        ASSERT_TRUE(SaveProgressShown());
        StartPlayer(story, depth);
        ASSERT_TRUE(LoadProgressShown());
    }
    std::string dir;
};

struct Case {
    const char* what;
    int depth;
    std::vector<std::string> story;
    int steps;
};

// Each page changes, after its first drawing, something the drawing depended on.
const Case changedAfterDrawing[] = {
    {"dim range after plain %g00 under %mg2", 24,
     {"%mg2", "%bc FC8, 000, 3, 0", "%g00", "Plain text", "%w"}, 1},
    {"%bc after %g00", 24, {"%g00", "%bc 4A8, 000, 1, 0", "Line", "%w"}, 1},
    {"%bc after %g00, grey", 2, {"%g00", "%bc 4A8, 000, 1, 0", "Line", "%w"}, 1},
    {"%f20 on the page before", 24, {"Small", "%f20", "%n", "Big page", "%w"}, 2},
    {"text colour changed between two blocks", 24, {"Red", "%fc F00, FFF, 0, 3", "Blue", "%w"}, 1},
    {"window moved after the first block", 24, {"Top", "%d010,060,070,060", "Lower", "%w"}, 1},
    {"grey map changed under %mg0 after %g00", 2, {"%gc 000, FFF, 0011", "%g00", "Text", "%w"}, 1},
    {"display mode changed after text", 24, {"%mg1", "Text", "%mg0", "%w", "More", "%w"}, 2},
    {"variable changed after the jump that read it", 24,
     {"%v0 AAA", "Start", "%n", "%jv0", "%tBBB", "From B", "%w", "%tAAA", "From A", "%v0 BBB", "%w"}, 2},
    // Pages whose runs pass the same place more than once.
    {"a page that comes round to the same wait", 2, {"%tLLL", "Again", "%w", "%jtLLL"}, 3},
    {"steps past the script's end take the cursor away", 24, {"Text", "%w"}, 3},
    {"a %z stop keeps the page it ended", 24, {"%bc 4A8, 000, 1, 0", "%g00", "Text", "%w", "%z", "Never"}, 2},
};

TEST_F(Restore, LookBackAndLoadInANewPlayerGiveBackTheFramePlayShowed)
{
    for (const Case& c : changedAfterDrawing) {
        SCOPED_TRACE(c.what);
        StartPlayer(c.story, c.depth);
        PlaySteps(c.steps);
        std::vector<uint8_t> shown = BaseFrame();
        int pos = es.scriptPos, textY = es.textY, font = es.fontHeight;
        int cursorX = es.cursorX, cursorY = es.cursorY;
        if (es.historyLength >= 1) { // no LookBack after a %z stop
            EnterLookBack();
            LeaveLookBack();
            EXPECT_EQ(es.cursorX, cursorX);
            EXPECT_EQ(es.cursorY, cursorY);
            EXPECT_TRUE(BaseFrame() == shown) << "LookBack";
        }
        SaveAndLoadInNewPlayer(c.story, c.depth);
        EXPECT_EQ(es.scriptPos, pos);
        EXPECT_EQ(es.textY, textY);
        EXPECT_EQ(es.fontHeight, font);
        EXPECT_EQ(es.cursorX, cursorX);
        EXPECT_EQ(es.cursorY, cursorY);
        EXPECT_TRUE(BaseFrame() == shown) << "Load";
    }
}

// A picture shown alone, and the text brought back by the reader at a stop (Space twice):
// the screen is composed there, and the page run again composes it at the same places.
TEST_F(Restore, TextBroughtBackFromThePictureComesBackComposed)
{
    const std::vector<std::string> story = {"%mg2", "%bc FC8, 000, 3, 0", "%g00", "Plain", "%w", "More", "%w"};
    for (int atRun : {1, 2}) {
        SCOPED_TRACE(atRun);
        StartPlayer(story, 24);
        PlaySteps(atRun);
        // The reader's Space twice: the picture alone, then the text back over it.
        es.pictureView = 1;
        CopyPictureToScreen();
        BringTextBack();
        StartCursor(CursorKeepType);
        es.pictureView = 0;
        PlaySteps(2 - atRun);
        std::vector<uint8_t> shown = BaseFrame();
        EnterLookBack();
        LeaveLookBack();
        EXPECT_TRUE(BaseFrame() == shown);
        SaveAndLoadInNewPlayer(story, 24);
        EXPECT_TRUE(BaseFrame() == shown);
    }
}

// The text brought back at a page's first stop, a picture shown alone, shows the glyph the
// stop before it left; LookBack's own glyph must not take its place when the page runs again.
TEST_F(Restore, TheCursorBroughtBackIsTheOnePlayShowed)
{
    const std::vector<std::string> story = {"One", "%n", "%g01", "Two", "%w"};
    StartPlayer(story, 2);
    PlaySteps(2);
    ASSERT_EQ(es.pictureView, 1);
    BringTextBack();
    StartCursor(CursorKeepType);
    es.pictureView = 0;
    ASSERT_EQ(es.cursorType, 2);
    std::vector<uint8_t> shown = BaseFrame();
    EnterLookBack();
    LeaveLookBack();
    EXPECT_EQ(es.cursorType, 2);
    EXPECT_TRUE(BaseFrame() == shown);
    SaveAndLoadInNewPlayer(story, 2);
    EXPECT_EQ(es.cursorType, 2);
    EXPECT_TRUE(BaseFrame() == shown);
}

// The issue's own numbers: plain 255,204,136 when saved, never dimmed after Load.
TEST_F(Restore, APlainPageStaysPlainAfterLoad)
{
    const std::vector<std::string> story = {"%mg2", "%bc FC8, 000, 3, 0", "%g00", "Plain text", "%w"};
    StartPlayer(story, 24);
    PlaySteps(1);
    int r, g, b;
    ReadColour(es.baseBits, SurfaceW, SurfaceH, SurfaceW - 2, SurfaceH - 2, &r, &g, &b);
    ASSERT_EQ(std::vector<int>({r, g, b}), std::vector<int>({255, 204, 136}));
    SaveAndLoadInNewPlayer(story, 24);
    ReadColour(es.baseBits, SurfaceW, SurfaceH, SurfaceW - 2, SurfaceH - 2, &r, &g, &b);
    EXPECT_EQ(std::vector<int>({r, g, b}), std::vector<int>({255, 204, 136}));
}

std::u16string ReadSave(const std::string& path)
{
    std::string bytes = ReadBytes(path);
    std::u16string units;
    for (size_t i = 0; i + 1 < bytes.size(); i += 2)
        units.push_back(static_cast<char16_t>(static_cast<uint8_t>(bytes[i]) | static_cast<uint8_t>(bytes[i + 1]) << 8));
    return units;
}

void WriteSave(const std::string& path, const std::u16string& units)
{
    std::string bytes;
    for (char16_t u : units) {
        bytes.push_back(static_cast<char>(u & 0xFF));
        bytes.push_back(static_cast<char>(u >> 8));
    }
    WriteBytes(path, bytes);
}

// The save with each record that starts with `letter` passed through `edit` (an empty result drops it).
std::u16string EditRecords(const std::u16string& save, char16_t letter,
                           const std::function<std::u16string(std::u16string)>& edit)
{
    std::u16string out;
    for (size_t start = 0; start < save.size();) {
        size_t end = save.find(u'%', start);
        if (end == std::u16string::npos) end = save.size() - 1;
        std::u16string record = save.substr(start, end + 1 - start);
        out += record[0] == letter ? edit(record) : record;
        start = end + 1;
    }
    return out;
}

// A save written before pages kept their start state (no b record), and one whose b record
// is damaged or belongs to another page, load as saves always did: the newest page runs
// with the state as saved, here dimmed with the dim range the c record gives back.
TEST_F(Restore, ASaveWithoutAUsableStartRecordLoadsAsBefore)
{
    const std::vector<std::string> story = {"%mg2", "%bc FC8, 000, 3, 0", "%g00", "Plain text", "%w"};
    const struct {
        const char* what;
        std::function<std::u16string(std::u16string)> edit;
    } saves[] = {
        {"no b record", [](std::u16string) { return std::u16string(); }},
        {"another page's", [](std::u16string r) { return u"b:7" + r.substr(2); }},
        {"cut short", [](std::u16string r) { return r.substr(0, r.size() - 2) + u"%"; }},
        {"a field without digits", [](std::u16string r) { return u"b:0,,1" + r.substr(5); }},
    };
    for (const auto& save : saves) {
        SCOPED_TRACE(save.what);
        StartPlayer(story, 24);
        PlaySteps(1);
        ASSERT_TRUE(SaveProgressShown());
        std::u16string text = ReadSave(dir + "story.sav");
        std::u16string edited = EditRecords(text, u'b', save.edit);
        ASSERT_NE(edited, text);
        WriteSave(dir + "story.sav", edited);
        StartPlayer(story, 24);
        ASSERT_TRUE(LoadProgressShown());
        int r, g, b;
        ReadColour(es.baseBits, SurfaceW, SurfaceH, SurfaceW - 2, SurfaceH - 2, &r, &g, &b);
        EXPECT_EQ(std::vector<int>({r, g, b}), std::vector<int>({254, 230, 199})); // dimmed, as before
        EXPECT_EQ(es.scriptPos, static_cast<int>(Script(story).size()));
    }
}

// Older players skip the b and w records: everything before them is written as it always was.
TEST_F(Restore, TheNewRecordsComeAfterTheOldOnesAndOlderReadersSkipThem)
{
    const std::vector<std::string> story = {"One", "%n", "%d010,040,060,024", "Two", "%n", "Three", "%w"};
    StartPlayer(story, 2);
    PlaySteps(3);
    ASSERT_TRUE(SaveProgressShown());
    std::u16string text = ReadSave(dir + "story.sav");
    std::u16string page3 = Utf8ToUtf16(std::to_string(At(story, "Three")));
    size_t firstNew = text.find(u"%w:");
    ASSERT_NE(firstNew, std::u16string::npos);
    // The last k record, then the new ones, then the end. Pages 1 and 2 began in the whole
    // surface; page 3 began in the window the d record holds and needs no w record.
    EXPECT_EQ(text.substr(firstNew - 18, 19), u"k:0003,000000" + page3 + u",12%");
    std::u16string newRecords = u"w:0001,0,0,96,128%w:0002,0,0,96,128%b:" + page3 + u",";
    EXPECT_EQ(text.substr(firstNew + 1, newRecords.size()), newRecords);
    EXPECT_EQ(text.substr(text.size() - 2), u"*%");
}

// The demo's sea page: a short window after a page that filled the screen. Looking back,
// the first page is laid out in its own window, not cut off by the short one.
TEST_F(Restore, LookBackLaysEachPageOutInItsOwnWindow)
{
    const std::vector<std::string> story = {
        "%d000,000,096,128", "One two three four five six seven eight nine ten eleven twelve", "%n",
        "%d010,040,060,024", "Short window", "%w", "%d020,080,060,040", "%w",
    };
    StartPlayer(story, 2);
    PlaySteps(1);
    int wholeFirst, wholeLast, wholeColumn;
    InkRows(&wholeFirst, &wholeLast, &wholeColumn);
    PlaySteps(2);
    EnterLookBack();
    ASSERT_EQ(es.lookBackIndex, 1);
    int first, last, column;
    InkRows(&first, &last, &column);
    EXPECT_EQ(first, wholeFirst);
    EXPECT_EQ(last, wholeLast);
    EXPECT_EQ(column, wholeColumn);
    // Page 2 begins in the short window and follows its own %d while it is replayed.
    LookBackStep(LookBackForward);
    EXPECT_EQ(es.textWindowX, 20);
    EXPECT_EQ(es.textWindowY, 80);
    InkRows(&first, &last, &column);
    EXPECT_GE(first, 40);
    EXPECT_GE(column, 10);
    LeaveLookBack();
    EXPECT_EQ(es.textWindowX, 20);
    EXPECT_EQ(es.textWindowY, 80);
    EXPECT_EQ(es.textWindowHeight, 40);
}

// The windows of earlier pages come back with a save, so LookBack after Load lays them out alike.
TEST_F(Restore, PageWindowsSurviveSaveAndLoad)
{
    const std::vector<std::string> story = {
        "%d000,000,096,128", "One two three four five six seven eight nine ten", "%n",
        "%d010,040,060,024", "Short window", "%w",
    };
    StartPlayer(story, 2);
    PlaySteps(2);
    EnterLookBack();
    std::vector<uint8_t> firstPage = BaseFrame();
    LeaveLookBack();
    SaveAndLoadInNewPlayer(story, 2);
    EnterLookBack();
    EXPECT_TRUE(BaseFrame() == firstPage);
}

} // namespace
