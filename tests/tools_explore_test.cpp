// tavolin explore: the pages, ways and endings it finds on a fixture with known answers and
// on the demo, the frames it keeps against the frames play shows, the page bound, the
// files it writes and its usage errors.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "state/engine_state.h"
#include "platform/codepage.h"
#include "platform/screen.h"
#include "platform/window.h"
#include "render/snapshot.h"
#include "scenario/discovery.h"
#include "tools/explore_command.h"
#include "reader/input.h"
#include "reader/reader_loop.h"
#include "tools/story_explorer.h"
#include "tools/story_map.h"
#include "tests/scenario_folder.h"
#include "tests/test_support.h"

namespace {

// A story with a known map. Page numbers are the order the walk meets them:
//  0 "Title page." -> 1 "Where now?" menu: Left -> 2, Right -> 5, Nowhere -> missing label.
//  2 draws a set with a missing picture (a page with a problem) -> 3 "Middle." (v0=AAA)
//  -> 4 "End A." -> %z.  5 waits once -> 6 "Middle." (v0=BBB) -> 7 "Again?" menu:
//  Yes -> 8 "Middle." at the label itself -> back to 7; No -> 9 "Fin.", where the script
//  runs out. Label UNU comes after the %z and nothing jumps to it.
const char* const FixtureScript[] = {
    "%d000,000,240,320", "Title page.", "%n",          "Where now?", "%s0 Left,LFT", "%s1 Right,RGT",
    "%s2 Nowhere,NOW",   "%js2",        "%tLFT",       "%v0 AAA",    "%mg1",         "%g01",
    "Left path.",        "%n",          "%jtMID",      "%tRGT",      "%v0 BBB",      "Right path.",
    "%w",                "Still right.", "%n",         "%jtMID",     "%tMID",        "Middle.",
    "%n",                "%jv0",        "%tAAA",       "End A.",     "%n",           "%z",
    "%tUNU",             "Never shown.", "%n",         "%tBBB",      "Again?",       "%s0 Yes,MID",
    "%s1 No,FIN",        "%js1",        "%tFIN",       "Fin.",
};

std::string Crlf(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines) text += line + "\r\n";
    return text;
}

void WriteFixture(const ScenarioFolder& folder)
{
    folder.Write("story.tvs", Crlf({"story.txt", "story.lst", "240,320", "3"}));
    // Set 01: a picture that is missing and one that draws, so the picture layer that the
    // Left branch leaves differs from the one at the menu.
    folder.Write("story.lst", Crlf({"#00 missing.bmp,0,0", "#01 block.bmp,20,40", "%01 0 1", "*"}));
    TestBmp block;
    block.width = 64;
    block.height = 48;
    block.bits = 24;
    for (int i = 0; i < 64 * 48; ++i) block.pixels.push_back(i % 64 < 32 ? 0x3060C0 : 0xE0A020);
    std::vector<uint8_t> bytes = EncodeTestBmp(block);
    folder.Write("block.bmp", std::string(bytes.begin(), bytes.end()));
    folder.Write("story.txt", Crlf(std::vector<std::string>(std::begin(FixtureScript), std::end(FixtureScript))));
}

struct Explored {
    ExploreResult result;
    std::vector<std::vector<uint8_t>> frames; // by page
    bool finished = false;
};

Explored Explore(const std::string& path, int maxPages = 10000, int64_t pictureBudget = ExploreSettings().pictureBudget)
{
    Explored e;
    SetMessagePrinting(false);
    InitEngineState();
    SetDeviceScreen(240, 320, 24);
    EXPECT_TRUE(SetUpStoryToExplore(path)) << path;
    ExploreSettings settings;
    settings.maxPages = maxPages;
    settings.pictureBudget = pictureBudget;
    settings.pageDone = [&](int page, const std::vector<uint8_t>& rgb, int, int) {
        EXPECT_EQ(page, static_cast<int>(e.frames.size()));
        e.frames.push_back(rgb);
        return true;
    };
    e.finished = ExploreStory(settings, &e.result);
    InitEngineState();
    ClearShownMessages();
    SetMessagePrinting(true);
    return e;
}

// "from>to text" for a page, "from>ending:kind text" for an ending.
std::vector<std::string> Links(const ExploreResult& r)
{
    static const char* kinds[] = {"restart", "script end", "error", "loop"};
    std::vector<std::string> out;
    for (const ExploreLink& l : r.links) {
        std::string to = l.to >= 0 ? std::to_string(l.to) : std::string("ending:") + kinds[r.endings[l.ending].kind];
        out.push_back(std::to_string(l.from) + ">" + to + (l.choice >= 0 ? " " + Utf16ToUtf8(l.text.c_str()) : ""));
    }
    return out;
}

TEST(ToolsExplore, FixtureHasTheKnownPagesWaysAndEndings)
{
    ScenarioFolder folder;
    WriteFixture(folder);
    Explored e = Explore(folder.Utf8Path("story.tvs"));
    ASSERT_TRUE(e.finished);
    EXPECT_FALSE(e.result.truncated);

    struct PageCase {
        const char* text;
        int line, depth;
        bool problem;
    };
    const PageCase pages[] = {
        {"Title page.", 1, 0, false},
        {"Where now?", 4, 1, false},
        {"Left path.", 10, 2, true},
        {"Middle.", 15, 3, false},
        {"End A.", 26, 4, false},
        {"Right path.\nStill right.", 17, 2, false},
        {"Middle.", 22, 3, false},
        {"Again?", 26, 4, false},
        {"Middle.", 24, 5, false},
        {"Fin.", 40, 5, false},
    };
    ASSERT_EQ(e.result.pages.size(), std::size(pages));
    for (size_t i = 0; i < std::size(pages); ++i) {
        const ExplorePage& p = e.result.pages[i];
        EXPECT_EQ(Utf16ToUtf8(p.text.c_str()), pages[i].text) << "page " << i;
        EXPECT_EQ(p.line, pages[i].line) << "page " << i;
        EXPECT_EQ(p.depth, pages[i].depth) << "page " << i;
        EXPECT_EQ(!p.problems.empty(), pages[i].problem) << "page " << i;
    }
    EXPECT_EQ(e.result.pages[2].graphicSet, 1);

    std::vector<std::string> expected = {
        "0>1",        "1>2 Left",      "2>3",   "3>4",   "4>ending:restart", "1>5 Right",
        "5>6",        "6>7",           "7>8 Yes", "8>7", "7>9 No",           "1>ending:error Nowhere",
    };
    std::vector<std::string> links = Links(e.result);
    std::sort(expected.begin(), expected.end());
    std::sort(links.begin(), links.end());
    EXPECT_EQ(links, expected);

    ASSERT_EQ(e.result.endings.size(), 3u);
    for (const ExploreEnding& ending : e.result.endings) {
        if (ending.kind == EndingError) {
            EXPECT_EQ(ending.page, 1);
            EXPECT_EQ(Utf16ToUtf8(ending.message.c_str()), "Label not found: NOW");
        } else {
            EXPECT_EQ(ending.page, ending.kind == EndingRestart ? 4 : 9);
            EXPECT_TRUE(ending.message.empty());
        }
    }
    ASSERT_EQ(e.result.unreachedLabels.size(), 1u);
    EXPECT_EQ(Utf16ToUtf8(e.result.unreachedLabels[0].name.c_str()), "UNU");
    EXPECT_EQ(e.result.unreachedLabels[0].line, 31);
}

TEST(ToolsExplore, DemoHasTenPagesThreeChoicesAndThreeRestarts)
{
    Explored e = Explore(TAVOLIN_SOURCE_DIR "/examples/demo/demo.tvs");
    ASSERT_TRUE(e.finished);
    EXPECT_EQ(e.result.pages.size(), 10u);
    EXPECT_EQ(e.result.links.size(), 12u);
    int choices = 0;
    for (const ExploreLink& l : e.result.links) choices += l.choice >= 0;
    EXPECT_EQ(choices, 3);
    ASSERT_EQ(e.result.endings.size(), 3u);
    for (const ExploreEnding& ending : e.result.endings) EXPECT_EQ(ending.kind, EndingRestart);
    EXPECT_TRUE(e.result.unreachedLabels.empty());
    for (const ExplorePage& p : e.result.pages) EXPECT_TRUE(p.problems.empty()) << p.line;
}

// Play through the reader's input with keys, as a reader would.
void Key(int key)
{
    ReaderKeyStroke(key);
}

bool PageOver()
{
    int stop = es.lastStopCode;
    return stop == StopPageEnd || stop == StopChoices || stop == StopRestarted || es.scriptPos >= es.scriptLength;
}

void DownToPageEnd()
{
    for (int guard = 0; !PageOver() && guard < 50; ++guard) Key(KeyDown);
}

// The frame play shows at the end of `page`, reached by keys along the links the walk took.
std::vector<uint8_t> PlayedFrame(const std::string& path, const ExploreResult& r, int page)
{
    std::vector<const ExploreLink*> way;
    for (int at = page; at != 0;) {
        auto link = std::find_if(r.links.begin(), r.links.end(), [&](const ExploreLink& l) {
            return l.to == at && r.pages[l.from].depth + 1 == r.pages[at].depth;
        });
        if (link == r.links.end()) return {};
        way.insert(way.begin(), &*link);
        at = link->from;
    }
    SetMessagePrinting(false);
    InitEngineState();
    SetDeviceScreen(240, 320, 24);
    SetScenarioArgument(path);
    StartReader();
    for (const ExploreLink* link : way) {
        DownToPageEnd();
        for (int i = 0; i < link->choice; ++i) Key(KeyDown);
        Key(link->choice >= 0 ? KeySpace : KeyDown);
    }
    DownToPageEnd();
    std::vector<uint8_t> rgb;
    BaseBmpToRgb(&rgb);
    InitEngineState();
    ClearShownMessages();
    SetMessagePrinting(true);
    return rgb;
}

// The walk restores the engine at each menu rather than playing there again: every page it
// keeps must still look exactly as play shows it, also when no picture layer is kept and
// each is drawn again (budget 0).
TEST(ToolsExplore, EveryPageFrameIsTheFramePlayShows)
{
    ScenarioFolder folder;
    WriteFixture(folder);
    for (int64_t budget : {ExploreSettings().pictureBudget, int64_t{0}})
    for (const std::string& path : {std::string(TAVOLIN_SOURCE_DIR "/examples/demo/demo.tvs"), folder.Utf8Path("story.tvs")}) {
        SCOPED_TRACE(budget);
        Explored e = Explore(path, 10000, budget);
        ASSERT_EQ(e.frames.size(), e.result.pages.size());
        for (size_t page = 0; page < e.frames.size(); ++page) {
            std::vector<uint8_t> played = PlayedFrame(path, e.result, static_cast<int>(page));
            ASSERT_FALSE(played.empty()) << path << " page " << page;
            EXPECT_TRUE(played == e.frames[page]) << path << " page " << page;
        }
    }
}

TEST(ToolsExplore, MaxPagesBoundsTheWalk)
{
    ScenarioFolder folder;
    WriteFixture(folder);
    for (int bound : {1, 4, 9}) {
        Explored e = Explore(folder.Utf8Path("story.tvs"), bound);
        EXPECT_EQ(e.result.pages.size(), static_cast<size_t>(bound));
        EXPECT_TRUE(e.result.truncated) << bound;
        // Which labels no branch reaches cannot be told from part of the story.
        EXPECT_TRUE(e.result.unreachedLabels.empty()) << bound;
        for (const ExploreLink& l : e.result.links) EXPECT_LT(l.to, bound);
    }
    EXPECT_FALSE(Explore(folder.Utf8Path("story.tvs"), 10).result.truncated);
}

// A page whose waits go round for ever ends as a loop rather than hanging the walk.
TEST(ToolsExplore, WaitsRoundALoopEndTheBranch)
{
    ScenarioFolder folder;
    folder.Write("loop.tvs", Crlf({"loop.txt", "loop.lst", "240,320", "3"}));
    folder.Write("loop.lst", Crlf({"*"}));
    folder.Write("loop.txt", Crlf({"%tTOP", "Again and again.", "%w", "%jtTOP"}));
    Explored e = Explore(folder.Utf8Path("loop.tvs"));
    ASSERT_EQ(e.result.pages.size(), 1u);
    ASSERT_EQ(e.result.endings.size(), 1u);
    EXPECT_EQ(e.result.endings[0].kind, EndingLoop);
}

// --- The command, run as a program ---

struct ProgramRun {
    int code;
    std::string out, err;
};

ProgramRun Program(const ScenarioFolder& folder, const std::string& args)
{
    std::string out = folder.path + "out.txt", err = folder.path + "err.txt";
    int status = std::system(("'" TAVOLIN_BINARY "' " + args + " >'" + out + "' 2>'" + err + "'").c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadBytes(out), ReadBytes(err)};
}

int Pngs(const std::string& folder)
{
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) count += entry.path().extension() == ".png";
    return count;
}

TEST(ToolsExplore, WritesTheMapOfTheDemo)
{
    ScenarioFolder folder;
    // The folder is made, with the folders above it.
    const std::string map = folder.path + "maps/demo";
    ProgramRun run = Program(folder, "explore '" TAVOLIN_SOURCE_DIR "/examples/demo' --out '" + map + "'");
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(Pngs(map), 10);
    std::string json = ReadBytes(map + "/story.json");
    EXPECT_NE(json.find("\"counts\": {\"pages\": 10, \"edges\": 12, \"choices\": 3, \"endings\": 3}"), std::string::npos);
    EXPECT_NE(json.find("\"png\": \"page0009.png\""), std::string::npos);
    std::string html = ReadBytes(map + "/index.html");
    EXPECT_NE(html.find("data-map"), std::string::npos);
    // Self-contained: nothing fetched but the pages' own PNGs. The one address it holds
    // is SVG's namespace, a name that is never fetched.
    for (size_t at; (at = html.find("http://www.w3.org/2000/svg")) != std::string::npos;) html.erase(at, 26);
    for (const char* outside : {"http", "<link", "src=", "@import", "@font-face", "//cdn"})
        EXPECT_EQ(html.find(outside), std::string::npos) << outside;
}

TEST(ToolsExplore, ProblemsAndTheBoundShowInTheExitCodeAndTheFiles)
{
    ScenarioFolder folder;
    WriteFixture(folder);
    ProgramRun run = Program(folder, "explore '" + folder.path + "story.tvs' --out '" + folder.path + "all'");
    EXPECT_EQ(run.code, 1); // a missing picture and a missing label
    std::string json = ReadBytes(folder.path + "all/story.json");
    EXPECT_NE(json.find("\"pagesWithProblems\": [\n  2\n]"), std::string::npos) << json;
    EXPECT_NE(json.find("{\"label\": \"UNU\", \"line\": 31}"), std::string::npos);
    EXPECT_NE(json.find("\"kind\": \"error\", \"message\": \"Label not found: NOW\""), std::string::npos);

    // 3: the walk was cut short, so no exit code can say that every branch plays well.
    run = Program(folder, "explore --max-pages 2 '" + folder.path + "story.tvs' --out '" + folder.path + "two'");
    EXPECT_EQ(run.code, 3) << run.err;
    EXPECT_EQ(Pngs(folder.path + "two"), 2);
    EXPECT_NE(ReadBytes(folder.path + "two/story.json").find("\"truncated\": true"), std::string::npos);
    EXPECT_NE(run.err.find("--max-pages"), std::string::npos);

    // A file where the folder should be.
    folder.Write("taken", "x");
    run = Program(folder, "explore '" + folder.path + "story.tvs' --out '" + folder.path + "taken'");
    EXPECT_EQ(run.code, 1);
    EXPECT_NE(run.err.find("cannot make"), std::string::npos) << run.err;
}

// Story text is data in the page: a "</script>", quotes or a backslash in it must neither end
// the page's script nor spoil the JSON.
TEST(ToolsExplore, StoryTextCannotBreakOutOfTheMap)
{
    ExploreResult result;
    ExplorePage page;
    page.text = u"</script><script>alert(\"x\")</script> \\ <!-- \u6d77";
    result.pages.push_back(page);
    result.links.push_back({0, -1, 0, 0, u"</SCRIPT> \"go\""});
    result.endings.push_back({0, EndingError, u"Label not found: </s"});
    StoryMapInfo info;
    info.title = "<b>title</b>";
    std::string html = StoryMapHtml(result, info);
    std::transform(html.begin(), html.end(), html.begin(), [](unsigned char c) { return std::tolower(c); });
    size_t scripts = 0;
    for (size_t at = 0; (at = html.find("</script", at)) != std::string::npos; ++at) ++scripts;
    EXPECT_EQ(scripts, 2u); // the data's element and the map's own script
    EXPECT_EQ(html.find("<!--"), std::string::npos);
    std::string json = StoryJson(result, info);
    EXPECT_NE(json.find("\"text\": \"</script><script>alert(\\\"x\\\")</script> \\\\ <!-- \u6d77\""), std::string::npos)
        << json;
}

TEST(ToolsExplore, UsageErrorsExitTwo)
{
    ScenarioFolder folder;
    const std::string demo = "'" TAVOLIN_SOURCE_DIR "/examples/demo'";
    const struct {
        std::string args;
        const char* says;
    } cases[] = {
        {"explore", "no story PATH"},
        {"explore " + demo, "no --out DIR"},
        {"explore " + demo + " --out", "--out needs a value"},
        {"explore " + demo + " --out x --max-pages 0", "bad value for --max-pages"},
        {"explore " + demo + " --out x --max-pages ten", "bad value for --max-pages"},
        {"explore " + demo + " --out x --screen 240", "bad value for --screen"},
        {"explore " + demo + " --out x --codepage NO-SUCH", "unknown code page"},
        {"explore " + demo + " --out x --events down", "unknown option --events"},
        {"explore " + demo + " other --out x", "unexpected argument"},
        {"explore '" + folder.path + "nothing' --out x", "no such folder or file"},
    };
    for (const auto& c : cases) {
        ProgramRun run = Program(folder, c.args);
        EXPECT_EQ(run.code, 2) << c.args;
        EXPECT_NE(run.err.find(c.says), std::string::npos) << c.args << ": " << run.err;
    }
    ProgramRun help = Program(folder, "explore --help");
    EXPECT_EQ(help.code, 0);
    EXPECT_EQ(help.out.rfind("usage: tavolin explore PATH --out DIR", 0), 0u) << help.out;
    // A folder without a story is no usage error: the story cannot be explored.
    folder.MakeFolder("empty");
    EXPECT_EQ(Program(folder, "explore '" + folder.path + "empty' --out '" + folder.path + "m'").code, 1);
}

// A run of the program without a shell, its output thrown away: its exit code and its peak
// resident memory.
struct Measured {
    int code;
    long maxResidentKb;
};

Measured RunMeasured(std::vector<std::string> args)
{
    std::vector<char*> argv = {const_cast<char*>(TAVOLIN_BINARY)};
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
        int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        dup2(null, 2);
        execv(TAVOLIN_BINARY, argv.data());
        _exit(127);
    }
    int status = 0;
    struct rusage usage = {};
    if (pid < 0 || wait4(pid, &status, 0, &usage) != pid) return {-1, 0};
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, usage.ru_maxrss};
}

// A chain of `menus` two-way menus: the first choice of each leads to the next menu, the
// second to one shared last page. Played depth first, every menu waits for its second
// choice until the end of the chain is reached.
void WriteMenuChain(const ScenarioFolder& folder, const std::string& sub, int menus)
{
    const char digits[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    auto label = [&](int i) { return std::string{digits[i / 1296 % 36], digits[i / 36 % 36], digits[i % 36]}; };
    std::string script = "Start.\r\n";
    for (int i = 1; i <= menus; ++i)
        script += "M\r\n%s0 on," + label(i) + "\r\n%s1 off,END\r\n%js1\r\n%t" + label(i) + "\r\n";
    script += "%tEND\r\nThe end.\r\n%n\r\n%z\r\n";
    folder.Write(sub + "chain.tvs", Crlf({"chain.txt", "chain.lst", "240,320", "3"}));
    folder.Write(sub + "chain.lst", Crlf({"*"}));
    folder.Write(sub + "chain.txt", script);
}

// Each menu waiting for its other choices once kept a whole copy of the engine (about
// 120 KB): the 9,990-menu chain of the report reached 1.2 GB. The bound is 256 MB for that
// chain; the normal run takes a shorter chain and bounds what it adds to a chain of ten
// menus by 256 MB scaled down with it (what the program needs anyway differs from machine
// to machine), and TAVOLIN_FULL_MENU_CHAIN=1 runs the whole one. The maps go to memory
// where there is a memory file system: less disk traffic on a shared machine.
TEST(ToolsExplore, AChainOfMenusStaysWithinTheMemoryBound)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer keeps freed memory and shadows all of it";
#endif
    bool full = std::getenv("TAVOLIN_FULL_MENU_CHAIN") != nullptr;
    const int menus = full ? 9990 : 1000;
    ScenarioFolder folder(std::filesystem::is_directory("/dev/shm") ? "/dev/shm/" : ::testing::TempDir());
    long residentKb[2] = {};
    for (int chain : {10, menus}) {
        std::string story = folder.path + std::to_string(chain) + "/";
        WriteMenuChain(folder, std::to_string(chain) + "/", chain);
        Measured run = RunMeasured({"explore", story + "chain.tvs", "--out", story + "map"});
        EXPECT_EQ(run.code, 0) << chain; // every branch played: the chain is within the default page limit
        EXPECT_EQ(Pngs(story + "map"), chain + 2);
        residentKb[chain == menus] = run.maxResidentKb;
    }
    long boundKb = 256L * 1024 * menus / 9990;
    EXPECT_LT(residentKb[1] - residentKb[0], boundKb) << menus << " menus";
    if (full) EXPECT_LT(residentKb[1], boundKb);
}

// A folder explored before holds that run's pages: a new map leaves none of them, and
// nothing that is not its own.
TEST(ToolsExplore, ANewMapReplacesTheEarlierOneAndNothingElse)
{
    ScenarioFolder folder;
    WriteFixture(folder);
    const std::string map = folder.path + "map/";
    ASSERT_EQ(Program(folder, "explore '" TAVOLIN_SOURCE_DIR "/examples/demo' --out '" + map + "'").code, 0);
    const char* const others[] = {"notes.txt", "page7.png", "page00001.png", "mypage0003.png", "page0003.png.bak"};
    for (const char* name : others) folder.Write(std::string("map/") + name, name);
    folder.MakeFolder("map/page0012.png"); // a folder of that name is not the command's

    ProgramRun run = Program(folder, "explore --max-pages 2 '" + folder.path + "story.tvs' --out '" + map + "'");
    EXPECT_EQ(run.code, 3) << run.err;
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(map)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    std::vector<std::string> expected = {"index.html", "mypage0003.png", "notes.txt", "page0000.png",
                                         "page00001.png", "page0001.png", "page0003.png.bak", "page0012.png",
                                         "page7.png", "story.json"};
    EXPECT_EQ(names, expected);
    for (const char* name : others) EXPECT_EQ(ReadBytes(map + name), name);
    EXPECT_NE(ReadBytes(map + "story.json").find("\"pages\": 2"), std::string::npos);
}

// Links planted in the output folder under the names of its files: the files they point to
// stay as they were, and the map's files are files of their own.
TEST(ToolsExplore, LinksInTheOutputFolderAreNotWrittenThrough)
{
    ScenarioFolder folder;
    folder.Write("outside.txt", "the reader's own file");
    folder.MakeFolder("map");
    const char* const planted[] = {"story.json", "index.html", "page0000.png", "page0001.png"};
    for (const char* name : planted)
        ASSERT_EQ(symlink((folder.path + "outside.txt").c_str(), (folder.path + "map/" + name).c_str()), 0);
    // A dangling link must not make its target either.
    ASSERT_EQ(symlink((folder.path + "made.txt").c_str(), (folder.path + "map/page0002.png").c_str()), 0);
    ProgramRun run = Program(folder, "explore '" TAVOLIN_SOURCE_DIR "/examples/demo' --out '" + folder.path + "map'");
    EXPECT_EQ(run.code, 0) << run.err;
    EXPECT_TRUE(ReadBytes(folder.path + "outside.txt") == "the reader's own file");
    EXPECT_FALSE(std::filesystem::exists(folder.path + "made.txt"));
    for (const char* name : {"story.json", "index.html", "page0000.png", "page0001.png", "page0002.png"})
        EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(folder.path + "map/" + name)))
            << name;
}

// A story path that is there but cannot be read is no usage error: the command says why, as
// the system says it, and exits 1. The tests run as root, which reads any folder whatever
// its mode, so the paths are ones no one can read: through a file, round a link loop (and,
// for other users, a folder with no permissions).
TEST(ToolsExplore, AStoryPathThatCannotBeReadSaysWhy)
{
    ScenarioFolder folder;
    folder.Write("file", "x");
    ASSERT_EQ(symlink("loop", (folder.path + "loop").c_str()), 0);
    folder.MakeFolder("closed");
    WriteFixture(folder);
    std::filesystem::copy_file(folder.path + "story.tvs", folder.path + "closed/story.tvs");
    chmod((folder.path + "closed").c_str(), 0);
    struct Case {
        std::string path;
        const char* reason;
    };
    std::vector<Case> cases = {{"file/story", "Not a directory"}, {"loop/story", "Too many levels of symbolic links"}};
    if (geteuid() != 0) cases.push_back({"closed", "Permission denied"});
    for (const Case& c : cases) {
        ProgramRun run = Program(folder, "explore '" + folder.path + c.path + "' --out '" + folder.path + "map'");
        EXPECT_EQ(run.code, 1) << c.path;
        EXPECT_NE(run.err.find("cannot read " + folder.path + c.path + ": " + c.reason), std::string::npos)
            << c.path << ": " << run.err;
    }
    chmod((folder.path + "closed").c_str(), 0755);
}

} // namespace
