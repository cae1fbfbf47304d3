// A windowed player with no display to open its window on says why in one line and ends
// with code 1 at once, rather than waiting on a window nobody can see.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "tests/player_run.h"

namespace {

struct Ended {
    bool ended = false; // false: still running when the guard ran out, and killed
    int code = -1;
    std::string out, err;
};

// Runs the windowed player on the demo with the environment changed (an empty value
// removes the variable). The guard only stops a hang from holding up the suite.
Ended RunWindowed(const TempFolder& folder, const std::vector<std::pair<std::string, std::string>>& env)
{
    std::string out = folder / "out.txt", err = folder / "err.txt";
    pid_t pid = fork();
    if (pid == 0) {
        for (const auto& [name, value] : env) {
            if (value.empty()) unsetenv(name.c_str());
            else setenv(name.c_str(), value.c_str(), 1);
        }
        // Sanitizer builds: the leak checker's known suppressions are no line of the player's.
        std::string lsan = getenv("LSAN_OPTIONS") ? getenv("LSAN_OPTIONS") : "";
        setenv("LSAN_OPTIONS", (lsan.empty() ? "" : lsan + ":").append("print_suppressions=0").c_str(), 1);
        int o = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600), e = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(o, 1);
        dup2(e, 2);
        std::string demo = std::string(TAVOLIN_SOURCE_DIR) + "/examples/demo";
        execl(TAVOLIN_BINARY, TAVOLIN_BINARY, demo.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    Ended result;
    int status = 0;
    for (int tenths = 0; tenths < 600 && !result.ended; tenths++) {
        result.ended = waitpid(pid, &status, WNOHANG) == pid;
        if (!result.ended) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    if (!result.ended) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
    } else if (WIFEXITED(status)) {
        result.code = WEXITSTATUS(status);
    }
    result.out = ReadAll(out);
    result.err = ReadAll(err);
    return result;
}

} // namespace

TEST(NoDisplay, WindowedPlayerSaysWhyInOneLineAndEndsWithOne)
{
    TempFolder folder;
    // The socket of a running player lives here, so one on this machine cannot answer for us.
    std::string runtime = folder.path;
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, std::string>> env;
        const char* reason;
    } cases[] = {
        {"no DISPLAY, no XDG_RUNTIME_DIR",
         {{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}, {"SDL_VIDEODRIVER", ""}, {"XDG_RUNTIME_DIR", ""}},
         "DISPLAY and WAYLAND_DISPLAY are not set"},
        {"no DISPLAY",
         {{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}, {"SDL_VIDEODRIVER", ""}, {"XDG_RUNTIME_DIR", runtime}},
         "DISPLAY and WAYLAND_DISPLAY are not set"},
        {"a DISPLAY with no server", // :4093 has no server on any machine the tests run on
         {{"DISPLAY", ":4093"}, {"WAYLAND_DISPLAY", ""}, {"SDL_VIDEODRIVER", ""}, {"XDG_RUNTIME_DIR", ""}},
         "\":4093\""},
        {"SDL's video failing",
         {{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}, {"SDL_VIDEODRIVER", "x11"}, {"XDG_RUNTIME_DIR", runtime}},
         "cannot open the display"},
    };
    for (const Case& c : cases) {
        Ended run = RunWindowed(folder, c.env);
        ASSERT_TRUE(run.ended) << c.what << ": the player hung; it said: " << run.err;
        EXPECT_EQ(run.code, 1) << c.what << ": " << run.err;
        EXPECT_EQ(Lines(run.err), 1) << c.what << ": " << run.err;
        EXPECT_EQ(run.err.rfind("tavolin: ", 0), 0u) << c.what << ": " << run.err;
        EXPECT_NE(run.err.find(c.reason), std::string::npos) << c.what << ": " << run.err;
        EXPECT_EQ(run.out, "") << c.what;
    }
}
