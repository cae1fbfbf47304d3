// Program start-up without a window: which story a folder stands for, files that are not
// regular files (pipes, devices), folders that cannot be read, the details of a story that
// loads but reads wrong, and the "File Irregal" box of a damaged compiled file.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "platform/codepage.h"
#include "platform/events.h"
#include "platform/files.h"
#include "platform/front_end.h"
#include "platform/screen.h"
#include "platform/window.h"
#include "scenario/discovery.h"
#include "reader/chooser_dialog.h"
#include "reader/dialog.h"
#include "reader/reader_loop.h"
#include "reader/story_start.h"
#include "tools/explore_command.h"
#include "state/engine_state.h"
#include "tests/test_support.h"

namespace {

const char Config[] = "s.txt\r\ng.lst\r\n240,320\r\n3\r\n";
const char Script[] =
    "%g01\r\nThe first page.\r\n%n\r\n%g02\r\nThe second page.\r\n%n\r\n%g03\r\nThe third.\r\n%n\r\n%z\r\n";
const char List[] = "#00 a.bmp,0,0\r\n#01 b.bmp,0,0\r\n#02 c.bmp,0,0\r\n%01 0\r\n%02 1\r\n%03 2\r\n*\r\n";

std::string Picture(uint32_t colour)
{
    TestBmp bmp;
    bmp.width = 16;
    bmp.height = 16;
    bmp.bits = 24;
    bmp.pixels.assign(16 * 16, colour);
    std::vector<uint8_t> bytes = EncodeTestBmp(bmp);
    return std::string(bytes.begin(), bytes.end());
}

// A story of three pages, a picture each, in a fresh folder.
struct Story {
    std::string folder = MakeTempFolder();
    Story()
    {
        WriteBytes(folder + "story.tvs", Config);
        WriteBytes(folder + "s.txt", Script);
        WriteBytes(folder + "g.lst", List);
        WriteBytes(folder + "a.bmp", Picture(0xFF0000));
        WriteBytes(folder + "b.bmp", Picture(0x00FF00));
        WriteBytes(folder + "c.bmp", Picture(0x0000FF));
    }
    ~Story()
    {
        chmod(folder.c_str(), 0755);
        RemoveFolder(folder);
    }
    std::string operator/(const std::string& name) const { return folder + name; }
};

// The player run with a time limit, so that a run that hangs fails (code 124) instead of
// stopping the whole test program.
TavolinRun RunTimed(const std::string& args, const std::string& prefix = "")
{
    std::string folder = MakeTempFolder();
    std::string out = folder + "stdout.txt", err = folder + "stderr.txt";
    std::string command = prefix + " timeout -k 2 10 " + ShellQuoted(TAVOLIN_BINARY) + " " + args + " >" +
                          ShellQuoted(out) + " 2>" + ShellQuoted(err) + " </dev/null";
    int status = std::system(command.c_str());
    TavolinRun run{WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadBytes(out), ReadBytes(err)};
    RemoveFolder(folder);
    return run;
}

const int Hung = 124;

} // namespace

// --- Only regular files are read -----------------------------------------------------

TEST(RegularFilesOnly, OpeningForReadingRefusesPipesDevicesAndFolders)
{
    Story story;
    ASSERT_EQ(mkfifo((story / "pipe").c_str(), 0644), 0);
    ASSERT_EQ(symlink("/dev/zero", (story / "zero").c_str()), 0);
    struct Case { const char* name; bool opens; const char* reason; } cases[] = {
        {"s.txt", true, ""},
        {"pipe", false, "is a pipe, not a regular file"},
        {"zero", false, "is not a regular file"},
        {"", false, "is a folder"},
    };
    alarm(20); // a pipe that blocks open() ends the test program instead of hanging it
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlatformFile* file = FileOpenRead(story / c.name);
        EXPECT_EQ(file != nullptr, c.opens);
        if (!file) {
            EXPECT_EQ(LastOpenError(), c.reason);
        }
        if (file) {
            char byte = 0;
            EXPECT_EQ(FileRead(file, &byte, 1), 1u); // reads as usual once open
            EXPECT_EQ(byte, '%');
            FileClose(file);
        }
        EXPECT_EQ(IsRegularFile(story / c.name), c.opens);
    }
    alarm(0);
}

namespace {
struct HostileCase {
    const char* file;    // the story's file that becomes a pipe or /dev/zero
    const char* command; // "%s" is the story's folder (with its '/')
    bool fails;          // the story cannot be used: a non-zero exit
    bool saysWhy;        // "regular file" is in the output
};
} // namespace

// Every file the program reads, through every entry point: nothing hangs, and a file that is
// not a regular file is refused with its reason.
TEST(RegularFilesOnly, PipesAndDevicesEndEveryEntryPointPromptly)
{
    const HostileCase cases[] = {
        {"story.tvs", "--headless --events down,down %sstory.tvs", true, true},
        {"story.tvs", "check %s", true, true},
        {"story.tvs", "explore %s --out %sout", true, true},
        {"story.tvs", "--compile %s", true, true},
        {"s.txt", "--headless --events down,down %s", true, true},
        {"s.txt", "check %s", true, true},
        {"s.txt", "explore %s --out %sout", true, true},
        {"s.txt", "--compile %s", true, true},
        {"g.lst", "--headless --events down,down %s", true, true},
        {"g.lst", "check %s", true, true},
        {"g.lst", "explore %s --out %sout", true, true},
        {"g.lst", "--compile %s", true, true},
        {"a.bmp", "--headless --events down,down %s", false, true},
        {"a.bmp", "check %s", true, true},
        {"a.bmp", "explore %s --out %sout", false, false}, // the map shows the page without it
        {"a.bmp", "--compile %s", true, true},
        {"story.tvc", "--headless --events down %sstory.tvc", true, true},
        {"story.tvc", "check %sstory.tvc", true, true},
        {"story.tvc", "explore %sstory.tvc --out %sout", true, true},
        {"story.tvc", "extract %sstory.tvc %sx", true, true},
        {"story.sav", "--headless --events down,load %s", false, false},
        {"story.sav", "check %s", false, false},
    };
    for (bool pipe : {true, false}) {
        for (const HostileCase& c : cases) {
            SCOPED_TRACE(std::string(pipe ? "a pipe as " : "/dev/zero as ") + c.file + ": " + c.command);
            Story story;
            std::string file = story / c.file;
            std::remove(file.c_str());
            ASSERT_EQ(pipe ? mkfifo(file.c_str(), 0644) : symlink("/dev/zero", file.c_str()), 0);
            std::string args = c.command;
            for (size_t at; (at = args.find("%s")) != std::string::npos;) args.replace(at, 2, ShellQuoted(story.folder));
            TavolinRun run = RunTimed(args);
            EXPECT_NE(run.code, Hung) << "hung";
            if (c.fails) {
                EXPECT_NE(run.code, 0) << run.out << run.err;
            }
            if (c.saysWhy) {
                EXPECT_NE((run.out + run.err).find("regular file"), std::string::npos) << run.out << run.err;
            }
        }
    }
}

// A pipe or a device named as the story is a wrong command line, like a path naming nothing,
// for the player and every tool alike.
TEST(RegularFilesOnly, APipeOrDeviceNamedAsTheStoryIsAWrongCommandLine)
{
    const char* commands[] = {"--headless --events down %s", "--compile %s", "check %s", "explore %s --out %sout",
                              "extract %s %sx"};
    for (bool pipe : {true, false}) {
        Story story;
        std::string file = story / "named.tvc";
        ASSERT_EQ(pipe ? mkfifo(file.c_str(), 0644) : symlink("/dev/zero", file.c_str()), 0);
        for (const char* command : commands) {
            SCOPED_TRACE(std::string(pipe ? "a pipe: " : "/dev/zero: ") + command);
            std::string args = command;
            args.replace(args.find("%s"), 2, ShellQuoted(file));
            for (size_t at; (at = args.find("%s")) != std::string::npos;) args.replace(at, 2, ShellQuoted(story.folder));
            TavolinRun run = RunTimed(args);
            EXPECT_EQ(run.code, 2) << run.out << run.err;
            EXPECT_NE(run.err.find("regular file"), std::string::npos) << run.err;
        }
    }
}

// --- Which story a folder stands for, with no window to ask -----------------------------

TEST(StoryWithoutWindow, AFolderStandsForItsOneStory)
{
    struct Case {
        std::vector<const char*> files;
        const char* story; // the file name chosen, "" for the folder itself
        const char* error; // part of the error line, or null when a story is chosen
    } cases[] = {
        {{"x.tvs", "x.tvc", "s.txt"}, "x.tvs", nullptr}, // as --compile leaves it
        {{"x.tvc"}, "x.tvc", nullptr},
        {{"X.TVC", "X.tvs"}, "X.tvs", nullptr},
        {{"notes.txt"}, "", nullptr}, // the loader says there is none
        {{"a.tvs", "b.tvs"}, nullptr, "holds several stories (a.tvs, b.tvs): name the one to use"},
        {{"a.tvs", "a.tvc", "b.tvc"}, nullptr, "holds several stories (a.tvc, a.tvs, b.tvc)"},
        {{"x.tvs", "X.tvs"}, nullptr, "holds several stories (X.tvs, x.tvs)"},
    };
    for (const Case& c : cases) {
        Story story;
        for (const char* name : {"story.tvs", "s.txt", "g.lst", "a.bmp", "b.bmp", "c.bmp"}) std::remove((story / name).c_str());
        for (const char* name : c.files) WriteBytes(story / name, "");
        std::string chosen, error;
        bool ok = StoryWithoutWindow(story.folder, &chosen, &error);
        SCOPED_TRACE(c.files.front());
        EXPECT_EQ(ok, c.error == nullptr) << error;
        if (c.error) {
            EXPECT_NE(error.find(story.folder + " " + c.error), std::string::npos) << error;
        } else {
            EXPECT_EQ(chosen, story.folder + c.story);
        }
    }
}

// Headless play, check and explore on a folder after --compile take the text form; a folder
// of several stories ends them with one line naming the stories.
TEST(StoryWithoutWindow, ToolsAndHeadlessPlayTakeTheOneStory)
{
    const char* commands[] = {"--headless --events down %s", "check %s", "explore %s --out %sout"};
    Story compiled;
    ASSERT_EQ(RunTimed("--compile " + ShellQuoted(compiled.folder)).code, 0);
    Story several;
    WriteBytes(several / "other.tvs", Config);
    for (const char* command : commands) {
        SCOPED_TRACE(command);
        for (Story* story : {&compiled, &several}) {
            std::string args = command;
            for (size_t at; (at = args.find("%s")) != std::string::npos;) args.replace(at, 2, ShellQuoted(story->folder));
            TavolinRun run = RunTimed(args);
            if (story == &compiled) {
                EXPECT_EQ(run.code, 0) << run.out << run.err;
                EXPECT_EQ(run.err.find("No scenario file exists"), std::string::npos) << run.err;
            } else {
                EXPECT_EQ(run.code, 1) << run.out << run.err;
                EXPECT_NE(run.err.find("holds several stories (other.tvs, story.tvs)"), std::string::npos) << run.err;
                EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
            }
        }
    }
}

// A folder headless play cannot read ends it with the system's reason and code 1. The tests
// may run as root, whom chmod 000 does not stop: the run then drops to the user nobody.
TEST(StoryWithoutWindow, AFolderThatCannotBeReadIsAFailureWithItsReason)
{
    Story unreadable;
    chmod(unreadable.folder.c_str(), 0);
    std::string asOther = geteuid() == 0 ? "setpriv --reuid=65534 --regid=65534 --clear-groups" : "";
    if (!asOther.empty() && std::system("command -v setpriv >/dev/null") != 0) GTEST_SKIP() << "no setpriv";
    TavolinRun run = RunTimed("--headless --events down " + ShellQuoted(unreadable.folder), asOther);
    EXPECT_EQ(run.code, 1) << run.err;
    EXPECT_NE(run.err.find("cannot read the folder"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("Permission denied"), std::string::npos) << run.err;

    // A folder whose path the player cannot hold: named too long, not silently passed over.
    Story deep;
    std::string path = deep.folder;
    while (path.size() < 3950) { // longer than the player holds, shorter than the system's 4096
        path += std::string(std::min<size_t>(200, 3950 - path.size()), 'd') + "/";
        mkdir(path.c_str(), 0755);
    }
    WriteBytes(path + "story.tvs", Config);
    run = RunTimed("--headless --events down " + ShellQuoted(path));
    EXPECT_EQ(run.code, 1) << run.err;
    EXPECT_NE(run.err.find("is too long for the player"), std::string::npos) << run.err;

    // A path under a regular file names no folder at all.
    WriteBytes(deep / "x", "");
    run = RunTimed("--headless --events down " + ShellQuoted(deep / "x/sub"));
    EXPECT_NE(run.code, 0) << run.err;
    EXPECT_NE(run.err.find("no such folder or file"), std::string::npos) << run.err;
}

// --- Closing the window while "Select Scenario" is up ----------------------------------

namespace {
bool closedOnce = false;
bool CloseTheWindow(InputEvent* event)
{
    if (closedOnce) return false;
    closedOnce = true;
    *event = InputEvent{};
    event->kind = InputClose;
    return true;
}
void NoFrame(const uint8_t*, int, int) {}
void NoBox(const std::string&, const std::string&) {}
void NoTimer(int, int) {}
void NoStop(int) {}
void Nothing() {}
void NoTitle(const std::string&) {}
const FrontEnd closingFrontEnd = {CloseTheWindow, NoFrame, NoBox, NoTimer, NoStop, Nothing, NoTitle, Nothing};
} // namespace

TEST(SelectScenario, ClosingTheWindowQuitsWithoutAMessage)
{
    Story story;
    WriteBytes(story / "other.tvs", Config);
    InitEngineState();
    InstallFrontEnd(&closingFrontEnd);
    SetScenarioArgument(story.folder);
    closedOnce = false;
    StartReader();
    ASSERT_TRUE(DialogOpen()) << "the list waits for the reader";
    EXPECT_EQ(RunReader(), 0);
    EXPECT_TRUE(ShownMessages().empty()) << ShownMessages()[0].text;
    EXPECT_FALSE(DialogOpen());
    SetScenarioArgument("");
    InstallFrontEnd(HeadlessFrontEnd());
}

// --- A story that loads but reads wrong ---------------------------------------------------

namespace {
struct TextCase {
    const char* name;
    const char* script;
    const char* codePage;
    const char* detail; // in the one box and the checker's finding; null: none
};
const TextCase textCases[] = {
    {"LF line ends", "%g01\nHello.\n%n\n%z\n", "CP932", "story files use CR LF line ends; this file has LF only"},
    {"byte-order mark", "\xEF\xBB\xBF%g01\r\nHello.\r\n%n\r\n%z\r\n", "CP932",
     "the file begins with a UTF-8 byte-order mark, which shows as characters"},
    {"empty script", "", "CP932", "the script is empty: the story shows a blank page"},
    {"byte-order mark in UTF-8", "\xEF\xBB\xBF%g01\r\nHello.\r\n%n\r\n%z\r\n", "UTF-8", nullptr},
    {"clean", "%g01\r\nHello.\r\n%n\r\n%z\r\n", "CP932", nullptr},
};
} // namespace

// A windowed run shows the details it prints in one box when the story loads.
TEST(LoadDetails, AWindowedRunShowsThemInOneBox)
{
    for (const TextCase& c : textCases) {
        SCOPED_TRACE(c.name);
        Story story;
        WriteBytes(story / "s.txt", c.script);
        ASSERT_TRUE(SetDeviceCodePage(c.codePage));
        InitEngineState();
        ClearShownMessages();
        SetMessagePrinting(false);
        SetDeviceScreen(240, 320, 24);
        ShowLoadDetailsInBox(true);
        SetScenarioArgument(story.folder + "story.tvs");
        StartReader();
        EXPECT_TRUE(es.picBuf);
        ShowLoadDetailsInBox(false);
        std::vector<ShownMessage> boxes;
        for (const ShownMessage& shown : ShownMessages())
            if (shown.caption == "Warning") boxes.push_back(shown);
        if (!c.detail) {
            EXPECT_TRUE(boxes.empty()) << boxes[0].text;
        } else {
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_NE(boxes[0].text.find(story.folder + "s.txt: " + c.detail), std::string::npos) << boxes[0].text;
        }
        // A mark that UTF-8 skips is no text of the story.
        if (std::string(c.codePage) == "UTF-8") {
            EXPECT_EQ(std::string(reinterpret_cast<char*>(es.script), 4), "%g01");
        }
        InitEngineState();
    }
}

TEST(LoadDetails, TheCheckerFindsThemToo)
{
    for (const TextCase& c : textCases) {
        SCOPED_TRACE(c.name);
        Story story;
        WriteBytes(story / "s.txt", c.script);
        TavolinRun run = RunTimed(std::string("check --codepage ") + c.codePage + " " + ShellQuoted(story.folder));
        if (c.detail) {
            EXPECT_EQ(run.code, 1);
            EXPECT_NE(run.out.find(story.folder + "s.txt"), std::string::npos) << run.out;
            EXPECT_NE(run.out.find(c.detail), std::string::npos) << run.out;
        } else {
            EXPECT_EQ(run.code, 0) << run.out;
        }
    }
}

// --- A damaged compiled file ------------------------------------------------------------

// Each picture that the compiled file cannot give has its box once a story; its detail
// line comes with every draw.
TEST(DamagedCompiledFile, EachPictureHasItsBoxOnce)
{
    Story story;
    ASSERT_EQ(RunTimed("--compile " + ShellQuoted(story.folder)).code, 0);
    std::string compiled = ReadBytes(story / "story.tvc");
    size_t cut = compiled.find("BM");
    ASSERT_NE(cut, std::string::npos);
    WriteBytes(story / "story.tvc", compiled.substr(0, cut + 20));
    // The three pages twice (%z starts again): every picture is drawn twice.
    TavolinRun run = RunTimed("--headless --events down,down,down,down,down,down,down,down,down " +
                              ShellQuoted(story / "story.tvc"));
    std::vector<std::string> boxes, details;
    size_t start = 0;
    for (size_t end; (end = run.err.find('\n', start)) != std::string::npos; start = end + 1) {
        std::string line = run.err.substr(start, end - start);
        if (line.rfind("message: File Irregal", 0) == 0) boxes.push_back(line);
        if (line.rfind("tavolin: " + story.folder + "story.tvc:", 0) == 0) details.push_back(line);
    }
    EXPECT_EQ(boxes.size(), 3u) << run.err; // one for each of the three pictures
    EXPECT_EQ(details.size(), 5u) << run.err; // one for each draw
}
