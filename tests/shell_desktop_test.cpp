// The desktop's additions played headless and in-process: auto-read and its pause, F12
// screenshots and their names, the pictures folder, and the remembered settings file.
#include "tests/player_run.h"

#include <ctime>
#include <regex>
#include <vector>

#include "state/engine_state.h"
#include "platform/files.h"
#include "platform/image_out.h"
#include "platform/user_folders.h"
#include "reader/screenshot.h"
#include "app/settings.h"

namespace {

// Sets an environment variable for one scope (unset when value is null) and puts it back.
struct ScopedEnv {
    // The variable's name, its value before the scope, and whether it was set at all, so the
    // destructor can tell an empty value from an unset one.
    std::string name, old;
    bool had;
    ScopedEnv(const char* n, const char* value) : name(n)
    {
        const char* o = std::getenv(n);
        had = o != nullptr;
        if (had) old = o;
        // A null value unsets the variable for the scope rather than setting it empty.
        if (value) setenv(n, value, 1);
        else unsetenv(n);
    }
    ~ScopedEnv()
    {
        if (had) setenv(name.c_str(), old.c_str(), 1);
        else unsetenv(name.c_str());
    }
};

// Five characters, a wait, thirty characters, a page end, then a choice menu.
const char StoryScript[] = "%d010,010,220,280\r\nHello\r\n%w\r\nThirty characters of text here\r\n%n\r\n"
                           "%s0 Sea,SEA\r\n%s1 Hill,HIL\r\nWhere to?\r\n%js1\r\n%tSEA\r\nThe sea.\r\n%w\r\n"
                           "%tHIL\r\nThe hill.\r\n%w\r\n";

// A three-file story in a temporary folder: story.tvs names the script and list files and gives
// the 240 by 320 screen that the screenshot test measures.
struct Story {
    TempFolder folder;
    Story()
    {
        std::ofstream(folder / "story.tvs", std::ios::binary) << "story.txt\r\nstory.lst\r\n240,320\r\n3\r\n";
        std::ofstream(folder / "story.lst", std::ios::binary) << "*\r\n";
        std::ofstream(folder / "story.txt", std::ios::binary) << StoryScript;
    }
    // Plays the events headless and returns the state at the end.
    std::string Play(const std::string& events, std::string* err = nullptr) const
    {
        std::string state = folder / "state.json";
        // The old state file is removed first, so a run that writes none reads back as empty
        // instead of passing on an earlier run's state.
        std::remove(state.c_str());
        // Events and paths go inside single quotes for the shell, so none of them may contain a
        // single quote.
        PlayerRun run = Player(folder, "--headless --events '" + events + "' --state '" + state + "' '" +
                                           (folder / "story.tvs") + "'");
        EXPECT_EQ(run.code, 0) << events << ": " << run.err;
        if (err) *err = run.err;
        return ReadAll(state);
    }
};

// The script position just past the first line that starts with `stop`.
std::string PosAfter(const char* stop)
{
    // Example: for "%w" the find lands on offset 26, after the 19-byte first line and the 7-byte
    // "Hello" line; the next newline is at 29, giving "scriptPos": 30 with a trailing comma so
    // that 30 cannot match the start of 300.
    std::string script = StoryScript;
    size_t at = script.find(stop);
    return "\"scriptPos\": " + std::to_string(script.find('\n', at) + 1) + ",";
}

std::string Timers(int n)
{
    // Timers(3) gives ",timer,timer,timer"; the leading comma lets it follow another event
    // directly.
    std::string list;
    for (int i = 0; i < n; i++) list += ",timer";
    return list;
}

bool Has(const std::string& json, const std::string& text) { return json.find(text) != std::string::npos; }

} // namespace

// Each "timer" is 500 ms: "Hello" waits 1500 + 5 x 40 = 1700 ms (the fourth timer), the
// thirty characters after it 1500 + 30 x 40 = 2700 ms (the sixth).
TEST(AutoRead, PauseGrowsWithTheTextJustShown)
{
    Story story;
    // The cases stand on both sides of each pause: 3 and 4 timers for the first, 4+5 and 4+6 for
    // the second.
    struct Case { int timers; const char* stoppedAt; } cases[] = {
        {0, "%w"}, {3, "%w"}, {4, "%n"}, {4 + 5, "%n"}, {4 + 6, "%js1"},
    };
    for (const Case& c : cases) {
        std::string json = story.Play("key:A" + Timers(c.timers));
        EXPECT_TRUE(Has(json, PosAfter(c.stoppedAt))) << c.timers << " timers";
        // key:A turns auto-read on, and the bar's note says so even before any timer, as the
        // zero-timer case shows.
        EXPECT_TRUE(Has(json, "\"autoRead\": 1")) << c.timers << " timers";
        EXPECT_TRUE(Has(json, "\"note\": \"Auto\"")) << c.timers << " timers";
    }
}

TEST(AutoRead, NeverAtAChoiceMenuInLookBackOrThePictureView)
{
    Story story;
    // Twenty timers beyond the ten that reach the menu show that auto-read never picks a choice by
    // itself.
    std::string json = story.Play("key:A" + Timers(4 + 6 + 20));
    EXPECT_TRUE(Has(json, PosAfter("%js1")) && Has(json, "\"choiceMenuActive\": 1")) << "waits at the menu";
    EXPECT_TRUE(Has(json, "\"autoRead\": 1"));

    // LookBack entered by the bar's button (no key): the replayed page stays; leaving reads on.
    json = story.Play("key:A,timer,timer,timer,timer,lookback" + Timers(20));
    EXPECT_TRUE(Has(json, "\"lookBackMode\": 1")) << "still in LookBack";
    EXPECT_TRUE(Has(json, "\"autoRead\": 1"));
    // After LookBack is left, six timers, the count the thirty-character page needs above, bring
    // it to the menu.
    json = story.Play("key:A,timer,timer,timer,timer,lookback" + Timers(20) + ",lookback" + Timers(6));
    EXPECT_TRUE(Has(json, "\"lookBackMode\": 0") && Has(json, PosAfter("%js1"))) << "reads on after LookBack";

    // The demo stops at a picture shown alone: auto-read waits there.
    TempFolder folder;
    std::string state = folder / "state.json";
    // The demo in the source tree, started with down, key:A and sixty timers; the exit code is not
    // checked here, only the state it writes.
    PlayerRun run = Player(folder, "--headless --events 'down,key:A" + Timers(60) + "' --state '" + state + "' '" +
                                       TAVOLIN_SOURCE_DIR + "/examples/demo'");
    json = ReadAll(state);
    EXPECT_TRUE(Has(json, "\"pictureView\": 1") && Has(json, "\"autoRead\": 1")) << run.err;
}

TEST(AutoRead, AnyKeyOrTapTurnsItOff)
{
    Story story;
    // key:A is among them, so pressing it a second time also turns auto-read off; the two taps are
    // at different heights on the screen.
    const char* inputs[] = {"down", "up", "space", "action", "escape", "left", "tap:120:250", "tap:120:5", "key:A"};
    for (const char* input : inputs) {
        std::string json = story.Play(std::string("key:A,") + input + Timers(30));
        EXPECT_TRUE(Has(json, "\"autoRead\": 0")) << input;
        EXPECT_TRUE(Has(json, "\"note\": null")) << input;
        // Thirty timers would reach the menu if auto-read were still on, since ten are enough in
        // the first test.
        EXPECT_FALSE(Has(json, PosAfter("%js1"))) << input << ": the timers read on";
    }
}

TEST(AutoRead, EndsWithTheStory)
{
    Story story;
    // The sea's page is the script's last wait but one; the hill's is its last line.
    std::string json = story.Play("key:A" + Timers(10) + ",key:A,down,down,space,key:A" + Timers(10));
    EXPECT_TRUE(Has(json, "\"autoRead\": 0")) << "no step can bring more text";
    EXPECT_TRUE(Has(json, "\"note\": null"));
}

// F12 saves the screen as it was, at 1x; the bar then says so until the next input.
TEST(Screenshot, SavesTheScreenAndSaysSoUntilTheNextInput)
{
    Story story;
    // Screenshots go into the story folder, under the tavolin subfolder that the listing below
    // reads.
    ScopedEnv pictures("XDG_PICTURES_DIR", (story.folder / "pics").c_str());
    std::string before = story.folder / "before.png", after = story.folder / "after.png";
    // shot: writes the current frame to a file, so before and after hold the screen on each side
    // of F12.
    std::string json = story.Play("shot:" + before + ",key:F12,shot:" + after);
    EXPECT_TRUE(Has(json, "\"note\": \"Screenshot saved\""));
    std::vector<std::string> names;
    ASSERT_TRUE(ListFolder(story.folder / "pics/tavolin", &names));
    ASSERT_EQ(names.size(), 1u);
    // The name starts with the story file's stem and then gives the date and the time, eight
    // digits and six.
    EXPECT_TRUE(std::regex_match(names[0], std::regex("story-20[0-9]{6}-[0-9]{6}\\.png"))) << names[0];

    std::vector<uint8_t> shot, screen, noted;
    int w = 0, h = 0, sw = 0, sh = 0;
    ASSERT_TRUE(ReadPng(story.folder / ("pics/tavolin/" + names[0]), &shot, &w, &h));
    ASSERT_TRUE(ReadPng(before, &screen, &sw, &sh));
    EXPECT_EQ(w, 240);
    EXPECT_EQ(h, 320);
    EXPECT_TRUE(shot == screen) << "the screenshot is the screen at 1x, without its own note";
    ASSERT_TRUE(ReadPng(after, &noted, &sw, &sh));
    // The bar's first 26 rows of 240 RGB pixels: 26 x 240 x 3 = 18720 bytes.
    size_t barBytes = 26 * 240 * 3;
    EXPECT_FALSE(std::equal(noted.begin(), noted.begin() + barBytes, screen.begin())) << "the note shows in the bar";
    EXPECT_TRUE(std::equal(noted.begin() + barBytes, noted.end(), screen.begin() + barBytes)) << "and nowhere else";

    // A second run adds another file to the same folder, under a new time or with a -2 suffix, so
    // the count becomes two.
    json = story.Play("key:F12,down");
    EXPECT_TRUE(Has(json, "\"note\": null")) << "the next key clears the note";
    ASSERT_TRUE(ListFolder(story.folder / "pics/tavolin", &names));
    EXPECT_EQ(names.size(), 2u);
}

TEST(Screenshot, NamesAndTheSuffixWithinOneSecond)
{
    std::tm when = {};
    when.tm_year = 2026 - 1900;
    when.tm_mon = 0;
    when.tm_mday = 2;
    when.tm_hour = 3;
    when.tm_min = 4;
    when.tm_sec = 5;
    // The third argument counts files within one second: 1 adds nothing, and 2 or more add -N
    // before .png.
    EXPECT_EQ(ScreenshotName("demo", when, 1), "demo-20260102-030405.png");
    EXPECT_EQ(ScreenshotName("demo", when, 2), "demo-20260102-030405-2.png");
    EXPECT_EQ(ScreenshotName("tavolin", when, 12), "tavolin-20260102-030405-12.png");

    TempFolder folder;
    ScopedEnv pictures("XDG_PICTURES_DIR", folder.path.c_str());
    // With TZ set to UTC and tzset re-reading it, local time equals UTC, so the name follows the
    // fixed time stamp on any machine.
    ScopedEnv tz("TZ", "UTC");
    tzset();
    // A fresh engine state with only the screen size set; with no story loaded the name begins
    // with tavolin, as the expected paths show.
    InitEngineState();
    es.screenWidth = 240;
    es.screenHeight = 320;
    std::string first, second;
    ASSERT_TRUE(SaveScreenshot(1767323045, &first)); // 2026-01-02 03:04:05 UTC
    // The same second again finds the first name taken and adds -2.
    ASSERT_TRUE(SaveScreenshot(1767323045, &second));
    EXPECT_EQ(first, folder.path + "/tavolin/tavolin-20260102-030405.png");
    EXPECT_EQ(second, folder.path + "/tavolin/tavolin-20260102-030405-2.png");
    EXPECT_TRUE(FileExists(first) && FileExists(second));
}

TEST(Screenshot, PicturesFolderFromTheEnvironmentOrUserDirs)
{
    TempFolder home;
    // This file is found only in the case that points XDG_CONFIG_HOME at the home folder, and its
    // $HOME is expanded to the home path.
    std::ofstream(home / "user-dirs.dirs") << "# written by xdg-user-dirs-update\nXDG_PICTURES_DIR=\"$HOME/Bilder\"\n";
    // An absolute XDG_PICTURES_DIR wins; a relative one, or none, falls back to Pictures under
    // HOME, unless user-dirs.dirs names another folder.
    struct Case { const char* pictures; const char* config; std::string expected; } cases[] = {
        {"/srv/pics", nullptr, "/srv/pics/tavolin"},
        {"relative/pics", nullptr, home.path + "/Pictures/tavolin"}, // a relative value is ignored
        {nullptr, nullptr, home.path + "/Pictures/tavolin"},
        {nullptr, home.path.c_str(), home.path + "/Bilder/tavolin"},
    };
    // HOME is set once for all cases; each iteration's own scopes put back the two XDG variables
    // before the next one starts.
    ScopedEnv homeEnv("HOME", home.path.c_str());
    for (const Case& c : cases) {
        ScopedEnv pictures("XDG_PICTURES_DIR", c.pictures);
        ScopedEnv config("XDG_CONFIG_HOME", c.config);
        EXPECT_EQ(ScreenshotFolder(), c.expected) << (c.pictures ? c.pictures : "-") << (c.config ? " +dirs" : "");
    }
}

TEST(Settings, FileReadsBackAsWritten)
{
    RememberedSettings written;
    written.scale = 3;
    written.fullScreen = true;
    written.lastStory = "/home/reader/stories/demo/demo.tvs";
    written.autoReadPauseMs = 900;
    written.autoReadMsPerCharacter = 25;
    RememberedSettings read;
    std::string reason;
    ASSERT_TRUE(ParseSettingsText(SettingsText(written), &read, &reason)) << reason;
    EXPECT_EQ(read.scale, 3);
    EXPECT_TRUE(read.fullScreen);
    EXPECT_EQ(read.lastStory, written.lastStory);
    EXPECT_EQ(read.autoReadPauseMs, 900);
    EXPECT_EQ(read.autoReadMsPerCharacter, 25);

    // Written by hand: spaces, comments, CR LF lines and a key of a later version.
    ASSERT_TRUE(ParseSettingsText("; mine\r\n[window]\r\n  scale = 2 \r\n[extra]\r\nwhatever=1\r\n", &read, &reason));
    EXPECT_EQ(read.scale, 2);
}

TEST(Settings, DamagedLinesRejectTheWholeFile)
{
    struct Case { const char* text; const char* reason; } cases[] = {
        {"[window]\nscale=0\n", "line 2"},           {"[window]\nscale=two\n", "line 2"},
        {"[window]\nfull-screen=yes\n", "line 2"},   {"[story]\nlast=relative/story.tvs\n", "line 2"},
        {"[window\nscale=2\n", "line 1"},            {"[]\n", "line 1"},
        {"scale 2\n", "line 1"},                     {"[auto-read]\npause-ms=-5\n", "line 2"},
        {"[auto-read]\n\nper-character-ms=99999\n", "line 3"},
    };
    for (const Case& c : cases) {
        RememberedSettings read;
        // A value that no case writes, so anything taken from a damaged file would show.
        read.scale = 7;
        std::string reason;
        EXPECT_FALSE(ParseSettingsText(c.text, &read, &reason)) << c.text;
        EXPECT_NE(reason.find(c.reason), std::string::npos) << c.text << ": " << reason;
        EXPECT_EQ(read.scale, 7) << c.text << ": nothing of a damaged file is taken";
    }
}

TEST(Settings, WrittenWholeIntoTheConfigFolder)
{
    TempFolder config;
    // The folder deep/er does not exist yet, so writing the settings also creates the missing
    // folders.
    ScopedEnv env("XDG_CONFIG_HOME", (config / "deep/er").c_str());
    EXPECT_EQ(SettingsFilePath(), config / "deep/er/tavolin/settings.ini");
    RememberedSettings settings;
    settings.scale = 2;
    ASSERT_TRUE(WriteRememberedSettings(settings));
    EXPECT_EQ(ReadRememberedSettings().scale, 2);
    std::vector<std::string> names;
    ASSERT_TRUE(ListFolder(config / "deep/er/tavolin", &names));
    EXPECT_EQ(names, std::vector<std::string>{"settings.ini"}) << "no temporary file is left";
}

TEST(Screenshot, ShowsAnOpenMenuAndLeavesItOpen)
{
    Story story;
    ScopedEnv pictures("XDG_PICTURES_DIR", (story.folder / "pics").c_str());
    std::string open = story.folder / "open.png";
    // tap:20:13 opens the File menu, and the frame taken before F12 shows it open.
    story.Play("tap:20:13,shot:" + open + ",key:F12");
    std::vector<std::string> names;
    ASSERT_TRUE(ListFolder(story.folder / "pics/tavolin", &names));
    ASSERT_EQ(names.size(), 1u);
    std::vector<uint8_t> shot, screen;
    int w, h;
    ASSERT_TRUE(ReadPng(story.folder / ("pics/tavolin/" + names[0]), &shot, &w, &h));
    ASSERT_TRUE(ReadPng(open, &screen, &w, &h));
    EXPECT_TRUE(shot == screen) << "the File menu is in the picture";
}
