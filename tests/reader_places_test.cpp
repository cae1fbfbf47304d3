// A reader never loses a place: the place a story was closed at comes back when it opens
// again, Save finds somewhere to write when the story's folder is read-only, and Load reads
// the newer save. Run as the built player in folders of their own; the user's own state and
// data folders are never touched.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "platform/codepage.h"
#include "platform/files.h"
#include "platform/image_out.h"
#include "platform/window.h"
#include "platform/bar_commands.h"
#include "player/player.h"
#include "reader/input.h"
#include "reader/save_places.h"
#include "state/engine_state.h"
#include "tests/player_run.h"
#include "tests/story_fixture.h"
#include "tests/test_support.h"

namespace fs = std::filesystem;

namespace {

// The player's folders of a test: a story of two pages, then a menu of two choices, each
// leading to a page of its own; and the user's state and data folders.
struct Places : StoryInFolder {
    Places()
        : StoryInFolder("%d010,010,220,280\r\nThe first page.\r\n%n\r\nThe second page.\r\n%n\r\n%s0 Left,LFT\r\n"
                        "%s1 Right,RGT\r\nWhich way?\r\n%js1\r\n%tLFT\r\nThe left page.\r\n%n\r\n%tRGT\r\n"
                        "The right page.\r\n%n\r\n")
    {
    }

    // The page (the device screen, as RGB), the state (as JSON, without the bar's note) and
    // the note after the events.
    struct Outcome {
        std::string page, state, note, err;
        bool operator==(const Outcome& o) const { return page == o.page && state == o.state; }
    };
    Outcome After(const std::string& options, const std::string& events) const
    {
        std::string shot = root / "base.png", state = root / "state.json";
        std::remove(shot.c_str());
        std::remove(state.c_str());
        std::string list = (events.empty() ? "" : events + ",") + "base:" + shot;
        PlayerRun r = Run(options + " --events '" + list + "' --state '" + state + "'");
        Outcome outcome;
        outcome.err = r.err;
        std::vector<uint8_t> rgb;
        int width = 0, height = 0;
        EXPECT_TRUE(ReadPng(shot, &rgb, &width, &height)) << r.err;
        outcome.page.assign(rgb.begin(), rgb.end());
        outcome.state = ReadAll(state);
        size_t at = outcome.state.find("\"note\": ");
        if (at == std::string::npos) return outcome;
        size_t end = outcome.state.find_first_of(",\n}", at);
        outcome.note = outcome.state.substr(at + 8, end - at - 8);
        outcome.state.erase(at, end - at);
        return outcome;
    }
    // The place the events reach, as Load shows it in a new player (the save beside the
    // story removed again).
    Outcome Loaded(const std::string& events, const std::string& then = "") const
    {
        Run("--events '" + events + ",save'");
        Outcome outcome = After("", "load" + (then.empty() ? "" : "," + then));
        std::remove((story + "/s.sav").c_str());
        return outcome;
    }
    std::vector<std::string> ResumePoints() const { return Files(state + "/tavolin/resume"); }
    std::vector<std::string> SpareSaves() const { return Files(data + "/tavolin/saves"); }
    static std::vector<std::string> Files(const std::string& folder)
    {
        std::vector<std::string> names;
        std::error_code error;
        for (const auto& entry : fs::directory_iterator(folder, error)) names.push_back(entry.path().string());
        return names;
    }
};

// What differs between two outcomes, briefly: the page, and the first lines of the state.
std::string Differences(const Places::Outcome& a, const Places::Outcome& b)
{
    std::string text = a.page == b.page ? "" : "the pages differ\n";
    std::istringstream left(a.state), right(b.state);
    std::string l, r;
    int shown = 0;
    while (shown < 6) {
        l.clear(), r.clear();
        bool more = static_cast<bool>(std::getline(left, l));
        if (!std::getline(right, r) && !more) break;
        if (l != r) text += "  " + l.substr(0, 140) + "\n  " + r.substr(0, 140) + "\n", ++shown;
    }
    return text + a.err + b.err;
}

} // namespace

// Closing keeps the place; the next start with the resume points on continues there (the
// page as it was read, the state as a Load of that place leaves it), the bar saying
// "Resumed" until the next input. Where a save is not allowed (a choice menu, the picture
// view, LookBack) the place kept is the last one a save was allowed at.
TEST(ResumePoints, TheNextStartContinuesWhereTheStoryWasClosed)
{
    struct Case {
        const char* closedAfter;
        const char* placeOf; // the same place reached from the start
    } cases[] = {
        {"down", "down"},
        {"down,end", "down"},
        {"down,down,space,down", "down,down,space,down"}, // past a choice
        {"down,down", "down"},                           // at the choice menu
        {"down,space", "down"},                          // in the picture view
        {"down,up", "down"},                             // in LookBack
    };
    for (const Case& c : cases) {
        Places places;
        std::string place = c.placeOf;
        Places::Outcome read = places.After("", place), loaded = places.Loaded(place);
        PlayerRun closing = places.Run("--resume --events '" + std::string(c.closedAfter) + "'");
        ASSERT_EQ(closing.code, 0) << closing.err;
        ASSERT_EQ(places.ResumePoints().size(), 1u) << c.closedAfter;
        Places::Outcome resumed = places.After("--resume", "");
        EXPECT_EQ(resumed.page, read.page) << c.closedAfter;
        EXPECT_TRUE(resumed == loaded) << c.closedAfter << "\n" << Differences(resumed, loaded);
        EXPECT_EQ(resumed.note, "\"Resumed\"") << c.closedAfter;
        EXPECT_EQ(read.note, "null");
        // A timer is no input: the note stays; a key ends it.
        Places::Outcome timer = places.After("--resume", "timer");
        EXPECT_TRUE(timer == places.Loaded(place, "timer")) << c.closedAfter;
        EXPECT_EQ(timer.note, "\"Resumed\"") << c.closedAfter;
        EXPECT_EQ(places.After("--resume", "down").note, "null") << c.closedAfter;
    }
}

// Without --resume a headless run reads no resume point and writes none, so a test plays
// the same each time; --restart starts at the beginning, and the close still keeps its place.
TEST(ResumePoints, HeadlessRunsAndRestartsLeaveThePlaceAlone)
{
    Places places;
    Places::Outcome fresh = places.After("", "");
    places.Run("--events down,down,space,down");
    EXPECT_TRUE(places.ResumePoints().empty()) << "nothing written without --resume";

    places.Run("--resume --events down");
    ASSERT_EQ(places.ResumePoints().size(), 1u);
    std::string point = places.ResumePoints()[0];
    std::string kept = ReadAll(point);
    places.Run("--events down,down,space,down");
    EXPECT_EQ(ReadAll(point), kept) << "a run without --resume leaves it as it was";
    EXPECT_TRUE(places.After("", "") == fresh) << "and does not read it";

    Places::Outcome restarted = places.After("--resume --restart", "");
    EXPECT_TRUE(restarted == fresh) << Differences(restarted, fresh);
    EXPECT_EQ(restarted.note, "null");
    places.Run("--resume --restart --events down,down,space");
    Places::Outcome resumed = places.After("--resume", ""), loaded = places.Loaded("down,down,space");
    EXPECT_TRUE(resumed == loaded) << "the restarted run's place\n" << Differences(resumed, loaded);
}

// A resume point that does not load is passed over with its reason on standard error and
// no box: the reader asked for nothing. The story starts at its beginning.
TEST(ResumePoints, ADamagedResumePointStartsTheStoryAtItsBeginning)
{
    Places places;
    Places::Outcome fresh = places.After("", "");
    places.Run("--resume --events down");
    ASSERT_EQ(places.ResumePoints().size(), 1u);
    std::string point = places.ResumePoints()[0];
    for (std::string bytes : {std::string(), std::string("p\0:\0", 4), ReadAll(point).substr(0, 40)}) {
        WriteBytes(point, bytes);
        Places::Outcome started = places.After("--resume", "");
        EXPECT_TRUE(started == fresh) << bytes.size() << "\n" << Differences(started, fresh);
        EXPECT_EQ(started.note, "null");
        EXPECT_NE(started.err.find("the place in " + point + " is not used"), std::string::npos) << started.err;
        EXPECT_EQ(started.err.find("message:"), std::string::npos) << started.err;
    }
}

// The resume point is the save format itself: beside a story as its save, Load reads it.
TEST(ResumePoints, AResumePointIsASaveOfThePlace)
{
    Places places;
    places.Run("--resume --events down,down,space,down");
    ASSERT_EQ(places.ResumePoints().size(), 1u);
    Places::Outcome loaded = places.Loaded("down,down,space,down");
    fs::copy_file(places.ResumePoints()[0], places.story + "/s.sav");
    Places::Outcome fromPoint = places.After("", "load");
    EXPECT_TRUE(fromPoint == loaded) << Differences(fromPoint, loaded);
}

// Root may write anywhere, so the read-only story folder is tried as the user nobody.
static bool NobodyCanRun(const Places& places, std::string* prefix)
{
    *prefix = "";
    if (geteuid() != 0) return true;
    *prefix = "setpriv --reuid=65534 --regid=65534 --clear-groups";
    chmod(places.root.path.c_str(), 0755);
    std::string reach = *prefix + " test -r '" + places.story + "/s.txt' && " + *prefix + " '" TAVOLIN_BINARY +
                        "' --version >/dev/null 2>&1";
    return std::system(reach.c_str()) == 0;
}

// A story in a read-only folder (an installed one) is saved in the user's data folder,
// named by the story and its fingerprint, with the very bytes a save beside it would hold;
// Load finds it there. Where neither can be written, the handheld's box shows and standard
// error says why.
TEST(Saves, AStoryInAReadOnlyFolderIsSavedInTheUsersDataFolder)
{
    Places places, writable;
    std::string prefix;
    if (!NobodyCanRun(places, &prefix)) GTEST_SKIP() << "user nobody cannot reach the test folder or the player";
    writable.Run("--events down,save");
    std::string besideBytes = ReadAll(writable.story + "/s.sav");
    ASSERT_FALSE(besideBytes.empty());

    fs::create_directories(places.data);
    chmod(places.data.c_str(), 0777);
    chmod(places.story.c_str(), 0555);
    PlayerRun save = places.Run("--events down,save,down,down", prefix);
    EXPECT_EQ(save.code, 0) << save.err;
    EXPECT_FALSE(fs::exists(places.story + "/s.sav"));
    ASSERT_EQ(places.SpareSaves().size(), 1u) << save.err;
    std::string spare = places.SpareSaves()[0];
    EXPECT_EQ(fs::path(spare).filename().string().rfind("story-", 0), 0u) << spare;
    EXPECT_EQ(ReadAll(spare), besideBytes);
    EXPECT_NE(save.err.find("Permission denied"), std::string::npos) << save.err;
    EXPECT_EQ(save.err.find("message:"), std::string::npos) << "no box when the save was kept:\n" << save.err;

    PlayerRun load = places.Run("--events down,down,space,down,load", prefix);
    EXPECT_EQ(load.err.find("message:"), std::string::npos) << load.err;
    Places::Outcome loaded = places.After("", "down,down,space,down,load"), read = places.After("", "down");
    EXPECT_EQ(loaded.page, read.page);

    fs::remove(spare);
    chmod(places.data.c_str(), 0555);
    fs::permissions(places.data + "/tavolin/saves", fs::perms::owner_read | fs::perms::owner_exec |
                                                       fs::perms::others_read | fs::perms::others_exec);
    PlayerRun failed = places.Run("--events down,save", prefix);
    EXPECT_NE(failed.err.find("message: Error: File Save error\\n" + places.story + "/s.sav"), std::string::npos)
        << failed.err;
    EXPECT_EQ(failed.err.find("message: Error: File Save error\\n" + places.data), std::string::npos)
        << "one box, the handheld's:\n" << failed.err;
    EXPECT_NE(failed.err.find(places.story + "/s.sav: Permission denied"), std::string::npos) << failed.err;
    EXPECT_NE(failed.err.find(places.data + "/tavolin/saves/story-"), std::string::npos) << failed.err;
    chmod(places.story.c_str(), 0755);
}

// In a folder that can be written, a save that fails there (its name taken by a folder) is
// the handheld's failure, as ever: its box, and nothing written elsewhere.
TEST(Saves, AFailedSaveInAWritableFolderShowsTheBoxAndGoesNowhereElse)
{
    Places places;
    fs::create_directory(places.story + "/s.sav");
    PlayerRun run = places.Run("--events down,save");
    EXPECT_NE(run.err.find("message: Error: File Save error\\n" + places.story + "/s.sav"), std::string::npos)
        << run.err;
    EXPECT_TRUE(places.SpareSaves().empty()) << run.err;
}

// Load reads the newer of the save beside the story and the one in the user's data folder.
TEST(Saves, LoadReadsTheNewerOfTheTwoSaves)
{
    Places places;
    std::string previous = std::getenv("XDG_DATA_HOME") ? std::getenv("XDG_DATA_HOME") : "";
    setenv("XDG_DATA_HOME", places.data.c_str(), 1);
    StartStoryInProcess(places.story + "/s.tvs");
    SetMessagePrinting(false);
    std::string own = Utf16ToUtf8(es.savePath), spare = SpareSavePath();
    ASSERT_EQ(own, places.story + "/s.sav");
    ASSERT_EQ(spare.rfind(places.data + "/tavolin/saves/story-", 0), 0u) << spare;
    ASSERT_TRUE(MakeFolders(places.data + "/tavolin/saves"));
    StepRecord step;
    ASSERT_TRUE(SaveTo(own, &step));
    int ownPos = es.scriptPos;
    ReaderKeyStroke(KeyDown);
    ASSERT_TRUE(SaveTo(spare, &step));
    int sparePos = es.scriptPos;
    ASSERT_NE(ownPos, sparePos);
    const auto now = fs::file_time_type::clock::now();
    struct Case {
        bool ownThere, spareThere;
        int ownAge, spareAge; // seconds
        int loads;            // 0 the save beside the story, 1 the spare one
    } cases[] = {
        {true, true, 60, 10, 1}, {true, true, 10, 60, 0}, {true, false, 10, 0, 0}, {false, true, 0, 10, 1},
    };
    std::string ownBytes = ReadAll(own), spareBytes = ReadAll(spare);
    for (const Case& c : cases) {
        fs::remove(own);
        fs::remove(spare);
        if (c.ownThere) WriteBytes(own, ownBytes), fs::last_write_time(own, now - std::chrono::seconds(c.ownAge));
        if (c.spareThere) WriteBytes(spare, spareBytes), fs::last_write_time(spare, now - std::chrono::seconds(c.spareAge));
        ReaderKeyStroke(KeyDown);
        ReaderCommand(CmdLoad);
        EXPECT_EQ(es.scriptPos, c.loads ? sparePos : ownPos) << c.ownAge << " " << c.spareAge;
    }
    if (previous.empty()) unsetenv("XDG_DATA_HOME");
    else setenv("XDG_DATA_HOME", previous.c_str(), 1);
}
