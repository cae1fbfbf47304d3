// Running the built player as a child, as a person would from a shell, in a fresh folder.
#pragma once

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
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
inline PlayerRun Player(const TempFolder& folder, const std::string& args)
{
    std::string out = folder / "stdout.txt", err = folder / "stderr.txt";
    std::string command = std::string("'") + TAVOLIN_BINARY + "' " + args + " >'" + out + "' 2>'" + err + "'";
    int status = std::system(command.c_str());
    PlayerRun run{WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadAll(out), ReadAll(err)};
    std::remove(out.c_str());
    std::remove(err.c_str());
    return run;
}

inline int Lines(const std::string& text)
{
    int lines = 0;
    for (char c : text) lines += c == '\n';
    return lines;
}

} // namespace player_run

using namespace player_run;
