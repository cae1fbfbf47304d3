// Skip: Tab (or Ctrl held) lets the pages already read go by and stops at the first unread
// page, at a choice menu and at the story's end; the pages read are remembered per story
// when resume points are on. Run as the built player with the test's own user folders.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/image_out.h"
#include "platform/window.h"
#include "reader/command_bar.h"
#include "reader/input.h"
#include "reader/skip.h"
#include "tests/player_run.h"
#include "tests/story_fixture.h"
#include "tests/test_support.h"

namespace fs = std::filesystem;

namespace {

// Four pages, a menu, then the left way's two pages (the last ends the story).
struct SkipStory : StoryInFolder {
    SkipStory()
        : StoryInFolder("%d010,010,220,280\r\nPage one.\r\n%n\r\nPage two.\r\n%n\r\nPage three.\r\n%n\r\n"
                        "Page four.\r\n%n\r\n%s0 Left,LFT\r\n%s1 Right,RGT\r\nWhich way?\r\n%js1\r\n%tLFT\r\n"
                        "The left page.\r\n%n\r\nThe last page.\r\n%n\r\n%z\r\n%tRGT\r\nThe right page.\r\n%n\r\n")
    {
    }

    struct Outcome {
        std::string page;     // the handheld's screen, as RGB
        std::string position; // "scriptPos" and the menu's state from the state record
        std::string note, err;
    };
    Outcome After(const std::string& options, const std::string& events) const
    {
        std::string base = root / "base.png", json = root / "state.json";
        std::remove(base.c_str());
        std::remove(json.c_str());
        PlayerRun run = Run(options + " --events '" + events + ",base:" + base + "' --state '" + json + "'");
        Outcome outcome;
        outcome.err = run.err;
        std::vector<uint8_t> rgb;
        int width = 0, height = 0;
        EXPECT_TRUE(ReadPng(base, &rgb, &width, &height)) << events << "\n" << outcome.err;
        outcome.page.assign(rgb.begin(), rgb.end());
        std::string text = ReadAll(json);
        outcome.position = Field(text, "scriptPos") + " " + Field(text, "choiceMenuActive");
        outcome.note = Field(text, "note");
        return outcome;
    }
    static std::string Field(const std::string& json, const std::string& name)
    {
        size_t at = json.find("\"" + name + "\": ");
        if (at == std::string::npos) return "?";
        at += name.size() + 4;
        return json.substr(at, json.find_first_of(",\n}", at) - at);
    }
    std::vector<std::string> Records() const
    {
        std::vector<std::string> names;
        std::error_code error;
        for (const auto& entry : fs::directory_iterator(state + "/tavolin/read", error)) names.push_back(entry.path());
        return names;
    }
};

std::string Timers(int n)
{
    std::string list;
    for (int i = 0; i < n; ++i) list += ",timer";
    return list;
}

} // namespace

// From a page read before, skipping reads on through the pages read since and stops where
// the reader has something to do: the first unread page, a choice menu, the story's end.
TEST(Skip, StopsAtTheFirstUnreadPageAChoiceMenuAndTheStorysEnd)
{
    struct Case {
        const char* readThenBack; // pages read, then back to a saved place
        const char* stopsAt;      // the place skipping stops at, read from the start
    } cases[] = {
        {"", "down"},                                            // the next page is unread
        {"save,down,down,load", "down,down,down"},              // pages two and three read
        {"save,down,down,down,down,space,down,load", "down,down,down,down"}, // the menu
        {"down,down,down,down,space,save,down,down,load", "down,down,down,down,space,down,down"}, // the end
    };
    SkipStory s;
    for (const Case& c : cases) {
        std::string read = c.readThenBack;
        std::string events = (read.empty() ? "" : read + ",") + "key:Tab" + Timers(4);
        SkipStory::Outcome skipped = s.After("", events), expected = s.After("", c.stopsAt);
        EXPECT_EQ(skipped.position, expected.position) << events;
        // The page as read, the cursor in either phase of its blink.
        std::string blinked = s.After("", std::string(c.stopsAt) + ",timer").page;
        EXPECT_TRUE(skipped.page == expected.page || skipped.page == blinked) << events;
        EXPECT_EQ(skipped.note, "null") << events << ": stopped, the bar says so";
        // More time changes nothing once it has stopped.
        EXPECT_EQ(s.After("", events + Timers(4)).position, skipped.position) << events;
    }
}

// With "Skip unread too" set on the settings screen (O, its last row), skipping reads on
// through pages never read and still stops at the menu; set back off, it stops at once.
TEST(Skip, UnreadTooGoesOnToTheMenu)
{
    SkipStory s;
    const std::string toggle = "key:O,down,down,down,down,key:Right,key:Return,";
    const std::string menu = s.After("", "down,down,down,down").position;
    EXPECT_EQ(s.After("", toggle + "key:Tab" + Timers(4)).position, menu);
    EXPECT_EQ(s.After("", toggle + "key:O,down,down,down,down,key:Right,key:Return,key:Tab" + Timers(4)).position,
              s.After("", "down").position);
}

// The bar says "Skip" while it is on; Tab again or any other key turns it off.
TEST(Skip, TabTurnsItOnAndOffAndAnyOtherKeyStopsIt)
{
    SkipStory s;
    const std::string back = "save,down,down,load";
    SkipStory::Outcome on = s.After("", back + ",key:Tab");
    EXPECT_EQ(on.note, "\"Skip\"");
    EXPECT_EQ(on.position, s.After("", back).position) << "nothing moves before the timer";
    struct Case {
        const char* events;
        const char* sameAs;
    } cases[] = {
        {",key:Tab,key:Tab", ""},  // off again: the pages stay
        {",key:Tab,down", ",down"}, // the key reads on once, and skipping stops
        {",key:Tab,escape", ",escape"},
    };
    for (const Case& c : cases) {
        SkipStory::Outcome after = s.After("", back + c.events + Timers(4));
        SkipStory::Outcome expected = s.After("", back + c.sameAs + Timers(4));
        EXPECT_EQ(after.position, expected.position) << c.events;
        EXPECT_TRUE(after.page == expected.page) << c.events;
        EXPECT_EQ(after.note, "null") << c.events;
    }
}

// With resume points on, the pages read are kept per story, so a later run skips them too;
// without, a run starts knowing none and writes nothing.
TEST(Skip, PagesReadAreRememberedWithResumePointsOn)
{
    SkipStory s;
    s.After("", "down,down,down");
    EXPECT_TRUE(s.Records().empty()) << "nothing written without --resume";
    s.After("--resume", "down,down,down");
    ASSERT_EQ(s.Records().size(), 1u);
    std::string record = ReadAll(s.Records()[0]);
    ASSERT_GE(record.size(), 8u);
    EXPECT_EQ(record.substr(0, 4), "TVPR");
    EXPECT_EQ(record.size(), 8 + 4 * static_cast<size_t>(static_cast<unsigned char>(record[4])));
    EXPECT_EQ(static_cast<unsigned char>(record[4]), 4) << "four pages shown";

    std::string skip = "key:Tab" + Timers(4);
    EXPECT_EQ(s.After("--resume --restart", skip).position, s.After("", "down,down,down,down").position)
        << "up to the menu, the first page not read";
    EXPECT_EQ(s.After("", skip).position, s.After("", "down").position) << "a run without --resume knows none";

    for (std::string damaged : {std::string("TVPR"), record.substr(0, record.size() - 2), std::string("TVPR\1\0\0\0\377\377\0\0", 12)}) {
        WriteBytes(s.Records()[0], damaged);
        SkipStory::Outcome run = s.After("--resume --restart", skip);
        EXPECT_EQ(run.position, s.After("", "down").position) << damaged.size();
        EXPECT_NE(run.err.find("is no record of this story's pages read"), std::string::npos) << run.err;
    }
}

// Ctrl (a gamepad's right shoulder) skips while held: its repeats keep it on, letting go
// ends it; letting go does not end skipping that Tab turned on.
TEST(Skip, TheHoldKeySkipsWhileHeld)
{
    SkipStory s;
    struct Stroke {
        bool down;
        int key;
        bool onAfter;
    };
    const std::vector<std::vector<Stroke>> cases = {
        {{true, KeySkipHold, true}, {true, KeySkipHold, true}, {false, KeySkipHold, false}},
        {{true, KeySkip, true}, {false, KeySkip, true}, {false, KeySkipHold, true}},
        {{true, KeySkipHold, true}, {true, KeySkip, false}},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        StartStoryInProcess(s.story + "/s.tvs");
        for (const Stroke& stroke : cases[i]) {
            if (stroke.down) ReaderKeyDown(stroke.key);
            else ReaderKeyUp(stroke.key);
            EXPECT_EQ(SkipOn(), stroke.onAfter) << "case " << i;
            EXPECT_EQ(CommandBarNote() != nullptr && std::u16string(CommandBarNote()) == u"Skip", stroke.onAfter)
                << "case " << i;
        }
        StopSkip();
    }
}
