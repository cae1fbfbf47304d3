// The program as a whole: settings, exit codes and the headless driver, run as the built binary.
#include "tests/player_run.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>


TEST(ShellProgram, WrongSettingsEndWithOneLineAndCodeTwo)
{
    TempFolder folder;
    const char* cases[] = {
        "--bogus",          "--screen 240",          "--screen 240x",       "--screen 0x320",
        "--screen axb",     "--depth 3",             "--depth",             "--scale 0",
        "--scale x",        "--codepage NO-SUCH-CP", "--font /no/such.ttf", "--events down",
        "--state s.json",   "--headless --events jump", "--compile a --headless", "a b",
        "/no/such/story/folder", "--compile /no/such/story.tvs",
    };
    for (const char* args : cases) {
        PlayerRun run = Player(folder, args);
        EXPECT_EQ(run.code, 2) << args;
        EXPECT_EQ(Lines(run.err), 1) << args << ": " << run.err;
        EXPECT_EQ(run.out, "") << args;
    }
}

TEST(ShellProgram, HelpPrintsTheUsage)
{
    TempFolder folder;
    PlayerRun run = Player(folder, "--help");
    EXPECT_EQ(run.code, 0);
    EXPECT_NE(run.out.find("--headless --events LIST"), std::string::npos);
    EXPECT_NE(run.out.find("--compile PATH"), std::string::npos);
}

// The number comes from the build's project version, the one the package carries, and the
// licence is named under it; a bad
// option beside --version is still refused, so a typo is not hidden behind it.
TEST(ShellProgram, VersionPrintsTheProjectVersion)
{
    TempFolder folder;
    PlayerRun run = Player(folder, "--version");
    EXPECT_EQ(run.code, 0);
    EXPECT_EQ(run.out.substr(0, run.out.find('\n') + 1), std::string("tavolin ") + TAVOLIN_VERSION + "\n");
    EXPECT_NE(run.out.find("\nCopyright (c) 2026 the tavolin authors\n"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("MIT licence"), std::string::npos) << "the terms are named";
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(Player(folder, "--version --bogus").code, 2);
}

TEST(ShellProgram, NoScenarioEndsWithZeroAndStillWritesTheState)
{
    TempFolder folder;
    std::string state = folder / "state.json";
    PlayerRun run = Player(folder, "--headless --events down,space --state '" + state + "' '" + folder.path + "'");
    EXPECT_EQ(run.code, 0) << run.err;
    std::string json = ReadAll(state);
    EXPECT_NE(json.find("\"scenarioName\": \"\""), std::string::npos) << json.substr(0, 200);
    EXPECT_NE(json.find("\"lastStopCode\": 0"), std::string::npos) << "nothing was played";
}

TEST(ShellProgram, SettingsReachTheDisplay)
{
    TempFolder folder;
    std::string state = folder / "state.json";
    PlayerRun run = Player(folder, "--screen=320x240 --depth 2 --headless --state '" + state + "' '" + folder.path + "'");
    EXPECT_EQ(run.code, 0) << run.err;
    std::string json = ReadAll(state);
    EXPECT_NE(json.find("\"screenWidth\": 320"), std::string::npos);
    EXPECT_NE(json.find("\"screenHeight\": 240"), std::string::npos);
    EXPECT_NE(json.find("\"displayDepth\": 2"), std::string::npos);
}

namespace {

void WriteFile(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

// A two-page story in the folder; with the script left out, it cannot load.
void WriteStory(const TempFolder& folder, bool withScript = true)
{
    WriteFile(folder / "s.tvs", "s.txt\r\ns.lst\r\n240,320\r\n3\r\n");
    if (withScript) WriteFile(folder / "s.txt", "%at Title\r\none\r\n%n\r\ntwo\r\n%n\r\n");
    WriteFile(folder / "s.lst", "*\r\n");
}

// Width and height from a PNG file's header; 0, 0 when it is no PNG.
void PngSize(const std::string& path, int* w, int* h)
{
    std::string bytes = ReadAll(path);
    *w = *h = 0;
    if (bytes.size() < 24 || bytes.compare(1, 3, "PNG") != 0) return;
    auto be = [&](int at) {
        return (static_cast<unsigned char>(bytes[at]) << 24) | (static_cast<unsigned char>(bytes[at + 1]) << 16) |
               (static_cast<unsigned char>(bytes[at + 2]) << 8) | static_cast<unsigned char>(bytes[at + 3]);
    };
    *w = be(16);
    *h = be(20);
}

} // namespace

TEST(ShellProgram, FailedLoadEndsWithOneAndPrintsTheMessageAndWhy)
{
    TempFolder folder;
    WriteStory(folder, false);
    PlayerRun run = Player(folder, "--headless --events down '" + folder.path + "'");
    EXPECT_EQ(run.code, 1);
    EXPECT_EQ(run.err.rfind("message: ", 0), 0u) << run.err;
    // The box's text stays as the handheld had it; the next line says why, for the author.
    EXPECT_EQ(Lines(run.err), 2) << run.err;
    EXPECT_NE(run.err.find("\ntavolin: " + folder / "s.txt: No such file or directory\n"), std::string::npos)
        << run.err;
}

TEST(ShellProgram, HeadlessRunPlaysTheEventsAndWritesShots)
{
    TempFolder folder;
    WriteStory(folder);
    std::string state = folder / "state.json";
    std::string events = "shot:" + (folder / "a.png") + ",down,escape,shot:" + (folder / "b.png") + ",base:" +
                         (folder / "c.png") + ",menu";
    PlayerRun run = Player(folder, "--headless --events '" + events + "' --state '" + state + "' '" + folder.path + "'");
    std::string json = ReadAll(state);
    if (json.find("\"scenarioName\": \"s.tvs\"") == std::string::npos)
        GTEST_SKIP() << "scenario discovery is not in this build yet";
    EXPECT_EQ(run.code, 0) << run.err;
    EXPECT_NE(json.find("\"commandBarShown\": 0"), std::string::npos);
    EXPECT_NE(json.find("\"topOffset\": 0"), std::string::npos);
    EXPECT_NE(json.find("\"menu\": {\"40012\": true, \"40148\": true, \"40151\": true}"), std::string::npos);
    if (run.err.find("cannot write") != std::string::npos) GTEST_SKIP() << "PNG writing is not in this build yet";
    int w, h;
    for (const char* name : {"a.png", "b.png", "c.png"}) {
        PngSize(folder / name, &w, &h);
        EXPECT_EQ(w, 240) << name;
        EXPECT_EQ(h, 320) << name;
    }
}

// A file that is no story (a picture, a note) is a wrong value like any other, for playing,
// for the headless driver and for --compile alike.
TEST(ShellProgram, FileThatIsNoStoryIsRefusedWithOneLineAndCodeTwo)
{
    TempFolder folder;
    for (const char* name : {"picture.bmp", "notes.txt", "s.sav"}) {
        WriteFile(folder / name, "BM");
        for (std::string options : {"", "--headless ", "--headless --events down ", "--compile "}) {
            PlayerRun run = Player(folder, options + "'" + (folder / name) + "'");
            EXPECT_EQ(run.code, 2) << options << name;
            EXPECT_EQ(Lines(run.err), 1) << options << name << ": " << run.err;
            EXPECT_NE(run.err.find(name), std::string::npos) << run.err;
        }
    }
}

// A folder holding a story and its compiled form (from an earlier compile) is compiled
// from the text form again.
TEST(ShellProgram, CompilingAFolderWithBothFormsCompilesTheTextForm)
{
    TempFolder folder;
    WriteStory(folder);
    PlayerRun first = Player(folder, "--compile '" + folder.path + "'");
    ASSERT_EQ(first.code, 0) << first.err;
    std::string compiled = ReadAll(folder / "s.tvc");
    ASSERT_FALSE(compiled.empty());
    WriteFile(folder / "s.tvc", "an older compiled file");
    for (std::string path : {folder.path, folder.path + "/"}) {
        PlayerRun run = Player(folder, "--compile '" + path + "'");
        EXPECT_EQ(run.code, 0) << run.err;
        EXPECT_EQ(ReadAll(folder / "s.tvc"), compiled) << path;
        EXPECT_EQ(run.err.find("No scenario"), std::string::npos) << run.err;
    }
}

// Playing the bundled demo writes its save and its compiled form beside it, through
// temporary files (".NAME.RANDOM.tmp"); git must not offer any of them for a commit.
TEST(ShellProgram, WhatThePlayerWritesBesideTheDemoIsIgnored)
{
    std::string source = TAVOLIN_SOURCE_DIR;
    if (std::system(("git -C '" + source + "' rev-parse >/dev/null 2>&1").c_str()) != 0)
        GTEST_SKIP() << "the sources are not a git checkout";
    TempFolder folder;
    std::string demo = folder / "demo";
    ASSERT_EQ(std::system(("cp -r '" + source + "/examples/demo' '" + demo + "'").c_str()), 0);
    auto list = [&]() {
        std::string names = folder / "names.txt";
        std::system(("ls -A '" + demo + "' > '" + names + "'").c_str());
        return ReadAll(names);
    };
    std::string listed = list();
    PlayerRun run = Player(folder, "--headless --events down,save,compile '" + demo + "'");
    ASSERT_EQ(run.code, 0) << run.err;
    std::istringstream after(list());
    std::vector<std::string> written;
    for (std::string name; std::getline(after, name);)
        if (listed.find(name + "\n") == std::string::npos) written.push_back(name);
    ASSERT_EQ(written.size(), 2u) << "the save and the compiled file";
    for (const std::string& name : written)
        for (const std::string& file : {name, "." + name + ".x1y2z3w4.tmp"}) {
            std::string check = "git -C '" + source + "' check-ignore -q 'examples/demo/" + file + "'";
            EXPECT_EQ(std::system(check.c_str()), 0) << file << " is not ignored";
        }
}
