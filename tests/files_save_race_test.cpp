// Two players saving the same story at once: every save succeeds, and a reader of the save
// file only ever finds one player's whole save, never an empty or mixed file.
// TAVOLIN_SAVE_RACE_SAVES sets how many saves each player makes (a few dozen by default;
// the CI soak makes more).
#include "tests/player_run.h"

#include <atomic>
#include <thread>

#include "tests/test_support.h"

namespace {

void WriteFile(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

std::string Events(const std::string& start, long saves)
{
    std::string events = start;
    for (long i = 0; i < saves; i++) events += ",save";
    return events;
}

TEST(SaveRace, TwoPlayersSavingAtOnceEachWriteWholeSaves)
{
    TempFolder folder;
    WriteFile(folder / "story.tvs", "story.txt\r\nstory.lst\r\n240,320\r\n3\r\n");
    WriteFile(folder / "story.lst", "*\r\n");
    WriteFile(folder / "story.txt", "one\r\n%n\r\ntwo, a longer page\r\n%n\r\nthree\r\n%n\r\n");
    std::string story = "'" + (folder / "story.tvs") + "'", save = folder / "story.sav";
    // Each player stands on its own page, so the two saves differ.
    const std::string starts[2] = {"down", "down,down"};
    std::string whole[2];
    for (int p = 0; p < 2; p++) {
        PlayerRun run = Player(folder, "--headless --events " + Events(starts[p], 1) + " " + story);
        ASSERT_EQ(run.code, 0) << run.err;
        whole[p] = ReadAll(save);
        ASSERT_GE(whole[p].size(), 4u);
        EXPECT_EQ(whole[p].substr(whole[p].size() - 4), std::string("*\0%\0", 4)) << "a save ends with *%";
    }
    ASSERT_NE(whole[0], whole[1]);

    long saves = EnvNumber("TAVOLIN_SAVE_RACE_SAVES", 40);
    std::atomic<bool> playing{true};
    long reads = 0, broken = 0;
    std::string firstBroken;
    std::thread reader([&] {
        while (playing) {
            std::ifstream in(save, std::ios::binary);
            if (!in) continue;
            std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            reads++;
            if (bytes != whole[0] && bytes != whole[1] && broken++ == 0) firstBroken = bytes;
        }
    });
    PlayerRun runs[2];
    TempFolder logs[2]; // each player's own output files
    std::thread second([&] { runs[1] = Player(logs[1], "--headless --events " + Events(starts[1], saves) + " " + story); });
    runs[0] = Player(logs[0], "--headless --events " + Events(starts[0], saves) + " " + story);
    second.join();
    playing = false;
    reader.join();

    for (const PlayerRun& run : runs) {
        EXPECT_EQ(run.code, 0) << run.err;
        EXPECT_TRUE(run.err.empty()) << "no save failed: " << run.err.substr(0, 300);
    }
    EXPECT_GT(reads, 0);
    EXPECT_EQ(broken, 0) << "of " << reads << " reads; the first was " << firstBroken.size() << " bytes";
    std::system(("ls -A '" + folder.path + "' > '" + (folder / "names.txt") + "'").c_str());
    EXPECT_EQ(ReadAll(folder / "names.txt"), "names.txt\nstory.lst\nstory.sav\nstory.tvs\nstory.txt\n")
        << "no temporary file is left";
}

} // namespace
