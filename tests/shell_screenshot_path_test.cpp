// A screenshot's path cannot fit in the command bar's note: standard error names it.
#include "tests/player_run.h"

#include <vector>

#include "platform/files.h"

TEST(ScreenshotPath, StandardErrorNamesEachSavedFile)
{
    TempFolder folder;
    std::ofstream(folder / "s.tvs", std::ios::binary) << "s.txt\r\ns.lst\r\n240,320\r\n3\r\n";
    std::ofstream(folder / "s.lst", std::ios::binary) << "*\r\n";
    std::ofstream(folder / "s.txt", std::ios::binary) << "one\r\n%n\r\n";
    // Saves the caller's XDG_PICTURES_DIR so it can be put back after the run, with an unset
    // variable left unset, while screenshots from this run go under the temporary folder.
    std::string old = std::getenv("XDG_PICTURES_DIR") ? std::getenv("XDG_PICTURES_DIR") : "";
    setenv("XDG_PICTURES_DIR", (folder / "pics").c_str(), 1);
    // Two F12 presses in the headless run should save two screenshots.
    PlayerRun run = Player(folder, "--headless --events key:F12,key:F12 '" + (folder / "s.tvs") + "'");
    if (old.empty()) unsetenv("XDG_PICTURES_DIR");
    else setenv("XDG_PICTURES_DIR", old.c_str(), 1);
    ASSERT_EQ(run.code, 0) << run.err;
    std::vector<std::string> names;
    ASSERT_TRUE(ListFolder(folder / "pics/tavolin", &names));
    ASSERT_EQ(names.size(), 2u);
    // Each saved file must appear on standard error with its full path on a line of its own.
    for (const std::string& name : names)
        EXPECT_NE(run.err.find("tavolin: screenshot saved as " + folder / ("pics/tavolin/" + name) + "\n"),
                  std::string::npos)
            << run.err;
    // Those two lines are all that standard error holds.
    EXPECT_EQ(Lines(run.err), 2) << run.err;
}
