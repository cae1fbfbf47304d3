// What the player writes is always a file of its own: a link planted under the name it
// writes, or under the temporary name it used to write first, is replaced, never written
// through, and the file the link points to stays as it was.
#include "tests/player_run.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <ctime>
#include <functional>
#include <set>
#include <vector>

#include "state/engine_state.h"
#include "platform/files.h"
#include "platform/image_out.h"
#include "reader/screenshot.h"
#include "app/settings.h"

namespace {

const std::string Victim = "the reader's own file";

void WriteFile(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

bool IsPlainFile(const std::string& path)
{
    struct stat st;
    return lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Sets an environment variable for one scope and puts it back.
struct ScopedEnv {
    std::string name, old;
    bool had;
    ScopedEnv(const char* n, const std::string& value) : name(n)
    {
        const char* o = std::getenv(n);
        had = o != nullptr;
        if (had) old = o;
        setenv(n, value.c_str(), 1);
    }
    ~ScopedEnv()
    {
        if (had) setenv(name.c_str(), old.c_str(), 1);
        else unsetenv(name.c_str());
    }
};

struct StoryFolder {
    TempFolder folder;
    StoryFolder()
    {
        WriteFile(folder / "story.tvs", "story.txt\r\nstory.lst\r\n240,320\r\n3\r\n");
        WriteFile(folder / "story.lst", "*\r\n");
        WriteFile(folder / "story.txt", "one\r\n%n\r\ntwo\r\n%n\r\n");
        mkdir((folder / "config").c_str(), 0777);
        mkdir((folder / "config/tavolin").c_str(), 0777);
    }
    void Play(const std::string& args) const
    {
        PlayerRun run = Player(folder, "--headless " + args + " '" + (folder / "story.tvs") + "'");
        EXPECT_EQ(run.code, 0) << args << ": " << run.err;
    }
};

// Each kind of file the player writes, where it lands, and how to make the player write it.
struct WrittenKind {
    const char* what;
    const char* name; // inside the story folder
    std::function<void(const StoryFolder&)> write;
};

const WrittenKind Kinds[] = {
    {"save", "story.sav", [](const StoryFolder& s) { s.Play("--events down,save"); }},
    {"compiled story", "story.tvc", [](const StoryFolder& s) { s.Play("--events compile"); }},
    {"state", "state.json", [](const StoryFolder& s) { s.Play("--state '" + (s.folder / "state.json") + "'"); }},
    {"headless shot", "shot.png", [](const StoryFolder& s) { s.Play("--events 'down,shot:" + (s.folder / "shot.png") + "'"); }},
    {"settings", "config/tavolin/settings.ini",
     [](const StoryFolder& s) {
         ScopedEnv config("XDG_CONFIG_HOME", s.folder / "config");
         RememberedSettings settings;
         settings.scale = 3;
         EXPECT_TRUE(WriteRememberedSettings(settings));
     }},
};

// Where the link is planted, relative to the written file's path, and what kind it is.
struct Plant {
    const char* what;
    const char* suffix;
    bool hard;
};
const Plant Plants[] = {
    {"a link at the old temporary name", ".tmp", false},
    {"a hard link at the old temporary name", ".tmp", true},
    {"a link at the name itself", "", false},
};

TEST(PlantedLink, NoWrittenFileFollowsALink)
{
    for (const WrittenKind& kind : Kinds)
        for (const Plant& plant : Plants) {
            StoryFolder story;
            std::string victim = story.folder / "victim.txt", path = story.folder / kind.name;
            std::string planted = path + plant.suffix, label = std::string(kind.what) + ", " + plant.what;
            WriteFile(victim, Victim);
            ASSERT_EQ(plant.hard ? link(victim.c_str(), planted.c_str()) : symlink(victim.c_str(), planted.c_str()), 0);
            kind.write(story);
            EXPECT_TRUE(ReadAll(victim) == Victim) << label << ": the link was written through";
            EXPECT_TRUE(IsPlainFile(path)) << label;
            EXPECT_TRUE(ReadAll(path) != Victim) << label;
            EXPECT_FALSE(ReadAll(path).empty()) << label;
        }
}

// FileCreate is for files a tool means to replace: the link goes, its target stays.
TEST(PlantedLink, FileCreateReplacesALinkInsteadOfItsTarget)
{
    for (bool hard : {false, true}) {
        TempFolder folder;
        std::string victim = folder / "victim.txt", path = folder / "out.bin";
        WriteFile(victim, Victim);
        ASSERT_EQ(hard ? link(victim.c_str(), path.c_str()) : symlink(victim.c_str(), path.c_str()), 0);
        PlatformFile* file = FileCreate(path);
        ASSERT_NE(file, nullptr) << LastOpenError();
        EXPECT_TRUE(FileWrite(file, "new", 3));
        EXPECT_TRUE(FileClose(file));
        EXPECT_TRUE(ReadAll(victim) == Victim) << hard;
        EXPECT_TRUE(IsPlainFile(path)) << hard;
        EXPECT_EQ(ReadAll(path), "new") << hard;
    }
}

// A new file gets the permissions any file the reader makes gets: 0666 less the umask.
TEST(PlantedLink, ReplacedFilesTakeTheUmask)
{
    TempFolder folder;
    std::string path = folder / "settings.ini";
    mode_t old = umask(027);
    PlatformFile* file = BeginFileReplace(path);
    bool replaced = file && FinishFileReplace(file, path, FileWrite(file, "x", 1));
    umask(old);
    ASSERT_TRUE(replaced);
    struct stat st;
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
}

// Failing anywhere leaves the old file and no temporary file behind.
TEST(PlantedLink, AFailedReplaceLeavesNothingBehind)
{
    TempFolder folder;
    std::string path = folder / "story.sav";
    WriteFile(path, "old");
    PlatformFile* file = BeginFileReplace(path);
    ASSERT_NE(file, nullptr);
    EXPECT_TRUE(FileWrite(file, "new", 3));
    EXPECT_FALSE(FinishFileReplace(file, path, false));
    mkdir((folder / "folder").c_str(), 0777);
    WriteFile(folder / "folder/inside", "x");
    file = BeginFileReplace(folder / "folder");
    ASSERT_NE(file, nullptr);
    EXPECT_FALSE(FinishFileReplace(file, folder / "folder", true)) << "a folder is not replaced";
    std::vector<std::string> names;
    ASSERT_TRUE(ListFolder(folder.path, &names));
    EXPECT_EQ(names, (std::vector<std::string>{"folder", "story.sav"}));
    EXPECT_EQ(ReadAll(path), "old");
}

struct ShotFolder {
    TempFolder folder;
    ScopedEnv pictures{"XDG_PICTURES_DIR", folder.path}, tz{"TZ", "UTC"};
    std::string Name(int n) const
    {
        return folder.path + "/tavolin/tavolin-20260102-030405" + (n > 1 ? "-" + std::to_string(n) : "") + ".png";
    }
    ShotFolder()
    {
        tzset();
        InitEngineState();
        es.screenWidth = 240;
        es.screenHeight = 320;
        mkdir((folder / "tavolin").c_str(), 0777);
    }
};
const std::time_t ShotTime = 1767323045; // 2026-01-02 03:04:05 UTC

// A dangling link under a shot's name is not followed (nothing appears where it points):
// the shot takes the next free name, and the link stays as it was.
TEST(PlantedLink, AScreenshotNeverFollowsADanglingLink)
{
    ShotFolder shots;
    std::string target = shots.folder / "planted.png";
    ASSERT_EQ(symlink(target.c_str(), shots.Name(1).c_str()), 0);
    std::string path;
    ASSERT_TRUE(SaveScreenshot(ShotTime, &path));
    EXPECT_EQ(path, shots.Name(2));
    EXPECT_FALSE(FileExists(target)) << "the link was written through";
    EXPECT_TRUE(IsPlainFile(path));
    struct stat st;
    EXPECT_TRUE(lstat(shots.Name(1).c_str(), &st) == 0 && S_ISLNK(st.st_mode));
}

// Two players taking shots in the same second each keep every one of theirs, whole.
TEST(PlantedLink, TwoPlayersShootingAtOnceKeepEveryShot)
{
    ShotFolder shots;
    const int perPlayer = 20;
    std::vector<pid_t> players;
    for (int p = 0; p < 2; p++) {
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            std::string path;
            int failed = 0;
            for (int i = 0; i < perPlayer; i++) failed += !SaveScreenshot(ShotTime, &path);
            _exit(failed);
        }
        players.push_back(child);
    }
    for (pid_t child : players) {
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a shot failed";
    }
    std::vector<std::string> names;
    ASSERT_TRUE(ListFolder(shots.folder / "tavolin", &names));
    ASSERT_EQ(names.size(), size_t(2 * perPlayer)) << "no shot replaced another, no temporary file is left";
    for (int n = 1; n <= 2 * perPlayer; n++) {
        std::vector<uint8_t> rgb;
        int w = 0, h = 0;
        EXPECT_TRUE(ReadPng(shots.Name(n), &rgb, &w, &h)) << n;
        EXPECT_EQ(w, 240) << n;
    }
}

} // namespace
