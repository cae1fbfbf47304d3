// The desktop's keys: one table for the window and the headless driver's key:NAME, Return
// reading on, Escape in an open menu, and "Saved" in the bar, run as the built player.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/events.h"
#include "platform/image_out.h"
#include "platform/key_map.h"
#include "platform/window.h"
#include "reader/command_bar.h"
#include "tests/player_run.h"

namespace {

std::string Strokes(const std::string& list)
{
    std::string error, all;
    if (!SetHeadlessEvents(list, &error)) return "refused: " + error;
    InputEvent e;
    while (NextEvent(&e)) {
        if (e.kind == InputKeyDown) all += "down:" + std::to_string(e.key) + " ";
        else if (e.kind == InputKeyUp) all += "up:" + std::to_string(e.key) + " ";
        else all += "other ";
    }
    return all;
}

// Two pages, then a menu of two choices, each leading to a page of its own.
void WriteChoiceStory(const TempFolder& folder)
{
    std::ofstream(folder / "s.tvs", std::ios::binary) << "s.txt\r\ns.lst\r\n240,320\r\n3\r\n";
    std::ofstream(folder / "s.lst", std::ios::binary) << "*\r\n";
    std::ofstream(folder / "s.txt", std::ios::binary)
        << "%d010,010,220,280\r\nThe first page.\r\n%n\r\nThe second page.\r\n%n\r\n%s0 Left,LFT\r\n%s1 Right,RGT\r\nWhich way?\r\n%js1\r\n"
           "%tLFT\r\nThe left page.\r\n%n\r\n%tRGT\r\nThe right page.\r\n%n\r\n";
}

// The player's whole state as JSON after the events (with the run's code and messages).
std::string StateAfter(const TempFolder& folder, const std::string& events)
{
    std::string state = folder / "state.json";
    std::remove(state.c_str());
    PlayerRun run = Player(folder, "--headless --events '" + events + "' --state '" + state + "' '" + folder.path + "'");
    return "code " + std::to_string(run.code) + "\n" + run.err + ReadAll(state);
}

struct Image {
    std::vector<uint8_t> rgb;
    int width = 0, height = 0;
    // The RGB bytes of rows [top, bottom).
    std::string Rows(int top, int bottom) const
    {
        if (bottom > height || top >= bottom) return "";
        return std::string(rgb.begin() + 3L * width * top, rgb.begin() + 3L * width * bottom);
    }
};

// Runs the events and reads back the shots they name, in order.
std::vector<Image> Shots(const TempFolder& folder, const std::string& events, const std::vector<std::string>& names)
{
    Player(folder, "--headless --events '" + events + "' '" + folder.path + "'");
    std::vector<Image> images(names.size());
    for (size_t i = 0; i < names.size(); i++)
        EXPECT_TRUE(ReadPng(folder / names[i], &images[i].rgb, &images[i].width, &images[i].height)) << names[i];
    return images;
}

} // namespace

// SDL's own names, mapped the way the window maps them; nothing else in the table.
TEST(Keys, DesktopKeysMapThroughOneTable)
{
    struct Case {
        const char* name;
        int kind, deviceKey;
    } cases[] = {
        {"Return", KeyUseDevice, KeyReturn},  {"Keypad Enter", KeyUseDevice, KeyReturn},
        {"Up", KeyUseDevice, KeyUp},          {"Down", KeyUseDevice, KeyDown},
        {"Left", KeyUseDevice, KeyLeft},      {"Right", KeyUseDevice, KeyRight},
        {"Space", KeyUseDevice, KeySpace},    {"Escape", KeyUseDevice, KeyEscape},
        {"F11", KeyUseFullScreen, 0},         {"A", KeyUseDevice, KeyAutoRead},
        {"F12", KeyUseDevice, KeyScreenshot}, {"B", KeyUseNothing, 0},
        {"Tab", KeyUseDevice, KeySkip},       {"Keypad 2", KeyUseNothing, 0},
        {"Left Ctrl", KeyUseDevice, KeySkipHold}, {"Right Ctrl", KeyUseDevice, KeySkipHold},
        {"Left Alt", KeyUseNothing, 0},
    };
    for (const Case& c : cases) {
        int32_t code = 0;
        ASSERT_TRUE(KeyCodeFromName(c.name, &code)) << c.name;
        KeyUse use = KeyUseFor(code);
        EXPECT_EQ(use.kind, c.kind) << c.name;
        EXPECT_EQ(use.deviceKey, c.deviceKey) << c.name;
    }
    int32_t code = 0;
    for (const char* wrong : {"return", "RETURN", "Enter", "", "F99", "Return "})
        EXPECT_FALSE(KeyCodeFromName(wrong, &code)) << '"' << wrong << '"';
}

TEST(Keys, HeadlessKeyNamesBecomeTheWindowsKeyStrokes)
{
    EXPECT_EQ(Strokes("key:Return,key:Keypad Enter,key:Escape"), "down:13 up:13 down:13 up:13 down:27 up:27 ");
    EXPECT_EQ(Strokes("key:Up,down,key:Space"), "down:38 up:38 down:40 up:40 down:32 up:32 ");
    // Keys the window uses for itself, or not at all, are accepted and bring no event.
    EXPECT_EQ(Strokes("key:F11,key:B,key:F11"), "");
    EXPECT_EQ(Strokes("key:A,key:F12"), "down:136 up:136 down:123 up:123 ");
    for (const char* wrong : {"key:return", "key:", "key", "key:Enter", "key:F11,key:Nope"})
        EXPECT_EQ(Strokes(wrong).rfind("refused: unknown event", 0), 0u) << wrong;
}

// On a desktop Return is no action button: it reads on as Down does, steps on in the
// picture view and in LookBack as Down does, and chooses in a choice menu as Space does.
TEST(Keys, ReturnReadsOnAsDownAndChoosesInAChoiceMenu)
{
    TempFolder folder;
    WriteChoiceStory(folder);
    struct Case {
        const char* events;
        const char* same; // the same reader's steps with the device's keys
    } cases[] = {
        {"key:Return", "down"},
        {"key:Keypad Enter", "down"},
        {"space,key:Return", "space,down"},                  // the picture view
        {"down,up,key:Return", "down,up,down"},              // LookBack
        {"down,down,key:Return", "down,down,space"},         // at the menu: the first choice
        {"down,down,down,key:Keypad Enter", "down,down,down,space"}, // the second
        {"down,down,key:Return,key:Return", "down,down,space,down"},
    };
    for (const Case& c : cases) EXPECT_EQ(StateAfter(folder, c.events), StateAfter(folder, c.same)) << c.events;
    // The handheld's action button keeps its own rule: the picture without the text.
    EXPECT_NE(StateAfter(folder, "key:Return"), StateAfter(folder, "action"));
    EXPECT_EQ(StateAfter(folder, "action"), StateAfter(folder, "space"));
}

// The menu opened with the pen, down to its submenu, closes whole with one Escape and the
// window looks as before it opened: the bar still shown, the page as it was.
TEST(Keys, EscapeClosesAnOpenMenuAndDoesNothingElse)
{
    TempFolder folder;
    WriteChoiceStory(folder);
    std::string title = "tap:20:13", system = "tap:30:80";
    for (const std::string& open : {title, title + "," + system, title + ",down,down,down,right"}) {
        for (const char* escape : {"escape", "key:Escape"}) {
            std::string events = "shot:" + (folder / "before.png") + "," + open + ",shot:" + (folder / "open.png") + "," +
                                 escape + ",shot:" + (folder / "after.png");
            std::vector<Image> shots = Shots(folder, events, {"before.png", "open.png", "after.png"});
            ASSERT_EQ(shots.size(), 3u);
            EXPECT_NE(shots[1].rgb, shots[0].rgb) << open << ": the menu did not open";
            EXPECT_EQ(shots[2].rgb, shots[0].rgb) << open << "," << escape;
        }
    }
}

// "Saved" shows in the bar after a Save that worked, until the next key or tap; the
// handheld's screen below, and the base shot, never show it.
TEST(Keys, SavedShowsInTheBarUntilTheNextInput)
{
    TempFolder folder;
    WriteChoiceStory(folder);
    auto events = [&](const std::string& save) {
        return "shot:" + (folder / "a.png") + ",base:" + (folder / "a-base.png") + "," + save + ",shot:" +
               (folder / "b.png") + ",base:" + (folder / "b-base.png") + ",timer,timer,shot:" + (folder / "c.png") +
               ",down,shot:" + (folder / "d.png") + ",tap:20:13,tap:20:13,shot:" + (folder / "e.png");
    };
    std::vector<std::string> names = {"a.png", "b.png", "c.png", "d.png", "e.png", "a-base.png", "b-base.png"};
    // Saved with the menu, with the keys in the menu, and by the command as a script sends it.
    for (const char* save : {"save", "tap:20:13,tap:30:36", "tap:20:13,down,key:Return"}) {
        std::vector<Image> s = Shots(folder, events(save), names);
        ASSERT_EQ(s.size(), names.size());
        int bar = CommandBarHeight;
        EXPECT_NE(s[1].Rows(0, bar), s[0].Rows(0, bar)) << save << ": nothing in the bar";
        EXPECT_EQ(s[1].Rows(bar, 320), s[0].Rows(bar, 320)) << save;
        EXPECT_EQ(s[6].rgb, s[5].rgb) << save << ": the handheld's screen changed";
        EXPECT_EQ(s[2].Rows(0, bar), s[1].Rows(0, bar)) << save << ": the cursor's blink is no input";
        EXPECT_EQ(s[3].Rows(0, bar), s[0].Rows(0, bar)) << save << ": still there after a key";
        EXPECT_EQ(s[4].rgb, s[3].rgb) << save;
    }
    // A command is input too, sent by a script without a press.
    std::vector<Image> loaded = Shots(folder, events("save,load"), names);
    EXPECT_EQ(loaded[1].Rows(0, CommandBarHeight), loaded[0].Rows(0, CommandBarHeight));
    // A save that fails (its file's name is taken by a folder) shows its message, not "Saved".
    std::filesystem::remove(folder / "s.sav");
    std::filesystem::create_directory(folder / "s.sav");
    std::vector<Image> s = Shots(folder, events("save"), names);
    EXPECT_EQ(s[1].rgb, s[0].rgb);
}
