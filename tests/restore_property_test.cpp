// The screen comes back, over generated stories: at every stop where Save is allowed,
// saving and loading in a new player gives back the same base frame and the same state,
// and entering LookBack, stepping about and leaving it gives back the same frame and state.
// Each story is made from its own seed by a generator that puts every command anywhere in
// a page, with pictures of every depth, all display modes, moving windows, fonts, colours,
// variables, jumps, choices, picture views (pages that begin with a picture shown alone, the
// first page included) and restarts; it is played through the window
// procedure as the reader plays it, on a colour, grey or turned screen.
//
// TAVOLIN_RESTORE_STORIES sets how many stories (a few hundred by default; the CI soak
// runs many more) and TAVOLIN_RESTORE_SEED the first seed, to replay a failure.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "platform/codepage.h"
#include "platform/screen.h"
#include "platform/window.h"
#include "render/surfaces.h"
#include "scenario/discovery.h"
#include "reader/command_bar.h"
#include "reader/input.h"
#include "state/engine_state.h"
#include "tests/scenario_folder.h"
#include "tests/story_generator.h"
#include "tests/test_support.h"
#include "reader/reader_loop.h"

namespace {

constexpr int DefaultStories = 200;
struct Screen {
    int width, height, depth;
};
const Screen screens[] = {{240, 320, 24}, {240, 320, 2}, {320, 240, 24}, {320, 240, 2}};

void Key(int key)
{
    ReaderKeyStroke(key);
}

void Command(int command) { ReaderCommand(command); }

// A menu command as the reader chooses it: the menu opens first, and a greyed item does nothing.
void Choose(int command)
{
    ReaderMenuOpening();
    if (MenuItemEnabled(command)) Command(command);
}

// Load is greyed while a picture stands alone or a choice menu shows, as on the handheld, so
// a reader leaves them first (Space, or another choice of the menu); what that does must not
// matter to the load. A menu whose every way leads back to it cannot be left: there the
// command goes past the greyed item, as a Load is allowed to.
void LoadInANewPlayer()
{
    for (int tries = 0; tries < 12 && (es.pictureView || es.choiceMenuActive); ++tries) {
        for (int down = tries % 3; down > 0 && es.choiceMenuActive; --down) Key(KeyDown);
        Key(KeySpace);
    }
    if (es.pictureView || es.choiceMenuActive) Command(CmdLoad);
    else Choose(CmdLoad);
}

std::vector<uint8_t> BaseFrame()
{
    int64_t bytes = SurfaceBytes(es.screenWidth, es.screenHeight, GreyPath() ? 2 : 24);
    return std::vector<uint8_t>(es.baseBits, es.baseBits + bytes);
}

std::string Utf8(const char16_t* text) { return Utf16ToUtf8(text); }

std::string Rgbs(const Rgb& c) { return std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b); }

// The state as the reader's place: every field a save carries, every field the frame is
// drawn from, and the flags of the modes. Left out: savedPos (it means something only in
// LookBack) and the menu's leftovers (choiceCount, selectedChoice, choiceBoxY), which no
// step reads outside a menu.
std::vector<std::string> Place()
{
    std::vector<std::string> p;
    auto add = [&](const char* name, const std::string& value) { p.push_back(std::string(name) + " " + value); };
    auto num = [&](const char* name, long value) { add(name, std::to_string(value)); };
    num("scriptPos", es.scriptPos);
    num("historyLength", es.historyLength);
    num("lookBackIndex", es.lookBackIndex);
    for (int k = 1; k <= es.historyLength; ++k) {
        std::string page = std::to_string(es.historyPos[k]) + " font " + std::to_string(es.historyFont[k]) + " window";
        for (int v : es.historyWindow[k]) page += " " + std::to_string(v);
        add(("page " + std::to_string(k)).c_str(), page);
    }
    num("currentGraphicSet", es.currentGraphicSet);
    num("displayMode", es.displayMode);
    num("pictureView", es.pictureView);
    num("choiceMenuActive", es.choiceMenuActive);
    num("lookBackMode", es.lookBackMode);
    num("replaying", es.replaying);
    num("lastStopCode", es.lastStopCode);
    num("recordPending", es.recordPending);
    num("clearPending", es.clearPending);
    num("textWindowX", es.textWindowX);
    num("textWindowY", es.textWindowY);
    num("textWindowWidth", es.textWindowWidth);
    num("textWindowHeight", es.textWindowHeight);
    num("textY", es.textY);
    num("fontHeight", es.fontHeight);
    add("dimLow", Rgbs(es.dimLow));
    add("dimHigh", Rgbs(es.dimHigh));
    add("pageBackground", Rgbs(es.pageBackground));
    add("lookBackBackground", Rgbs(es.lookBackBackground));
    add("textColour", Rgbs(es.textColour));
    add("lookBackTextColour", Rgbs(es.lookBackTextColour));
    for (int k = 0; k < 4; ++k) num("greyDimMap", es.greyDimMap[k]);
    num("greyText", es.greyText);
    num("greyLookBackText", es.greyLookBackText);
    num("greyPageBackground", es.greyPageBackground);
    num("greyLookBackBackground", es.greyLookBackBackground);
    for (int i = 0; i < ChoiceSlots; ++i) {
        add("choice", Utf8(es.choiceLabel[i]) + " " + Utf8(es.choiceText[i]));
        add("variable", Utf8(es.variableLabel[i]));
    }
    num("cursorType", es.cursorType);
    num("cursorX", es.cursorX);
    num("cursorY", es.cursorY);
    num("cursorPhase", es.cursorPhase);
    return p;
}

std::string FirstDifference(const std::vector<std::string>& before, const std::vector<std::string>& after)
{
    for (size_t i = 0; i < before.size() && i < after.size(); ++i)
        if (before[i] != after[i]) return before[i] + " -> " + after[i];
    if (before.size() != after.size()) return "the number of pages";
    return "";
}

class RoundTrip {
public:
    RoundTrip(uint32_t seed, const ScenarioFolder& folder) : seed_(seed), make_(seed), folder_(folder) {}

    // Plays the story to its end or for a while; "" when every check held, else what broke.
    std::string Run()
    {
        folder_.Write("story.tvs", "story.txt\r\nstory.lst\r\n240,320\r\n3\r\n");
        story_ = make_.Script();
        folder_.Write("story.txt", story_);
        folder_.Write("story.lst", make_.GraphicList());
        for (int i = 0; i < PictureCount; ++i) {
            std::vector<uint8_t> bmp = make_.Picture();
            folder_.Write("p" + std::to_string(i) + ".bmp", std::string(bmp.begin(), bmp.end()));
        }
        std::remove(folder_.Utf8Path("story.sav").c_str());
        screen_ = screens[make_.Pick(static_cast<int>(std::size(screens)))];
        if (!StartPlayer()) return Failure("the player did not start");
        for (int steps = 10 + make_.Pick(20); steps > 0 && failure_.empty(); --steps) Step();
        return failure_;
    }
    int Checks() const { return checks_; }

private:
    bool StartPlayer()
    {
        InitEngineState();
        ClearShownMessages();
        SetDeviceScreen(screen_.width, screen_.height, screen_.depth);
        SetScenarioArgument(folder_.Utf8Path("story.tvs"));
        StartReader();
        return es.commandBar != 0 && es.baseBits;
    }

    std::string Failure(const std::string& what)
    {
        failure_ = "seed " + std::to_string(seed_) + ", step " + std::to_string(step_) + ": " + what;
        if (std::getenv("TAVOLIN_RESTORE_SHOW"))
            std::fprintf(stderr, "%s\n%s\n%s\n", failure_.c_str(), story_.c_str(), log_.c_str());
        return failure_;
    }

    // Only the refused pictures, and the turned screen's warning, may speak; any other
    // message means the story went wrong.
    void CheckMessages()
    {
        for (const ShownMessage& m : ShownMessages())
            if (m.caption != "File Irregal" && !(m.caption == "Warning" && es.rotated)) Failure("message box \"" + m.caption + ": " + m.text + "\"");
        ClearShownMessages();
    }

    void Step()
    {
        ++step_;
        char line[160];
        std::snprintf(line, sizeof line, "step %d: pos %d stop %d pages %d runs %d picture %d menu %d\n", step_,
                      es.scriptPos, es.lastStopCode, es.historyLength, es.pageRuns, es.pictureView,
                      es.choiceMenuActive);
        log_ += line;
        if (es.choiceMenuActive) {
            for (int moves = make_.Pick(4); moves > 0; --moves) Key(make_.Chance(50) ? KeyUp : KeyDown);
            Key(KeySpace);
        } else if (es.pictureView) {
            Key(make_.Chance(50) ? KeyDown : KeySpace);
        } else {
            CheckRoundTrips();
            int roll = make_.Pick(100);
            if (roll < 12) { // the picture view; the next step ends it
                Key(KeySpace);
                log_ += "  space\n";
            } else if (roll < 20) { // the picture, then the text back at once
                Key(KeySpace);
                Key(KeySpace);
                log_ += "  space space\n";
            } else {
                Key(KeyDown);
                log_ += "  down\n";
            }
        }
        CheckMessages();
    }

    void CheckRoundTrips()
    {
        if (!failure_.empty()) return;
        ++checks_;
        std::vector<uint8_t> frame = BaseFrame();
        std::vector<std::string> place = Place();
        { // at every stop, a %z stop (no page recorded) included
            Key(KeyUp);
            for (int moves = make_.Pick(4); moves > 0; --moves) Key(make_.Chance(50) ? KeyUp : KeyDown);
            if (make_.Chance(50)) Key(KeySpace);
            else Command(CmdLookBack);
            std::string changed = FirstDifference(place, Place());
            if (!changed.empty()) return (void)Failure("LookBack and back changed the state: " + changed);
            if (BaseFrame() != frame) return (void)Failure("LookBack and back changed the frame");
        }
        Choose(CmdSave);
        if (!StartPlayer()) return (void)Failure("the new player did not start");
        // The new player may stand at a picture shown alone or a menu after its first step.
        LoadInANewPlayer();
        std::string changed = FirstDifference(place, Place());
        if (!changed.empty()) return (void)Failure("save and load in a new player changed the state: " + changed);
        if (BaseFrame() != frame) return (void)Failure("save and load in a new player changed the frame");
    }

    uint32_t seed_;
    Generator make_;
    const ScenarioFolder& folder_;
    std::string story_;
    std::string log_; // the steps so far, shown with TAVOLIN_RESTORE_SHOW
    Screen screen_ = {};
    std::string failure_;
    int step_ = 0;
    int checks_ = 0;
};

TEST(RestoreProperty, SaveLoadAndLookBackGiveBackFrameAndStateOverGeneratedStories)
{
    long stories = EnvNumber("TAVOLIN_RESTORE_STORIES", DefaultStories);
    uint32_t first = static_cast<uint32_t>(EnvNumber("TAVOLIN_RESTORE_SEED", 1));
    // Every save is flushed to its disk; a folder in memory keeps thousands of them cheap.
    ScenarioFolder folder(std::filesystem::is_directory("/dev/shm") ? "/dev/shm/" : ::testing::TempDir());
    long checks = 0;
    SetMessagePrinting(false); // CheckMessages sees them all
    for (long n = 0; n < stories; ++n) {
        RoundTrip trip(first + static_cast<uint32_t>(n), folder);
        std::string failure = trip.Run();
        checks += trip.Checks();
        if (!failure.empty()) {
            SetMessagePrinting(true);
            FAIL() << failure << " (TAVOLIN_RESTORE_SHOW=1 shows the story and the steps)";
        }
    }
    SetMessagePrinting(true);
    InitEngineState();
    std::printf("%ld stories, %ld stops checked\n", stories, checks);
    EXPECT_GT(checks, stories); // most stories have several stops where Save is allowed
}

} // namespace
