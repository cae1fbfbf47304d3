// Load and LookBack as the reader meets them, through the window procedure: a load puts the
// reader back at the saved stop whatever the page began with and whatever this player did
// before, and LookBack entered and left at any stop gives back the frame play showed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/codepage.h"
#include "platform/screen.h"
#include "platform/window.h"
#include "render/surfaces.h"
#include "scenario/discovery.h"
#include "reader/command_bar.h"
#include "reader/input.h"
#include "state/engine_state.h"
#include "tests/scenario_folder.h"
#include "tests/test_support.h"
#include "reader/reader_loop.h"

namespace {


void Key(int key)
{
    ReaderKeyStroke(key);
}

void Command(int command) { ReaderCommand(command); }

// A menu command as the reader chooses it: the menu opens first, and a greyed item does nothing.
void Choose(int command)
{
    ReaderMenuOpening();
    if (MenuItemEnabled(command)) Command(command);
}

// Load is greyed while a picture stands alone or a choice menu shows, as on the handheld, so
// a reader leaves them first (Space); what that does must not matter to the load.
void LeaveWhatGreysLoad()
{
    for (int tries = 0; tries < 20 && (es.pictureView || es.choiceMenuActive); ++tries) Key(KeySpace);
}

std::vector<uint8_t> BaseFrame()
{
    int64_t bytes = SurfaceBytes(es.screenWidth, es.screenHeight, GreyPath() ? 2 : 24);
    return std::vector<uint8_t>(es.baseBits, es.baseBits + bytes);
}

std::string Lines(const std::vector<std::string>& lines)
{
    std::string s;
    for (const std::string& line : lines) s += line + "\r\n";
    return s;
}

// A story folder with two small pictures and sets 1 and 2 that show them.
class ReplayLoad : public ::testing::Test {
protected:
    void WriteStory(const std::vector<std::string>& script)
    {
        folder.Write("story.tvs", "story.txt\r\nstory.lst\r\n240,320\r\n3\r\n");
        folder.Write("story.txt", Lines(script));
        folder.Write("story.lst", "#00 p0.bmp,10,20\r\n#01 p1.bmp,40,60\r\n%01 0\r\n%02 1\r\n*\r\n");
        for (int i = 0; i < 2; ++i) {
            TestBmp bmp;
            bmp.bits = 24;
            bmp.width = 50 + 20 * i;
            bmp.height = 40;
            for (int p = 0; p < bmp.width * bmp.height; ++p) bmp.pixels.push_back(0x3060A0u + 0x402000u * i + p % 7);
            std::vector<uint8_t> bytes = EncodeTestBmp(bmp);
            folder.Write("p" + std::to_string(i) + ".bmp", std::string(bytes.begin(), bytes.end()));
        }
        std::remove(folder.Utf8Path("story.sav").c_str());
    }
    // A new player, as a fresh process starts it: set-up and the first step.
    void StartPlayer(int depth = 24)
    {
        InitEngineState();
        ClearShownMessages();
        SetDeviceScreen(240, 320, depth);
        SetScenarioArgument(folder.Utf8Path("story.tvs"));
        StartReader();
        ASSERT_TRUE(es.baseBits);
    }
    void Steps(int n)
    {
        for (int i = 0; i < n; ++i) Key(KeyDown);
    }
    void TearDown() override { InitEngineState(); }
    ScenarioFolder folder;
};

// Play stood at a page's %n; the page began with a picture shown alone, on the first page
// (its first run was the set-up's) or a later one.
TEST_F(ReplayLoad, LoadReachesTheSavedStopOnAPageThatBeganWithAPictureAlone)
{
    const struct {
        const char* what;
        std::vector<std::string> script;
        int steps;
    } cases[] = {
        {"first page", {"%gc 888, FFF, 1301", "%g02", "Hello there", "%n", "Second", "%n"}, 1},
        {"first page, picture left with Space", {"%g02", "Hello", "%w", "there", "%n", "Second", "%n"}, 2},
        {"a later page", {"One", "%n", "%g01", "Two", "%n", "Three", "%n"}, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WriteStory(c.script);
        StartPlayer();
        Steps(c.steps);
        ASSERT_EQ(es.pictureView, 0);
        int pos = es.scriptPos, stop = es.lastStopCode;
        std::vector<uint8_t> shown = BaseFrame();
        Choose(CmdSave);
        // In the new player the set-up's step may have left the first picture alone on view.
        for (int before : {0, 1}) {
            SCOPED_TRACE(before ? "after a step" : "at once");
            StartPlayer();
            Steps(before);
            LeaveWhatGreysLoad();
            Choose(CmdLoad);
            EXPECT_EQ(es.scriptPos, pos);
            EXPECT_EQ(es.lastStopCode, stop);
            EXPECT_EQ(es.pictureView, 0);
            EXPECT_TRUE(BaseFrame() == shown);
        }
    }
}

} // namespace

namespace {

// At the stop of a %z the history is empty and the script starts again; LookBack entered
// there (Up or the button) and left (Space or the button) gives back the frame play showed.
TEST_F(ReplayLoad, LookBackAtARestartStopGivesBackTheFrame)
{
    const std::vector<std::string> scripts[] = {
        {"%bc 4A8, 000, 1, 0", "%g01", "Text", "%w", "%z", "Never"},
        {"One", "%n", "%mg2", "%g02", "Two", "%n", "%z"},
        {"%g02", "Alone", "%z"},
    };
    for (const auto& script : scripts) {
        WriteStory(script);
        for (bool button : {false, true}) {
            SCOPED_TRACE(script[0] + (button ? " (button)" : " (Up, Space)"));
            StartPlayer();
            for (int steps = 0; es.lastStopCode != StopRestarted && steps < 10; ++steps) {
                if (es.pictureView) Key(KeySpace);
                else Key(KeyDown);
            }
            ASSERT_EQ(es.lastStopCode, StopRestarted);
            ASSERT_EQ(es.historyLength, 0);
            std::vector<uint8_t> shown = BaseFrame();
            int pos = es.scriptPos, cursorType = es.cursorType;
            if (button) Command(CmdLookBack);
            else Key(KeyUp);
            EXPECT_EQ(es.lookBackMode, 1);
            if (button) Command(CmdLookBack);
            else Key(KeySpace);
            EXPECT_EQ(es.lookBackMode, 0);
            EXPECT_EQ(es.pictureView, 0);
            EXPECT_EQ(es.scriptPos, pos);
            EXPECT_EQ(es.cursorType, cursorType);
            EXPECT_TRUE(BaseFrame() == shown);
            // and play goes on from the start
            Key(KeyDown);
            EXPECT_EQ(es.historyLength, 1);
        }
    }
}

} // namespace

namespace {

// The save as an older player writes it: the player's own records (b, w, n) dropped.
void KeepOnlyTheDesignRecords(const std::string& path)
{
    std::string bytes = ReadBytes(path), kept;
    size_t start = 0;
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
        if (bytes[i] != '%' || bytes[i + 1] != 0) continue;
        char tag = bytes[start];
        if (tag != 'b' && tag != 'w' && tag != 'n') kept += bytes.substr(start, i + 2 - start);
        start = i + 2;
    }
    WriteBytes(path, kept);
}

struct Place {
    int scriptPos, historyLength, textY, fontHeight, cursorX, cursorY, cursorType, lastStopCode;
    Rgb dimLow;
    std::vector<uint8_t> frame;
};

Place PlaceNow()
{
    return {es.scriptPos, es.historyLength, es.textY, es.fontHeight, es.cursorX, es.cursorY,
            es.cursorType, es.lastStopCode, es.dimLow, BaseFrame()};
}

// A save of the design's records alone loads from the file alone: the same place and frame
// whatever the new player did before loading, with the colours as the c record gives them
// back (dimLow 128 as 136).
TEST_F(ReplayLoad, ASaveOfTheDesignsRecordsLoadsFromTheFileAlone)
{
    const struct {
        std::vector<std::string> script;
        int savedAfter;
    } cases[] = {
        {{"Alpha", "%w", "Beta", "%n", "%bc 8CF, 000, 1, 0", "Gamma", "%n", "%fc 000, F00, 1, 0", "Delta", "%n",
          "Eps", "%n"}, 2},
        {{"Alpha", "%w", "Beta", "%n", "%bc 8CF, 000, 1, 0", "Gamma", "%n", "%fc 000, F00, 1, 0", "Delta", "%n",
          "Eps", "%n"}, 3},
        {{"Alpha", "%w", "Beta", "%n", "Gamma", "%n", "Delta", "%n"}, 2},
        {{"%g01", "Alpha", "%w", "%mg2", "%g02", "%n", "%d020,040,100,100", "Beta", "%w", "Gamma", "%n"}, 3},
        // Pages whose first stop comes before any text: the cursor stands where the page found it.
        {{"Alpha", "%n", "%w", "Beta", "%n", "Gamma", "Delta", "%n"}, 1},
        {{"Alpha", "%n", "%f20", "%n", "Beta", "%n", "Gamma", "Delta", "%n"}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script[4] + " saved after " + std::to_string(c.savedAfter));
        WriteStory(c.script);
        StartPlayer();
        Steps(c.savedAfter);
        int pos = es.scriptPos;
        Choose(CmdSave);
        KeepOnlyTheDesignRecords(folder.Utf8Path("story.sav"));
        std::vector<Place> loaded;
        for (int before : {0, 4, 1, 0}) {
            StartPlayer();
            Steps(before);
            LeaveWhatGreysLoad();
            Choose(CmdLoad);
            EXPECT_TRUE(ShownMessages().empty());
            EXPECT_EQ(es.scriptPos, pos) << "after " << before << " steps";
            EXPECT_EQ(es.dimLow.r, 136);
            loaded.push_back(PlaceNow());
        }
        for (const Place& p : loaded) {
            EXPECT_EQ(p.scriptPos, loaded[0].scriptPos);
            EXPECT_EQ(p.historyLength, loaded[0].historyLength);
            EXPECT_EQ(p.textY, loaded[0].textY);
            EXPECT_EQ(p.fontHeight, loaded[0].fontHeight);
            EXPECT_EQ(p.cursorX, loaded[0].cursorX);
            EXPECT_EQ(p.cursorY, loaded[0].cursorY);
            EXPECT_EQ(p.cursorType, loaded[0].cursorType);
            EXPECT_EQ(p.lastStopCode, loaded[0].lastStopCode);
            EXPECT_TRUE(p.frame == loaded[0].frame);
        }
    }
}

} // namespace

namespace {

std::string StateField(const std::string& json, const std::string& name)
{
    size_t at = json.find("\"" + name + "\": ");
    if (at == std::string::npos) return "";
    at += name.size() + 4;
    return json.substr(at, json.find_first_of(",}", at) - at);
}

// The player as a reader runs it: a damaged or foreign save is refused with one box and one
// detail line, and the reader stays where they were; a missing one says "No Save Data.".
TEST_F(ReplayLoad, TheHeadlessPlayerKeepsThePlaceOnAnUnusableSave)
{
    WriteStory({"One", "%n", "Two", "%w", "Three", "%n"});
    std::string save = folder.Utf8Path("story.sav"), state = folder.Utf8Path("state.json");
    std::string story = ShellQuoted(folder.Utf8Path("story.tvs"));
    // A good save of this story, then the same bytes for another story (one byte of script more).
    ASSERT_EQ(RunTavolin("--headless --events down,save " + story).code, 0);
    std::string good = ReadBytes(save);
    ASSERT_NE(good.find(std::string("n\0:\0", 4)), std::string::npos);
    const struct {
        const char* what;
        bool present;
        std::string bytes;
        std::string message;
    } cases[] = {
        {"empty", true, "", "message: Load: This save file is damaged."},
        {"cut short", true, good.substr(0, good.size() / 2), "message: Load: This save file is damaged."},
        {"another story's", true, good, "message: Load: This save file belongs to another story."},
        {"missing", false, "", "message: No Save Data.: " + save},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        folder.Write("story.txt", Lines({"One", "%n", "Two", "%w", "Three", "%n"}) +
                                      (std::string(c.what) == "another story's" ? "Four\r\n" : ""));
        std::remove(save.c_str());
        if (c.present) WriteBytes(save, c.bytes);
        TavolinRun run = RunTavolin("--headless --events load --state " + ShellQuoted(state) + " " + story);
        EXPECT_EQ(run.code, 0);
        EXPECT_NE(run.err.find(c.message + "\n"), std::string::npos) << run.err;
        // One box, and for a refused save one line saying why.
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 2) << run.err;
        std::string json = ReadBytes(state);
        EXPECT_EQ(StateField(json, "scriptPos"), "9") << "the first page's stop";
        if (c.present) EXPECT_EQ(ReadBytes(save), c.bytes) << "a load never writes the save";
    }
}

} // namespace
