// The program's entry: the settings, one player per user, the front end and its loop.
#include "app/program_start.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "state/engine_state.h"
#include "platform/codepage.h"
#include "platform/command_line.h"
#include "platform/events.h"
#include "platform/files.h"
#include "platform/front_end.h"
#include "platform/quit_signals.h"
#include "platform/screen.h"
#include "platform/single_instance.h"
#include "platform/text.h"
#include "platform/user_folders.h"
#include "render/snapshot.h"
#include "scenario/compiled_file.h"
#include "scenario/discovery.h"
#include "player/story_open.h"
#include "tools/explore_command.h"
#include "reader/input.h"
#include "reader/problem_report.h"
#include "reader/reader_state.h"
#include "reader/reader_loop.h"
#include "reader/resume_point.h"
#include "reader/story_start.h"
#include "reader/resources.h"
#include "app/play_settings.h"
#include "app/settings.h"
#include "tools/state_json.h"
#include "reader/auto_read.h"
#include "tools/tool_check.h"
#include "tools/tool_extract.h"
#include "tools/publish.h"

static const char Usage[] =
    "usage: tavolin [--screen WxH] [--depth N] [--scale N] [--codepage NAME] [--font FILE]\n"
    "               [--no-settings] [--restart] [--headless --events LIST [--state FILE] [--resume]]\n"
    "               [PATH]\n"
    "       tavolin --compile PATH\n"
    "       tavolin check [--json] PATH  (see tavolin check --help)\n"
    "       tavolin explore PATH --out DIR   (see tavolin explore --help)\n"
    "       tavolin extract [--force] FILE.tvc [DIR]   (see tavolin extract --help)\n"
    "       tavolin publish PATH [--out DIR]   (see tavolin publish --help)\n"
    "\n"
    "PATH is the folder of a story, or a scenario file (.tvs, .tvc) in it.\n"
    "  --screen WxH     the device screen in pixels (default 240x320)\n"
    "  --depth N        its bits per pixel (1 2 4 8 16 24 32): 2 is the four-grey display\n"
    "                   (default 24)\n"
    "  --scale N        enlarge the window N times (default: the most that fits, up to 4)\n"
    "  --codepage NAME  the code page of the story's text, an iconv name (default CP932)\n"
    "  --font FILE      the font file for the story's text\n"
    "  --no-settings    neither read nor write the remembered settings\n"
    "  --restart        start the story at its beginning, not where it was closed\n"
    "  --headless       no window: play the events of --events, then end\n"
    "  --events LIST    comma-separated: down up left right space action escape,\n"
    "                   key:NAME (a desktop key as SDL names it: key:Return, key:F11,\n"
    "                   key:F12, key:A, key:Tab, key:F10), tap:X:Y pendown:X:Y\n"
    "                   penmove:X:Y penup:X:Y, save load about end\n"
    "                   compile lookback help menu timer, shot:FILE base:FILE\n"
    "  --state FILE     at the end, write the engine state to FILE as JSON\n"
    "  --resume         headless too: continue where the story was closed, and keep the\n"
    "                   place and the pages read when it ends\n"
    "  --compile PATH   compile the text scenario PATH into its .tvc file\n"
    "  --help           show this\n"
    "  --version        show the version\n";

// tavolin --compile: no window; the messages go to standard error.
static int CompileOnly(const std::string& path)
{
    InstallFrontEnd(HeadlessFrontEnd());
    // A folder is compiled from its text form, even with an older compiled file beside it.
    std::string story, error;
    if (!StoryWithoutWindow(path, &story, &error)) {
        std::fprintf(stderr, "tavolin: %s\n", error.c_str());
        return 1;
    }
    UseDeviceScreen();
    Problems problems;
    bool loaded = FindStory(story, &problems) && LoadChosenStory(&problems);
    ShowProblems(problems);
    if (!loaded) return 1;
    if (es.isCompiled) {
        std::fprintf(stderr, "tavolin: %s is compiled already\n", Utf16ToUtf8(es.scenarioName).c_str());
        return 1;
    }
    return CompileCommand() ? 0 : 1;
}

static bool WriteBaseShot(const std::string& path) { return WriteBaseBmpPng(path); }

// Only a windowed run reads and writes the remembered settings: a scripted run must not
// depend on, or change, what the reader's own window will do.
static bool RemembersSettings(const Settings& s)
{
    return !s.headless && !s.compile && !s.noSettings && !s.help && !s.version;
}

// The command line wins; a remembered story that has gone away is forgotten.
static void UseRememberedSettings(const RememberedSettings& r, Settings* s)
{
    SetRememberedWindowScale(r.scale);
    SetWindowFullScreen(r.fullScreen);
    bool story = IsFolder(r.lastStory) || IsRegularFile(r.lastStory);
    if (s->path.empty() && !r.lastStory.empty() && FileExists(r.lastStory) && !story)
        std::fprintf(stderr, "tavolin: the last story %s is ignored: it is neither a folder nor a regular file\n",
                     r.lastStory.c_str());
    // The start screen offers the recent stories, the last one marked.
    reader.start.recent = r.recent;
    if (story && std::find(r.recent.begin(), r.recent.end(), r.lastStory) == r.recent.end())
        reader.start.recent.insert(reader.start.recent.begin(), r.lastStory);
    SetAutoReadPace(r.autoReadPauseMs, r.autoReadMsPerCharacter);
    reader.settings.skipUnreadToo = r.skipUnreadToo;
}

// What the window and the story were at the end of the run.
static void RememberSettings(const RememberedSettings& r) { WriteRememberedSettings(SettingsToRemember(r)); }

static int Play(const Settings& s)
{
    es.instance = 1;
    SetScenarioArgument(s.path);
    reader.start.offered = s.path.empty();
    // A scripted run keeps no places (nor pages read) of its own, so that it plays the same each time.
    UseResumePoints(!s.headless || s.resume, s.restart);
    // A start that failed has asked to quit: the loop ends at once, with the start's boxes shown.
    OpenReader();
    int code = RunReader();
    KeepClosingStory();
    if (s.hasState && !WriteStateJson(s.statePath)) {
        std::fprintf(stderr, "tavolin: cannot write %s\n", s.statePath.c_str());
        if (code == 0) code = 1;
    }
    return code;
}

// What a quit signal's end writes: the settings, as the end of the loop would.
struct AppRecord {
    RememberedSettings rememberedAtStart;
    bool rememberingSettings = false;
};
static AppRecord app;

// The settings screen's OK: written at once, so that a run that crashes keeps them.
static bool WriteSettingsNow() { return WriteRememberedSettings(SettingsToRemember(app.rememberedAtStart)); }

static void EndBySignal()
{
    KeepClosingStory();
    if (app.rememberingSettings) RememberSettings(app.rememberedAtStart);
}

int ProgramMain(int argc, char** argv)
{
    if (argc > 1 && std::strcmp(argv[1], "check") == 0) return CheckTool(argc - 1, argv + 1);
    // The tools are subcommands with options of their own.
    if (argc > 1 && std::strcmp(argv[1], "explore") == 0) return ExploreMain(argc - 1, argv + 1);
    if (argc > 1 && std::strcmp(argv[1], "extract") == 0) return ExtractTool(argc - 1, argv + 1);
    if (argc > 1 && std::strcmp(argv[1], "publish") == 0) return PublishTool(argc - 1, argv + 1);
    Settings s;
    std::string error;
    RememberedSettings remembered;
    bool ok = ParseSettings(argc, argv, &s, &error);
    if (ok && RemembersSettings(s)) {
        remembered = ReadRememberedSettings();
        UseRememberedSettings(remembered, &s);
    }
    if (!ok || !ApplySettings(s, &error)) {
        std::fprintf(stderr, "tavolin: %s (see --help)\n", error.c_str());
        return 2;
    }
    if (s.help) {
        std::fputs(Usage, stdout);
        return 0;
    }
    if (s.version) {
        std::puts("tavolin " TAVOLIN_VERSION "\n"
                  "Copyright (c) 2026 the tavolin authors\n"
                  "MIT licence: you may use, copy, change and share it; it comes with no warranty.");
        return 0;
    }
    if (s.compile) return CompileOnly(s.compilePath);
    if (s.headless) {
        InstallFrontEnd(HeadlessFrontEnd());
        if (!SetHeadlessEvents(s.events, &error)) {
            std::fprintf(stderr, "tavolin: %s in --events\n", error.c_str());
            return 2;
        }
        std::string story; // no window to ask which story
        if (!StoryWithoutWindow(s.path, &story, &error)) {
            std::fprintf(stderr, "tavolin: %s\n", error.c_str());
            return 1;
        }
        // No story named and none beside the program: the start screen, as in the window.
        if (!s.path.empty() || !IsFolder(story)) s.path = story;
        SetBaseShotWriter(WriteBaseShot);
    } else {
        InstallFrontEnd(SdlFrontEnd());
        ShowLoadDetailsInBox(true);
        app.rememberedAtStart = remembered;
        app.rememberingSettings = RemembersSettings(s);
        if (app.rememberingSettings) reader.settings.write = WriteSettingsNow;
        WatchQuitSignals(EndBySignal); // before SDL starts any thread
        // Before anything waits on a window that cannot open.
        if (!StartSdlVideo(&error)) {
            std::fprintf(stderr, "tavolin: %s\n", error.c_str());
            return 1;
        }
        std::vector<uint8_t> icon;
        LoadAppIcon(32, &icon);
        SetWindowIcon(icon, 32);
        // A story given goes to the running player, which opens it in place of its own.
        std::string handed = s.givenPath.empty() ? "" : FullPath(s.givenPath);
        if (SignalRunningInstance(handed)) return 0;
        ListenForOtherInstances();
    }
    int code = Play(s);
    if (RemembersSettings(s)) RememberSettings(remembered);
    return code;
}
