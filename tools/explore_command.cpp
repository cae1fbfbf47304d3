// tavolin explore PATH --out DIR: the story set up as play sets it up (the same loaders,
// code page, font and surfaces), every branch played by the story explorer, the result
// written as story.json, index.html and one PNG a page.
#include "tools/explore_command.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/codepage.h"
#include "platform/command_line.h"
#include "platform/files.h"
#include "platform/front_end.h"
#include "platform/image_out.h"
#include "platform/screen.h"
#include "platform/text.h"
#include "scenario/discovery.h"
#include "player/player.h"
#include "reader/command_bar.h"
#include "reader/problem_report.h"
#include "state/engine_state.h"
#include "tools/story_map.h"

static const char Usage[] =
    "usage: tavolin explore PATH --out DIR [--max-pages N] [--screen WxH] [--depth N]\n"
    "                       [--codepage NAME] [--font FILE]\n"
    "\n"
    "Plays every branch of the story at PATH (a folder, .tvs or .tvc) without a window:\n"
    "every choice of every menu, a state met before not played twice. Writes DIR/story.json,\n"
    "DIR/index.html (a map of the story for a browser) and DIR/pageNNNN.png for each page.\n"
    "  --out DIR        the folder to write; made when missing\n"
    "  --max-pages N    stop after N pages (default 10000)\n"
    "  --screen, --depth, --codepage, --font   as for playing\n"
    "Exit status: 0 every branch explored, 1 the story has problems or could not be explored,\n"
    "2 usage, 3 --max-pages stopped the walk with branches left (and no problem found).\n";

namespace {
struct ExploreOptions {
    std::string path, out, codePage, font;
    int maxPages = 10000, width = 240, height = 320, depth = 24;
    bool help = false;
};
} // namespace

static bool ParseOptions(int argc, char** argv, ExploreOptions* o, std::string* error)
{
    const std::vector<CommandOption> options = {
        FlagOption("--help", &o->help),
        FlagOption("-h", &o->help),
        TextOption("--out", &o->out),
        NumberOption("--max-pages", 1, 100000000, &o->maxPages),
        TextOption("--codepage", &o->codePage),
        TextOption("--font", &o->font),
        DepthOption("--depth", &o->depth),
        ScreenOption("--screen", &o->width, &o->height),
    };
    CommandLineRules rules;
    rules.unknownTakesValue = true;
    rules.numberDigits = 9;
    std::vector<std::string> path;
    if (!ParseCommandLine(argc, argv, options, rules, &path, error)) return false;
    if (!path.empty()) o->path = path[0];
    if (o->help) return true;
    if (o->path.empty()) *error = "no story PATH";
    else if (o->out.empty()) *error = "no --out DIR";
    else return true;
    return false;
}

// The settings that reach the services, as play applies them.
static bool ApplyOptions(const ExploreOptions& o, std::string* error)
{
    if (!o.codePage.empty() && !SetDeviceCodePage(o.codePage.c_str()))
        *error = "unknown code page \"" + o.codePage + "\"";
    else if (!o.font.empty() && !FileExists(o.font))
        *error = "no font file \"" + o.font + "\"";
    else if (!FileExists(o.path) && errno == ENOENT)
        *error = "no such folder or file \"" + o.path + "\"";
    else if (FileExists(o.path) && !IsFolder(o.path) && !IsRegularFile(o.path))
        *error = "\"" + o.path + "\" is neither a folder nor a regular file";
    else {
        if (!o.font.empty()) SetTextFontFile(o.font);
        SetDeviceScreen(o.width, o.height, o.depth);
        return true;
    }
    return false;
}

// The story opened as the player opens it, the command bar's rows reserved as in the
// window; the explorer takes the steps itself, the first one included.
bool SetUpStoryToExplore(const std::string& path)
{
    InstallFrontEnd(HeadlessFrontEnd());
    CreateCommandBar();
    es.topOffset = CommandBarHeight;
    StepRecord step;
    bool loaded = LoadStory(path, &step);
    ShowProblems(step.problems);
    return loaded && es.picBuf;
}

static StoryMapInfo MapInfo()
{
    StoryMapInfo info;
    info.file = Utf16ToUtf8(es.scenarioName);
    info.title = es.scenarioTitle[0] ? Utf16ToUtf8(es.scenarioTitle) : info.file;
    info.screenWidth = es.screenWidth;
    info.screenHeight = es.screenHeight;
    return info;
}

// Problems found: a page that met one, or a branch that ends in an error or a loop.
static bool StoryHasProblems(const ExploreResult& result)
{
    for (const ExplorePage& page : result.pages)
        if (!page.problems.empty()) return true;
    for (const ExploreEnding& ending : result.endings)
        if (ending.kind == EndingError || ending.kind == EndingLoop) return true;
    return false;
}

// A story path that is there but cannot be read (a folder that cannot be listed, a path
// through a file or a link loop) fails later with no word of why: say it here.
static bool StoryPathReadable(const std::string& path)
{
    std::vector<std::string> names;
    if (FileExists(path) && (!IsFolder(path) || ListFolder(path, &names))) return true;
    std::fprintf(stderr, "tavolin: cannot read %s: %s\n", path.c_str(), std::strerror(errno));
    return false;
}

// What an earlier run left in the folder (its pages, story.json, index.html), so that no
// page of another story stays beside the new map. Only names this command writes are
// removed, and a link of such a name is removed itself, never its target.
static void RemoveEarlierMap(const std::string& folder)
{
    std::vector<std::string> names;
    if (!ListFolder(folder, &names)) return;
    for (const std::string& name : names) {
        bool page = name.size() >= 12 && name.size() <= 17 && name.compare(0, 4, "page") == 0 &&
                    name.find_first_not_of("0123456789", 4) == name.size() - 4 &&
                    name.compare(name.size() - 4, 4, ".png") == 0 &&
                    PagePngName(std::atoi(name.c_str() + 4)) == name;
        if (page || name == "story.json" || name == "index.html") FileRemove(folder + "/" + name);
    }
}

static bool WritePage(const std::string& file, const std::vector<uint8_t>& rgb, int width, int height,
                      std::vector<uint8_t>* png)
{
    if (!EncodePngFast(rgb.data(), width, height, png)) return false;
    PlatformFile* out = BeginFileReplace(file);
    // A map is made again by running explore again: thousands of fsyncs would buy nothing.
    return out && FinishFileReplace(out, file, FileWrite(out, png->data(), png->size()), FileInCache);
}

static int Explore(const ExploreOptions& o)
{
    if (!StoryPathReadable(o.path)) return 1;
    std::string story, error;
    if (!StoryWithoutWindow(o.path, &story, &error)) {
        std::fprintf(stderr, "tavolin: %s\n", error.c_str());
        return 1;
    }
    if (!SetUpStoryToExplore(story)) return 1;
    if (!MakeFolders(o.out)) {
        std::fprintf(stderr, "tavolin: cannot make %s: %s\n", o.out.c_str(), LastOpenError().c_str());
        return 1;
    }
    RemoveEarlierMap(o.out);
    ExploreSettings settings;
    settings.maxPages = o.maxPages;
    std::vector<uint8_t> png;
    settings.pageDone = [&](int page, const std::vector<uint8_t>& rgb, int width, int height) {
        std::string file = o.out + "/" + PagePngName(page);
        if (WritePage(file, rgb, width, height, &png)) return true;
        std::fprintf(stderr, "tavolin: cannot write %s\n", file.c_str());
        return false;
    };
    settings.progress = [](int pages, int waiting) {
        std::fprintf(stderr, "tavolin: explore: %d pages, %d menus with choices left\n", pages, waiting);
    };
    ExploreResult result;
    if (!ExploreStory(settings, &result)) return 1;
    if (!WriteStoryMap(o.out, result, MapInfo())) {
        std::fprintf(stderr, "tavolin: cannot write the map in %s\n", o.out.c_str());
        return 1;
    }
    std::printf("%d pages, %d ways on, %d endings, %d labels never reached: %s/index.html\n",
                static_cast<int>(result.pages.size()), static_cast<int>(result.links.size()),
                static_cast<int>(result.endings.size()), static_cast<int>(result.unreachedLabels.size()), o.out.c_str());
    if (result.truncated)
        std::fprintf(stderr, "tavolin: explore stopped at %d pages (--max-pages); some branches are left\n",
                     o.maxPages);
    return StoryHasProblems(result) ? 1 : result.truncated ? 3 : 0;
}

int ExploreMain(int argc, char** argv)
{
    ExploreOptions o;
    std::string error;
    if (!ParseOptions(argc, argv, &o, &error) || (!o.help && !ApplyOptions(o, &error))) {
        std::fprintf(stderr, "tavolin explore: %s (see tavolin explore --help)\n", error.c_str());
        return 2;
    }
    if (o.help) {
        std::fputs(Usage, stdout);
        return 0;
    }
    return Explore(o);
}
