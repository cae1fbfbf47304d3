// The bundled demo story played end to end by the built program through its headless
// driver: every branch, save and load, LookBack, the compiled form and the rotated display.
// Each test plays a copy of examples/demo in a fresh folder, so saves and compiled files
// stay out of the source tree.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/image_out.h"
#include "tests/test_support.h"
#include "tests/story_fixture.h"

namespace {

// Six Down strokes read from the first page to the choice menu (the player itself sends
// the stroke that shows the first page).
const std::string kToChoice = "down,down,down,down,down,down";

// "down" count times, each followed by a base shot named prefix1.png, prefix2.png, ...
std::string DownsWithShots(int count, const std::string& prefix)
{
    std::string events;
    for (int i = 1; i <= count; ++i) events += ",down,base:" + prefix + std::to_string(i) + ".png";
    return events;
}

std::string Downs(int count)
{
    std::string events;
    for (int i = 0; i < count; ++i) events += ",down";
    return events;
}

std::string ReadText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

struct Frame {
    std::vector<uint8_t> rgb;
    int width = 0, height = 0;
    bool operator==(const Frame& o) const { return width == o.width && height == o.height && rgb == o.rgb; }
};

class DemoStory : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir = MakeTempFolder();
        ASSERT_FALSE(dir.empty());
        CopyDemoStory(dir);
    }
    void TearDown() override { RemoveFolder(dir); }

    // Runs the player in the story folder; returns its standard error and keeps the exit
    // code in `code`. Shot names in `events` are relative to the folder; the shots and the
    // state that the run is to write are removed first, so that none is left from an
    // earlier run. In sanitizer builds the leak checker keeps quiet about its known
    // suppressions but still reports leaks.
    std::string Run(const std::string& arguments)
    {
        std::filesystem::remove(dir + "state.json");
        for (size_t at = 0; (at = arguments.find("base:", at)) != std::string::npos;) {
            at += 5;
            std::filesystem::remove(dir + arguments.substr(at, arguments.find_first_of(",' ", at) - at));
        }
        std::string command = "cd '" + dir + "' && LSAN_OPTIONS=\"${LSAN_OPTIONS:+$LSAN_OPTIONS:}print_suppressions=0\" '" +
                              TAVOLIN_BINARY "' " + arguments + " 2>err.txt >/dev/null";
        int status = std::system(command.c_str());
        code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return ReadText(dir + "err.txt");
    }
    // Plays `events` headless on `story` and keeps the final state; expects a clean run
    // without any message box.
    void Play(const std::string& events, const std::string& options = "", const std::string& story = "demo.tvs")
    {
        std::string err = Run("--headless " + options + " --events '" + events + "' --state state.json " + story);
        EXPECT_EQ(code, 0) << events;
        EXPECT_EQ(err, "") << events;
        state = ReadText(dir + "state.json");
        ASSERT_FALSE(state.empty()) << events;
    }
    Frame Shot(const std::string& name)
    {
        Frame frame;
        EXPECT_TRUE(ReadPng(dir + name, &frame.rgb, &frame.width, &frame.height)) << name;
        return frame;
    }
    // The value of one top-level field of the last state, as written (one line each).
    std::string Field(const std::string& name) const
    {
        std::string key = "\n  \"" + name + "\": ";
        size_t at = state.find(key);
        if (at == std::string::npos) return "<missing " + name + ">";
        at += key.size();
        std::string value = state.substr(at, state.find('\n', at) - at);
        if (!value.empty() && value.back() == ',') value.pop_back();
        return value;
    }

    // The fields of kPlaceFields in the last state, each as "name=value".
    std::vector<std::string> Place() const;

    std::string dir, state;
    int code = 0;
};

// Fields that say where the story stands and how its page looks.
const char* const kPlaceFields[] = {
    "scriptPos",     "lastStopCode",     "displayMode",    "currentGraphicSet", "textWindowX",
    "textWindowY",   "textWindowWidth",  "textWindowHeight", "textY",           "fontHeight",
    "pageBackground", "textColour",      "dimLow",         "dimHigh",           "variableLabel",
    "historyLength", "choiceMenuActive", "lookBackMode",   "pictureView",       "cursorType",
};

std::vector<std::string> DemoStory::Place() const
{
    std::vector<std::string> place;
    for (const char* name : kPlaceFields) place.push_back(std::string(name) + "=" + Field(name));
    return place;
}

struct Branch {
    const char* name;
    const char* pick;     // from the choice menu
    int toText;           // Downs from the choice to the branch's text
    int toEnd;            // further Downs to the closing page
    const char* set, *mode, *windowY, *windowHeight;
    const char* stop;     // why the branch's text waits: 1 at a wait, 2 at the page's end
};

const Branch kBranches[] = {
    {"sea", "action", 0, 2, "3", "2", "12", "150", "1"},
    {"hill", "down,action", 1, 1, "1", "0", "176", "110", "2"},
    {"home", "down,down,action", 0, 1, "0", "1", "12", "276", "2"},
};

TEST_F(DemoStory, EveryBranchReadsToItsEndAndStartsAgain)
{
    Play("base:start.png");
    Frame start = Shot("start.png");
    std::vector<std::string> startPlace = Place();
    std::vector<Frame> branchPages, ends;
    for (size_t b = 0; b < std::size(kBranches); ++b) {
        const Branch& branch = kBranches[b];
        SCOPED_TRACE(branch.name);
        std::string toText = kToChoice + "," + branch.pick + Downs(branch.toText);
        Play(toText + ",base:page.png");
        EXPECT_EQ(Field("selectedChoice"), std::to_string(b));
        EXPECT_EQ(Field("choiceMenuActive"), "0");
        EXPECT_EQ(Field("currentGraphicSet"), branch.set);
        EXPECT_EQ(Field("displayMode"), branch.mode);
        EXPECT_EQ(Field("textWindowY"), branch.windowY);
        EXPECT_EQ(Field("textWindowHeight"), branch.windowHeight);
        EXPECT_EQ(Field("lastStopCode"), branch.stop);
        EXPECT_NE(Field("variableLabel").find("\"END\""), std::string::npos) << "set before the menu";
        branchPages.push_back(Shot("page.png"));

        // On to the closing page; one step stops at the reset, the next shows page one.
        Play(toText + Downs(branch.toEnd) + ",base:end.png,down,base:reset.png,down,base:again.png");
        EXPECT_EQ(Place(), startPlace) << "page one again, as at the first start";
        ends.push_back(Shot("end.png"));
        EXPECT_EQ(ends.back(), ends.front()) << "every branch closes on the same page";
        EXPECT_FALSE(Shot("reset.png") == ends.back()) << "the reset stop shows a cleared page";
        EXPECT_EQ(Shot("again.png"), start);
    }
    for (size_t i = 0; i < branchPages.size(); ++i) {
        EXPECT_FALSE(branchPages[i] == start) << kBranches[i].name;
        for (size_t j = i + 1; j < branchPages.size(); ++j)
            EXPECT_FALSE(branchPages[i] == branchPages[j]) << kBranches[i].name << " " << kBranches[j].name;
    }
}

struct SavePoint {
    const char* name;
    std::string at;      // events from the start to the page that is saved
    std::string readOn;  // events played between the save and the load
};

TEST_F(DemoStory, LoadReturnsToTheSavedPageAndReadsOnAlike)
{
    const SavePoint points[] = {
        {"a wait on page two", "down,down,down", ",down,down"},
        {"a page over a dimmed picture", "down,down,down,down,down", ",down,down,action,down"},
        {"the sea page, past its wait", kToChoice + ",action,down", ",down,down,down"},
        {"the hill's text", kToChoice + ",down,action,down", ",down,down,down,down,down,down"},
        {"the stop at the reset", kToChoice + ",down,down,action,down,down", ",down,down"},
    };
    for (const SavePoint& point : points) {
        SCOPED_TRACE(point.name);
        Play(point.at + ",base:saved.png");
        std::vector<std::string> saved = Place();
        Play(point.at + ",save" + point.readOn + ",base:away.png,load,base:loaded.png");
        EXPECT_TRUE(std::filesystem::exists(dir + "demo.sav"));
        EXPECT_EQ(Place(), saved);
        EXPECT_EQ(Shot("loaded.png"), Shot("saved.png"));
        EXPECT_FALSE(Shot("away.png") == Shot("saved.png")) << "the reading on moved away";

        // Reading on from the load goes the same way as from the save.
        Play(point.at + DownsWithShots(2, "on"));
        std::vector<std::string> onward = Place();
        Play(point.at + ",save" + point.readOn + ",load" + DownsWithShots(2, "after"));
        EXPECT_EQ(Place(), onward);
        for (const char* step : {"1.png", "2.png"})
            EXPECT_EQ(Shot(std::string("after") + step), Shot(std::string("on") + step)) << step;
        std::filesystem::remove(dir + "demo.sav");
    }
}

TEST_F(DemoStory, LookBackLeavesThePageAsItWas)
{
    struct Point { const char* name; std::string at; } points[] = {
        {"a wait on page two", "down,down,down"},
        {"a page over a dimmed picture", "down,down,down,down,down"},
        {"the sea page, past its wait", kToChoice + ",action,down"},
        {"the closing page", kToChoice + ",down,down,action,down"},
    };
    for (const Point& point : points) {
        SCOPED_TRACE(point.name);
        Play(point.at + ",base:before.png,down,base:plain.png");
        std::vector<std::string> readOn = Place();
        Play(point.at + ",up,up,up,base:inside.png,down,space,base:after.png,down,base:next.png");
        EXPECT_EQ(Field("lookBackMode"), "0");
        EXPECT_EQ(Place(), readOn) << "reading on after LookBack goes on where it was";
        EXPECT_FALSE(Shot("inside.png") == Shot("before.png")) << "LookBack shows an earlier page";
        EXPECT_EQ(Shot("after.png"), Shot("before.png"));
        EXPECT_EQ(Shot("next.png"), Shot("plain.png"));
    }
}

// A long reading: every kind of page, the three branches, the picture view, LookBack by key
// and by button, the command bar, save and load, and the reset back to page one.
const char* const kLongReading[] = {
    "down", "down", "space", "space", "down", "down",            // page one, the sunrise alone and read
    "up", "up", "down", "space", "down", "down",                 // LookBack; the dimmed page; the menu
    "down", "up", "action", "down", "lookback", "lookback",      // the sea, LookBack by its button
    "down", "down", "down",                                      // the closing page, the reset, page one
    "down", "down", "down", "down", "down", "down", "down", "down", "action",  // home
    "down", "escape", "down", "escape", "down",                  // the command bar off and on
    "down", "down", "down", "down", "down", "down", "up", "up", "action", "down", // the hill
    "save", "down", "down", "load", "down", "down", "down",
};

TEST_F(DemoStory, CompiledDemoPlaysFrameForFrameLikeItsTextForm)
{
    std::string err = Run("--compile demo.tvs");
    ASSERT_EQ(code, 0) << err;
    EXPECT_EQ(err, "message: Compile Done: Compiling Scneario has Done.\n");
    ASSERT_TRUE(std::filesystem::exists(dir + "demo.tvc"));

    std::string events = "base:text0.png";
    for (size_t i = 0; i < std::size(kLongReading); ++i)
        events += std::string(",") + kLongReading[i] + ",base:text" + std::to_string(i + 1) + ".png";
    std::string compiledEvents = events;
    for (size_t at = 0; (at = compiledEvents.find("text", at)) != std::string::npos;)
        compiledEvents.replace(at, 4, "tvc");

    for (const char* depth : {"24", "2"}) {
        SCOPED_TRACE(std::string("depth ") + depth);
        Play(events, std::string("--depth ") + depth, "demo.tvs");
        std::vector<std::string> textPlace = Place();
        Play(compiledEvents, std::string("--depth ") + depth, "demo.tvc");
        EXPECT_EQ(Field("isCompiled"), "1");
        EXPECT_EQ(Place(), textPlace);
        std::set<std::vector<uint8_t>> distinct;
        for (size_t i = 0; i <= std::size(kLongReading); ++i) {
            Frame text = Shot("text" + std::to_string(i) + ".png");
            EXPECT_EQ(Shot("tvc" + std::to_string(i) + ".png"), text)
                << "frame " << i << (i ? std::string(" after ") + kLongReading[i - 1] : "");
            distinct.insert(text.rgb);
        }
        EXPECT_GE(distinct.size(), 16u) << "the reading shows many different pages";
    }
}

std::vector<int> Numbers(std::string text)
{
    for (char& c : text)
        if (c == '[' || c == ']' || c == ',') c = ' ';
    std::istringstream in(text);
    std::vector<int> numbers;
    for (int n; in >> n;) numbers.push_back(n);
    return numbers;
}

// A portrait story on a landscape screen is turned a quarter turn; taps are turned back.
// The text form warns that the story is larger than the screen before the turn is decided;
// the compiled form gives no warning.
TEST_F(DemoStory, RotatedDisplayReadsAndChoosesWithTaps)
{
    ASSERT_EQ(Run("--compile demo.tvs"), "message: Compile Done: Compiling Scneario has Done.\n");
    const std::string warning =
        "message: Warning: Scenario display area is larger than this machine.\\n\\n  scenario : 240 x 320\\n"
        "  machine : 320 x 240\n";
    const std::string rotated = "--screen 320x240 ";
    const std::string tap = "tap:60:120";  // the lower half of the turned page: Down
    std::string taps = tap;
    for (int i = 1; i < 6; ++i) taps += "," + tap;

    // Where the hill's box lies on the turned screen, from the menu's own layout.
    Play(kToChoice, rotated, "demo.tvc");
    ASSERT_EQ(Field("rotated"), "1");
    std::vector<int> boxY = Numbers(Field("choiceBoxY"));
    ASSERT_GE(boxY.size(), 3u);
    int lx = std::stoi(Field("textWindowX")) + std::stoi(Field("textWindowWidth")) / 2;
    int ly = (boxY[1] + boxY[2]) / 2;
    std::string hill = "tap:" + std::to_string(std::stoi(Field("rotationPivot")) - ly) + ":" +
                       std::to_string(lx + std::stoi(Field("topOffset")));

    // The upright frame of the hill's text, read with keys.
    Play(kToChoice + ",down,action,down,base:upright.png");
    Frame upright = Shot("upright.png");

    for (const char* story : {"demo.tvs", "demo.tvc"}) {
        SCOPED_TRACE(story);
        bool text = std::string(story) == "demo.tvs";
        std::string events = taps + "," + hill + ",base:picture.png," + tap + ",base:turned.png";
        EXPECT_EQ(Run("--headless " + rotated + "--events " + events + " --state state.json " + story),
                  text ? warning : "");
        EXPECT_EQ(code, 0);
        state = ReadText(dir + "state.json");
        EXPECT_EQ(Field("selectedChoice"), "1");
        EXPECT_EQ(Field("currentGraphicSet"), "1");
        EXPECT_EQ(Field("textWindowY"), "176");
        EXPECT_EQ(Field("pictureView"), "0");
        EXPECT_FALSE(Shot("picture.png") == Shot("turned.png")) << "the hill alone, then its text";

        // Logical (x, y) shows at screen (pivot - y, x).
        Frame turned = Shot("turned.png");
        ASSERT_EQ(turned.width, 320);
        ASSERT_EQ(turned.height, 240);
        int pivot = std::stoi(Field("rotationPivot"));
        ASSERT_TRUE(pivot >= upright.height - 1 && pivot < turned.width) << "the whole page is on the screen";
        int wrong = 0;
        for (int y = 0; y < upright.height; ++y)
            for (int x = 0; x < upright.width; ++x)
                for (int c = 0; c < 3; ++c)
                    wrong += upright.rgb[(y * upright.width + x) * 3 + c] !=
                             turned.rgb[(x * turned.width + pivot - y) * 3 + c];
        EXPECT_EQ(wrong, 0);
    }
}

} // namespace
