// The real SDL window under Xvfb: a display of its own, the player spawned into it, the
// window found and captured with xdotool and ImageMagick's import. Skips without them.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "platform/image_out.h"

namespace xvfb {

inline bool Have(const char* tool) { return std::system((std::string("command -v ") + tool + " >/dev/null 2>&1").c_str()) == 0; }

inline bool Exists(const std::string& path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0;
}

inline void Write(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// Standard error goes to errFile when one is named.
inline pid_t Spawn(const std::vector<std::string>& args, const std::vector<std::pair<std::string, std::string>>& env,
                   const std::string& errFile = "")
{
    pid_t pid = fork();
    if (pid != 0) return pid;
    for (const auto& [name, value] : env) setenv(name.c_str(), value.c_str(), 1);
    std::freopen("/dev/null", "w", stdout);
    if (!errFile.empty()) std::freopen(errFile.c_str(), "w", stderr);
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    _exit(127);
}

inline void Stop(pid_t pid)
{
    if (pid <= 0) return;
    kill(pid, SIGTERM);
    for (int i = 0; i < 50; i++) {
        if (waitpid(pid, nullptr, WNOHANG) == pid) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}

inline std::string Output(const std::string& command)
{
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[256];
        while (std::fgets(buffer, sizeof buffer, pipe)) out += buffer;
        pclose(pipe);
    }
    while (!out.empty() && (out.back() == '\n' || out.back() == ' ')) out.pop_back();
    return out;
}

struct Image {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;
};

inline bool ReadImage(const std::string& path, Image* image)
{
    return ReadPng(path, &image->rgb, &image->width, &image->height);
}

// How many pixels differ from row `top` down (-1: the sizes differ).
inline int Differences(const Image& a, const Image& b, int top = 0)
{
    if (a.width != b.width || a.height != b.height) return -1;
    int n = 0;
    for (size_t i = 3 * static_cast<size_t>(top) * a.width; i + 2 < a.rgb.size(); i += 3)
        if (a.rgb[i] != b.rgb[i] || a.rgb[i + 1] != b.rgb[i + 1] || a.rgb[i + 2] != b.rgb[i + 2]) n++;
    return n;
}

class XvfbTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!Have("Xvfb") || !Have("xdotool") || !Have("import")) GTEST_SKIP() << "Xvfb, xdotool or import missing";
        std::string pattern = ::testing::TempDir() + "tavolin-xvfb-XXXXXX";
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder = pattern;
        configHome = folder;
        // A player under test keeps its places and saves in the test's folder, never the user's.
        setenv("XDG_STATE_HOME", (folder + "/state").c_str(), 1);
        setenv("XDG_DATA_HOME", (folder + "/data").c_str(), 1);
        Write(folder + "/story.tvs", "story.txt\r\nstory.lst\r\n240,320\r\n3\r\n");
        Write(folder + "/story.lst", "*\r\n");
        Write(folder + "/story.txt", "%d010,010,220,280\r\nThe first page of a small story.\r\n%w\r\n"
                                     "More text on the same page.\r\n%n\r\nThe second page.\r\n%n\r\n");
    }
    void TearDown() override
    {
        Stop(player);
        Stop(windowManager);
        Stop(xvfb);
        if (!folder.empty()) std::system(("rm -rf '" + folder + "'").c_str());
    }

    // The headless frames of the story at `path` (none: the start screen) after the events,
    // at both phases of the blinking cursor; `options` go before the events. A build that
    // cannot write PNG sets pngMissing and gets blank frames.
    std::vector<Image> HeadlessFramesOf(const std::string& path, const std::string& events, const std::string& name,
                                        const std::string& options = "")
    {
        std::string a = folder + "/" + name + "a.png", b = folder + "/" + name + "b.png";
        std::string list = (events.empty() ? "" : events + ",") + "shot:" + a + ",timer,shot:" + b;
        std::string command = std::string("'") + TAVOLIN_BINARY + "' --headless " + options + " --events '" + list +
                              "' " + (path.empty() ? "" : "'" + path + "'") + " 2>&1 >/dev/null";
        if (Output(command).find("cannot write") != std::string::npos) pngMissing = true;
        std::vector<Image> frames(2);
        if (pngMissing) return frames;
        EXPECT_TRUE(ReadImage(a, &frames[0]) && ReadImage(b, &frames[1])) << "no headless shot for: " << list;
        return frames;
    }
    // The same of the test's own story.
    std::vector<Image> HeadlessFrames(const std::string& events, const std::string& name,
                                      const std::string& options = "")
    {
        return HeadlessFramesOf(folder + "/story.tvs", events, name, options);
    }

    // Xvfb picks a free display itself and writes its number once it is ready, so tests
    // that run at once never take the same one. `size` overrides `screen`.
    bool StartDisplay(const std::string& size = "")
    {
        int ready[2];
        if (pipe(ready) != 0) return false;
        std::string geometry = size.empty() ? screen : size;
        xvfb = Spawn({"Xvfb", "-displayfd", std::to_string(ready[1]), "-screen", "0", geometry, "-nolisten", "tcp"}, {});
        close(ready[1]);
        std::string number;
        char c;
        while (read(ready[0], &c, 1) == 1 && c != '\n') number += c;
        close(ready[0]);
        display = ":" + number;
        return !number.empty();
    }

    std::string X(const std::string& args) { return Output("DISPLAY=" + display + " timeout 20 " + args + " 2>/dev/null"); }

    // The first window whose title is exactly `title`, once there is one (up to twenty seconds).
    std::string FindWindow(const std::string& title)
    {
        std::string found = X("xdotool search --sync --name '^" + title + "$'");
        return found.substr(0, found.find('\n'));
    }
    void Focus() { X("xdotool windowfocus --sync " + window); }

    // Whether the window comes to show one of the frames (from row `top` down) within ten
    // seconds; the captures go to `name`.png.
    bool Shows(const std::vector<Image>& frames, const std::string& name, int top = 0)
    {
        for (int attempt = 0; attempt < 40; attempt++) {
            std::this_thread::sleep_for(std::chrono::milliseconds(250));
            std::string shot = folder + "/" + name + ".png";
            X("import -window " + window + " png:" + shot);
            Image captured;
            if (!ReadImage(shot, &captured)) continue;
            for (const Image& frame : frames)
                if (Differences(captured, frame, top) == 0) return true;
        }
        return false;
    }

    // The player's environment: the display, and the test's folders as the user's.
    std::vector<std::pair<std::string, std::string>> Env() const
    {
        return {{"DISPLAY", display}, {"XDG_RUNTIME_DIR", folder}, {"XDG_CONFIG_HOME", configHome},
                {"SDL_VIDEODRIVER", "x11"}, {"LSAN_OPTIONS", "print_suppressions=0"}};
    }
    // The same as words before a shell command.
    std::string EnvWords() const
    {
        std::string words;
        for (const auto& [name, value] : Env()) words += name + "='" + value + "' ";
        return words;
    }

    // The player started in the display with `args` (no path: the start screen), its standard
    // error in stderr.txt.
    void SpawnPlayer(std::vector<std::string> args)
    {
        args.insert(args.begin(), TAVOLIN_BINARY);
        player = Spawn(args, Env(), folder + "/stderr.txt");
    }
    // ... and its window of that title found.
    bool StartPlayer(const std::vector<std::string>& args, const std::string& title = "Tavolin")
    {
        SpawnPlayer(args);
        window = FindWindow(title);
        return !window.empty();
    }

    // The exit code once the player ends within `tenths` tenths of a second; -1 when it does
    // not (it runs on), -2 when a signal ended it.
    int Ended(int tenths)
    {
        for (int i = 0; i < tenths; i++) {
            int status = 0;
            if (waitpid(player, &status, WNOHANG) == player) {
                player = -1;
                return WIFEXITED(status) ? WEXITSTATUS(status) : -2;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return -1;
    }

    std::string folder, display, window;
    std::string configHome; // the player's XDG_CONFIG_HOME: the test's folder unless set
    std::string screen = "640x480x24"; // Xvfb's screen, set before StartDisplay
    pid_t xvfb = -1, player = -1, windowManager = -1;
    bool pngMissing = false;
};

} // namespace xvfb

using namespace xvfb;
