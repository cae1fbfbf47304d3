// The keyboard's ways to the File menu: F10, as a desktop's menu bar opens, and the Menu
// key, both as a gamepad's Start; in the window and in the headless driver's key:NAME.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "platform/key_map.h"
#include "platform/window.h"
#include "tests/player_run.h"

namespace {

const char* const menuKeys[] = {"F10", "Menu", "Application"};

// The state and the frame after the events, as the built player leaves them.
std::string After(const TempFolder& folder, const std::string& events)
{
    std::string state = folder / "state.json", shot = folder / "shot.png";
    std::remove(state.c_str());
    std::remove(shot.c_str());
    PlayerRun run = Player(folder, "--headless --events '" + events + ",shot:" + shot + "' --state '" + state + "' '" +
                                       folder.path + "/s.tvs'");
    return "code " + std::to_string(run.code) + "\n" + run.err + ReadAll(state) + ReadAll(shot);
}

} // namespace

TEST(FileMenuKeys, F10AndTheMenuKeyAreTheMenuKey)
{
    for (const char* name : menuKeys) {
        int32_t code = 0;
        ASSERT_TRUE(KeyCodeFromName(name, &code)) << name;
        KeyUse use = KeyUseFor(code);
        EXPECT_EQ(use.kind, KeyUseDevice) << name;
        EXPECT_EQ(use.deviceKey, KeyMenu) << name;
    }
}

// The key opens the File menu with Save marked: Down marks Load and the action button
// chooses it, so the place saved before comes back; the key again closes the menu, leaving
// the page as it was.
TEST(FileMenuKeys, TheKeyOpensTheFileMenuInTheHeadlessDriverAsInTheWindow)
{
    TempFolder folder;
    std::ofstream(folder / "s.tvs", std::ios::binary) << "s.txt\r\ns.lst\r\n240,320\r\n3\r\n";
    std::ofstream(folder / "s.lst", std::ios::binary) << "*\r\n";
    std::ofstream(folder / "s.txt", std::ios::binary)
        << "%d010,010,220,280\r\nPage one.\r\n%n\r\nPage two.\r\n%n\r\nPage three.\r\n%n\r\n";
    std::string loaded = After(folder, "save,down,load");
    std::string untouched = After(folder, "down");
    ASSERT_NE(loaded, After(folder, "save,down"));
    for (const std::string name : menuKeys) {
        std::string key = "key:" + name;
        EXPECT_TRUE(After(folder, "save,down," + key + ",key:Down,action") == loaded) << name;
        EXPECT_TRUE(After(folder, "down," + key) != untouched) << name << ": the menu shows";
        EXPECT_TRUE(After(folder, "down," + key + "," + key) == untouched) << name;
    }
}
