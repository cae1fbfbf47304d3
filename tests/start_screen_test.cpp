// The start screen, its folder browser and the settings screen: the rows offered with
// fresh user folders, choosing from them with the keys a reader presses (through the
// built program's headless driver), and settings.ini written by the settings screen.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/settings.h"
#include "platform/codepage.h"
#include "platform/events.h"
#include "platform/window.h"
#include "reader/dialog.h"
#include "reader/reader_loop.h"
#include "reader/reader_state.h"
#include "reader/resume_point.h"
#include "reader/settings_screen.h"
#include "reader/start_screen.h"
#include "scenario/story_summary.h"
#include "tests/story_fixture.h"
#include "tests/test_support.h"

namespace {

const std::string DemoTitle = "A Walk by the Sea / \xE6\xB5\xB7\xE8\xBE\xBA\xE3\x81\xAE\xE6\x95\xA3\xE6\xAD\xA9";

// A small story with its own title, in `folder` (made as needed) as NAME.tvs.
void WriteStory(const std::string& folder, const std::string& name, const std::string& title)
{
    std::filesystem::create_directories(folder);
    WriteBytes(folder + "/" + name + ".tvs", name + ".txt\r\n" + name + ".lst\r\n240,320\r\n3\r\n");
    WriteBytes(folder + "/" + name + ".lst", "*\r\n");
    WriteBytes(folder + "/" + name + ".txt", "%at " + title + "\r\n%d010,010,220,280\r\nA page of " + name +
                                                 ".\r\n%n\r\nThe next page.\r\n%n\r\n");
}

// The user's folders of each test: a home and the XDG folders under a fresh temporary one.
class StartScreenTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        root = MakeTempFolder();
        home = root + "home";
        for (const char* name : {"HOME", "XDG_DATA_HOME", "XDG_STATE_HOME", "XDG_CONFIG_HOME"}) {
            const char* value = std::getenv(name);
            saved.push_back({name, value ? value : "", value != nullptr});
        }
        std::filesystem::create_directories(home);
        setenv("HOME", home.c_str(), 1);
        setenv("XDG_DATA_HOME", (root + "data").c_str(), 1);
        setenv("XDG_STATE_HOME", (root + "state").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (root + "config").c_str(), 1);
        ResetServices();
        InitEngineState();
        ResetReader();
    }
    void TearDown() override
    {
        for (const Saved& s : saved) {
            if (s.had) setenv(s.name.c_str(), s.value.c_str(), 1);
            else unsetenv(s.name.c_str());
        }
        ResetReader();
        RemoveFolder(root);
    }

    // The headless run with no PATH and these events; the --state JSON it wrote.
    std::string Headless(const std::string& events, int* code = nullptr, const std::string& options = "")
    {
        std::string state = root + "state.json";
        std::remove(state.c_str());
        TavolinRun run = RunTavolin("--headless " + options + " --events " + ShellQuoted(events) + " --state " + ShellQuoted(state));
        if (code) *code = run.code;
        EXPECT_TRUE(run.err.empty()) << run.err;
        return ReadBytes(state);
    }

    static std::string DialogJson(const std::vector<std::string>& items, int selection, bool open,
                                  const std::string& caption)
    {
        std::string json = std::string("\"dialog\": {\"open\": ") + (open ? "true" : "false") + ", \"caption\": \"" +
                           caption + "\", \"items\": [";
        for (size_t i = 0; i < items.size(); ++i) json += (i ? ", \"" : "\"") + items[i] + "\"";
        return json + "], \"selection\": " + std::to_string(selection) + "}";
    }

    // The JSON's dialog line, for a failure's message.
    static std::string DialogLine(const std::string& json)
    {
        size_t at = json.find("\"dialog\"");
        return at == std::string::npos ? json.substr(0, 200) : json.substr(at, json.find('\n', at) - at);
    }

    struct Saved {
        std::string name, value;
        bool had;
    };
    std::vector<Saved> saved;
    std::string root, home;
};

// With nothing of the reader's own, the list is the bundled demo and the screen's two
// entries, the first marked; the reader's stories (a folder or a .tvc) come before the demo.
TEST_F(StartScreenTest, HeadlessRowsWithFreshFolders)
{
    int code = -1;
    std::string json = Headless("", &code);
    EXPECT_EQ(code, 0) << "closing the start screen is no failure";
    EXPECT_NE(json.find(DialogJson({DemoTitle, "Open a folder...", "Settings..."}, 0, false, "Tavolin")),
              std::string::npos) << DialogLine(json);

    std::string stories = root + "data/tavolin/stories";
    WriteStory(stories + "/mine", "mine", "My Own Story");
    WriteStory(root + "work", "packed", "A Packed Story");
    ASSERT_EQ(RunTavolin("--compile " + ShellQuoted(root + "work/packed.tvs")).code, 0);
    std::filesystem::copy_file(root + "work/packed.tvc", stories + "/packed.tvc");
    json = Headless("");
    EXPECT_NE(json.find(DialogJson({"My Own Story", "A Packed Story", DemoTitle, "Open a folder...", "Settings..."},
                                   0, false, "Tavolin")),
              std::string::npos) << DialogLine(json);
}

// A story that will not open says why and gives the start screen back, where another
// can be chosen; the program does not end over it.
TEST_F(StartScreenTest, AStoryThatWillNotOpenGivesTheScreenBack)
{
    std::string broken = root + "data/tavolin/stories/broken";
    WriteStory(broken, "broken", "Broken");
    std::filesystem::remove(broken + "/broken.txt");
    std::string state = root + "state.json";
    for (const char* events : {"key:Return", "key:Return,down,key:Return"}) {
        std::remove(state.c_str());
        TavolinRun run = RunTavolin("--headless --events " + ShellQuoted(events) + " --state " + ShellQuoted(state));
        std::string json = ReadBytes(state);
        EXPECT_EQ(run.code, 0) << events;
        EXPECT_NE(run.err.find("broken.txt"), std::string::npos) << run.err;
        bool second = std::string(events).find("down") != std::string::npos;
        EXPECT_NE(json.find(DialogJson({"broken", DemoTitle, "Open a folder...", "Settings..."}, second ? 1 : 0, false,
                                        "Tavolin")),
                  std::string::npos) << events << "\n" << DialogLine(json);
        EXPECT_EQ(json.find("\"scenarioName\": \"demo.tvs\"") != std::string::npos, second) << events;
    }
}

// Return takes the marked row; Down moves the mark first.
TEST_F(StartScreenTest, ChoosingARowOpensItsStory)
{
    WriteStory(root + "data/tavolin/stories/mine", "mine", "My Own Story");
    struct Case {
        const char* events;
        const char* scenario;
        std::string title;
    } cases[] = {
        {"key:Return", "mine.tvs", "My Own Story"},
        {"down,key:Return", "demo.tvs", DemoTitle},
        {"down,action", "demo.tvs", DemoTitle},
    };
    for (const Case& c : cases) {
        std::string json = Headless(c.events);
        EXPECT_NE(json.find(std::string("\"scenarioName\": \"") + c.scenario + "\""), std::string::npos)
            << c.events << "\n" << DialogLine(json);
        EXPECT_NE(json.find("\"scenarioTitle\": \"" + c.title + "\""), std::string::npos) << c.events;
    }
}

// The browser starts at the home folder, lists "..", the story files, then the folders
// (hidden ones left out), and goes down into a folder and up again.
TEST_F(StartScreenTest, FolderBrowserNavigates)
{
    WriteStory(home + "/books/tale", "tale", "A Tale");
    std::filesystem::create_directories(home + "/.hidden");
    std::filesystem::create_directories(home + "/music");
    struct Case {
        std::string events;
        std::string caption;
        std::vector<std::string> items;
    } cases[] = {
        {"down,key:Return", home, {"..", "books/", "music/"}},
        {"down,key:Return,down,key:Return", home + "/books", {"..", "tale/"}},
        {"down,key:Return,down,key:Return,key:Return", home, {"..", "books/", "music/"}},
        {"down,key:Return,down,key:Return,down,key:Return", home + "/books/tale", {"..", "tale.tvs"}},
    };
    for (const Case& c : cases) {
        std::string json = Headless(c.events);
        std::string full = std::filesystem::canonical(c.caption).string();
        EXPECT_NE(json.find(DialogJson(c.items, 0, false, full)), std::string::npos) << c.events << "\n" << DialogLine(json);
    }
    std::string json = Headless("down,key:Return,down,key:Return,down,key:Return,down,key:Return");
    EXPECT_NE(json.find("\"scenarioTitle\": \"A Tale\""), std::string::npos) << DialogLine(json);
    // Escape goes back to the start screen, whose Escape ends the run.
    json = Headless("down,key:Return,escape");
    EXPECT_NE(json.find(DialogJson({DemoTitle, "Open a folder...", "Settings..."}, 0, false, "Tavolin")),
              std::string::npos) << DialogLine(json);
}

// Recent stories come first, newest first; one also found elsewhere is listed once; a
// story with a resume point is marked where resume points are kept.
TEST_F(StartScreenTest, RecentStoriesAndResumeMarks)
{
    std::string stories = root + "data/tavolin/stories";
    WriteStory(stories + "/mine", "mine", "My Own Story");
    WriteStory(root + "elsewhere", "other", "Another Story");
    std::string mine = std::filesystem::canonical(stories + "/mine/mine.tvs").string();
    std::string other = std::filesystem::canonical(root + "elsewhere/other.tvs").string();
    reader.start.examplesFolder = root + "no-examples";
    reader.start.recent = {other, root + "gone/gone.tvs", mine};

    StorySummary summary;
    ASSERT_TRUE(ReadStorySummary(mine, &summary));
    std::filesystem::create_directories(root + "state/tavolin/resume");
    WriteBytes(ResumePointPathFor(summary.fingerprint), "a place");
    struct Case {
        bool resumeOn;
        std::vector<std::u16string> texts;
    } cases[] = {
        {false, {u"Another Story", u"My Own Story", u"Open a folder...", u"Settings..."}},
        {true, {u"Another Story", u"* My Own Story", u"Open a folder...", u"Settings..."}},
    };
    for (const Case& c : cases) {
        reader.resume.enabled = c.resumeOn;
        std::vector<StartEntry> entries = StartScreenEntries();
        std::vector<std::u16string> texts;
        for (const StartEntry& e : entries) texts.push_back(e.text);
        EXPECT_EQ(texts, c.texts) << "resume points " << c.resumeOn;
        ASSERT_EQ(entries.size(), c.texts.size());
        EXPECT_EQ(entries[0].path, other);
        EXPECT_EQ(entries[1].path, mine);
    }
}

// The list's fingerprint is the one the open story's resume point is named by, for the
// text and the compiled form alike.
TEST_F(StartScreenTest, SummaryFingerprintNamesTheOpenStorysResumePoint)
{
    WriteStory(root + "s", "story", "Fingerprinted");
    ASSERT_EQ(RunTavolin("--compile " + ShellQuoted(root + "s/story.tvs")).code, 0);
    for (const char* file : {"s/story.tvs", "s/story.tvc"}) {
        StorySummary summary;
        ASSERT_TRUE(ReadStorySummary(root + file, &summary)) << file;
        EXPECT_EQ(summary.title, u"Fingerprinted") << file;
        StartStoryInProcess(root + file);
        ASSERT_FALSE(ResumePointPath().empty()) << file;
        EXPECT_EQ(ResumePointPath(), ResumePointPathFor(summary.fingerprint)) << file;
    }
    StorySummary summary;
    EXPECT_FALSE(ReadStorySummary(root + "s/none.tvs", &summary));
}

// Each setting steps within its range; flags turn over.
TEST_F(StartScreenTest, SettingsStepWithinTheirRanges)
{
    struct Case {
        int row, step;
        SettingsValues from;
        std::u16string text;
    } cases[] = {
        {RowScale, 1, {0, false, 1500, 40, false}, u"Scale: 1x"},
        {RowScale, -1, {1, false, 1500, 40, false}, u"Scale: Largest"},
        {RowScale, 1, {8, false, 1500, 40, false}, u"Scale: 8x"},
        {RowFullScreen, 1, {2, false, 1500, 40, false}, u"Full screen: On"},
        {RowFullScreen, -1, {2, true, 1500, 40, false}, u"Full screen: Off"},
        {RowPause, 1, {2, false, 1500, 40, false}, u"Auto-read pause: 1750 ms"},
        {RowPause, -1, {2, false, 100, 40, false}, u"Auto-read pause: 0 ms"},
        {RowPause, 1, {2, false, 60000, 40, false}, u"Auto-read pause: 60000 ms"},
        {RowPace, -1, {2, false, 1500, 40, false}, u"Per character: 30 ms"},
        {RowPace, 1, {2, false, 1500, 1000, false}, u"Per character: 1000 ms"},
        {RowSkipUnread, 1, {2, false, 1500, 40, false}, u"Skip unread too: On"},
    };
    for (const Case& c : cases) {
        SettingsValues values = c.from;
        StepSetting(&values, c.row, c.step);
        EXPECT_EQ(Utf16ToUtf8(SettingsRowText(values, c.row).c_str()), Utf16ToUtf8(c.text.c_str()))
            << "row " << c.row << " step " << c.step;
    }
}

// The O key opens the screen headless as in the window; Right and Left change the marked
// setting, Return keeps them, Escape leaves them.
TEST_F(StartScreenTest, HeadlessSettingsScreen)
{
    std::string demo = ShellQuoted(TAVOLIN_SOURCE_DIR "/examples/demo");
    std::string state = root + "state.json";
    struct Case {
        const char* events;
        int selection;
        std::vector<std::string> items;
    } cases[] = {
        {"key:O,down,down,right,right,down,left,key:Return", 3,
         {"Scale: Largest", "Full screen: Off", "Auto-read pause: 2000 ms", "Per character: 30 ms",
          "Skip unread too: Off"}},
        {"key:O,down,down,down,down,right,escape", 4,
         {"Scale: Largest", "Full screen: Off", "Auto-read pause: 1500 ms", "Per character: 40 ms",
          "Skip unread too: On"}},
    };
    for (const Case& c : cases) {
        TavolinRun run = RunTavolin("--headless --events '" + std::string(c.events) + "' --state " +
                                    ShellQuoted(state) + " " + demo);
        EXPECT_EQ(run.code, 0) << run.err;
        EXPECT_NE(ReadBytes(state).find(DialogJson(c.items, c.selection, false, "Settings")),
                  std::string::npos) << c.events << "\n" << DialogLine(ReadBytes(state));
    }
    // A headless run keeps no settings.
    EXPECT_FALSE(std::filesystem::exists(root + "config/tavolin/settings.ini"));
}

// The screen's OK writes settings.ini whole, with what it chose and the recent list; a
// cancelled screen writes nothing.
TEST_F(StartScreenTest, SettingsScreenWritesTheSettingsFile)
{
    std::string path = root + "config/tavolin/settings.ini";
    reader.settings.write = [] { return WriteRememberedSettings(SettingsToRemember({})); };
    reader.start.recent = {"/stories/a.tvs"};
    auto key = [](int code) {
        InputEvent event{};
        event.kind = InputKeyDown;
        event.key = code;
        ReaderEvent(event);
    };
    OpenSettingsScreen(nullptr);
    for (int k : {KeyRight, KeyDown, KeyRight, KeyDown, KeyDown, KeyDown, KeyRight, KeyEscape}) key(k);
    EXPECT_FALSE(DialogOpen());
    EXPECT_FALSE(std::filesystem::exists(path)) << "a cancelled screen wrote the file";

    OpenSettingsScreen(nullptr);
    for (int k : {KeyRight, KeyRight, KeyDown, KeyRight, KeyDown, KeyLeft, KeyDown, KeyDown, KeyRight, KeyReturn})
        key(k);
    EXPECT_FALSE(DialogOpen());
    RememberedSettings read;
    std::string reason;
    ASSERT_TRUE(ParseSettingsText(ReadBytes(path), &read, &reason)) << reason << ReadBytes(path);
    EXPECT_EQ(read.scale, 2);
    EXPECT_TRUE(read.fullScreen);
    EXPECT_EQ(read.autoReadPauseMs, 1250);
    EXPECT_EQ(read.autoReadMsPerCharacter, 40);
    EXPECT_TRUE(read.skipUnreadToo);
    EXPECT_EQ(reader.autoReadPauseMs, 1250) << "the pause is the reader's at once";
}

// The recent list survives the file: newest first, at most ten, read strictly.
TEST_F(StartScreenTest, RecentListInTheSettingsFile)
{
    RememberedSettings written;
    written.lastStory = "/s/new.tvs";
    written.recent = {"/s/old.tvs", "/s/new.tvs"};
    for (int i = 0; i < 12; i++) written.recent.push_back("/s/" + std::to_string(i) + ".tvs");
    RememberedSettings kept = SettingsToRemember(written);
    ASSERT_EQ(kept.recent.size(), 10u);
    EXPECT_EQ(kept.recent[0], "/s/new.tvs");
    EXPECT_EQ(kept.recent[1], "/s/old.tvs");
    RememberedSettings read;
    std::string reason;
    ASSERT_TRUE(ParseSettingsText(SettingsText(kept), &read, &reason)) << reason;
    EXPECT_EQ(read.recent, kept.recent);
    EXPECT_FALSE(ParseSettingsText("[story]\nrecent=relative.tvs\n", &read, &reason));
}

} // namespace

namespace {

// Where resume points are kept (--resume), the demo read on and closed is marked; Return
// continues it where it was, "Start over" opens it at its beginning.
TEST_F(StartScreenTest, StartOverOpensAtTheBeginning)
{
    std::string demo = ShellQuoted(TAVOLIN_SOURCE_DIR "/examples/demo");
    std::string state = root + "state.json";
    auto scriptPos = [&](const std::string& options, const std::string& events) {
        std::remove(state.c_str());
        TavolinRun run = RunTavolin("--headless " + options + " --events '" + events + "' --state " + ShellQuoted(state));
        EXPECT_EQ(run.code, 0) << run.err;
        std::string json = ReadBytes(state);
        size_t at = json.find("\"scriptPos\": ");
        return at == std::string::npos ? -1 : std::atoi(json.c_str() + at + 13);
    };
    int beginning = scriptPos(demo, "timer");
    int later = scriptPos("--resume " + demo, "down,down,down");
    ASSERT_NE(beginning, later);

    es.screenWidth = 240;
    es.screenHeight = 320;
    OpenStartScreen([](const std::string&, bool) {});
    Rect startOver;
    ASSERT_TRUE(DialogPartRect(*OpenDialogOnView(), StartOverControl, &startOver));
    CancelDialog();
    std::string tap = "tap:" + std::to_string((startOver.left + startOver.right) / 2) + ":" +
                      std::to_string((startOver.top + startOver.bottom) / 2);

    EXPECT_EQ(Headless("").find("* "), std::string::npos) << "marked where no resume point is read";
    std::string json = Headless("", nullptr, "--resume");
    EXPECT_NE(json.find("\"items\": [\"* " + DemoTitle + "\""), std::string::npos) << DialogLine(json);
    EXPECT_EQ(scriptPos("--resume", "key:Return"), later) << "Return continues the story";
    EXPECT_EQ(scriptPos("--resume", tap), beginning) << "Start over opens it at its beginning";
}

} // namespace
