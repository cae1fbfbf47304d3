// Running the built player as a child, as a person would from a shell, in a fresh folder.
#pragma once

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace player_run {

struct PlayerRun {
    int code;
    std::string out, err;
};

inline std::string ReadAll(const std::string& path)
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
// `before` is shell words before the binary: a change of folder, variables, another user.
inline PlayerRun Player(const TempFolder& folder, const std::string& args, const std::string& before = "")
{
    std::string out = folder / "stdout.txt", err = folder / "stderr.txt";
    std::string command = before + "'" + TAVOLIN_BINARY + "' " + args + " >'" + out + "' 2>'" + err + "'";
    int status = std::system(command.c_str());
    PlayerRun run{WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadAll(out), ReadAll(err)};
    std::remove(out.c_str());
    std::remove(err.c_str());
    return run;
}

// A story folder as the handheld reads it: s.tvs for its 240 x 320 screen, a picture list
// that takes every file, and `script` as s.txt (its lines already ending in CR LF).
inline void WriteStoryFolder(const std::string& folder, const std::string& script)
{
    std::filesystem::create_directories(folder);
    std::ofstream(folder + "/s.tvs", std::ios::binary) << "s.txt\r\ns.lst\r\n240,320\r\n3\r\n";
    std::ofstream(folder + "/s.lst", std::ios::binary) << "*\r\n";
    std::ofstream(folder + "/s.txt", std::ios::binary) << script;
}

// A story written into a fresh folder, the user's state and data folders beside it: the
// player run on it never touches the real user's.
struct StoryInFolder {
    TempFolder root;
    std::string story = root / "story", state = root / "state", data = root / "data";
    explicit StoryInFolder(const std::string& script) { WriteStoryFolder(story, script); }

    // The built player, headless, with `args` (quoted as needed) and the story last, started
    // in the root folder (where relative shot names land); `prefix` comes before the binary
    // (another user).
    PlayerRun Run(const std::string& args, const std::string& prefix = "") const
    {
        return Player(root, "--headless " + args + " '" + story + "'",
                      "cd '" + root.path + "' && env XDG_STATE_HOME='" + state + "' XDG_DATA_HOME='" + data + "' " +
                          prefix + " ");
    }
};

inline int Lines(const std::string& text)
{
    int lines = 0;
    for (char c : text) lines += c == '\n';
    return lines;
}

} // namespace player_run

using namespace player_run;
