// The program as a whole: settings, exit codes and the headless driver, run as the built binary.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace {

struct PlayerRun {
    int code;
    std::string out, err;
};

std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A fresh folder for one test, removed with everything in it at the end.
struct TempFolder {
    std::string path;
    TempFolder()
    {
        std::string pattern = ::testing::TempDir() + "tavolin_shell_XXXXXX";
        path = mkdtemp(pattern.data()) ? pattern : "";
    }
    ~TempFolder() { std::system(("rm -rf '" + path + "'").c_str()); }
    std::string operator/(const std::string& name) const { return path + "/" + name; }
};

// Runs the player with the arguments (already quoted as needed); captures both streams.
PlayerRun Player(const TempFolder& folder, const std::string& args)
{
    std::string out = folder / "stdout.txt", err = folder / "stderr.txt";
    std::string command = std::string("'") + TAVOLIN_BINARY + "' " + args + " >'" + out + "' 2>'" + err + "'";
    int status = std::system(command.c_str());
    PlayerRun run{WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadAll(out), ReadAll(err)};
    std::remove(out.c_str());
    std::remove(err.c_str());
    return run;
}

int Lines(const std::string& text)
{
    int lines = 0;
    for (char c : text) lines += c == '\n';
    return lines;
}

} // namespace

TEST(ShellProgram, WrongSettingsEndWithOneLineAndCodeTwo)
{
    TempFolder folder;
    const char* cases[] = {
        "--bogus",          "--screen 240",          "--screen 240x",       "--screen 0x320",
        "--screen axb",     "--depth 3",             "--depth",             "--scale 0",
        "--scale x",        "--codepage NO-SUCH-CP", "--font /no/such.ttf", "--events down",
        "--state s.json",   "--headless --events jump", "--compile a --headless", "a b",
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
