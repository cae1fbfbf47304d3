// A long seeded random play of the demo story, in this process, through the same window
// messages as the real message loop: keys, taps and pen strokes anywhere (the bar's rows
// and its menus included), the LookBack button, save, load, compile, the menu's enabling,
// the About box, timer ticks and repaints. After every event the state must lie inside
// the bounds the engine declares, and after every save the save file must load again.
// Sessions end when the player closes itself (End, the close button) or after a while,
// and the next starts on the text or the compiled story, grey or colour, upright or turned.
//
// TAVOLIN_SOAK_SEED and TAVOLIN_SOAK_EVENTS override the seed and the length, to replay a
// failure or to soak longer.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <map>
#include <mutex>
#include <random>
#include <string>
#include <thread>

#include "state/engine_state.h"
#include "platform/events.h"
#include "platform/files.h"
#include "platform/screen.h"
#include "platform/window.h"
#include "scenario/discovery.h"
#include "reader/command_bar.h"
#include "reader/input.h"
#include "reader/dialog.h"
#include "reader/reader_loop.h"
#include "tests/test_support.h"
#include "tests/story_fixture.h"
#include "reader/reader_loop.h"

namespace {

constexpr int DefaultEvents = 100000;
constexpr uint32_t DefaultSeed = 0x7a601u;
constexpr int HungSeconds = 60; // an event still running after this long is a hang


// Aborts the process with the event in hand when an event does not return.
struct Watchdog {
    std::atomic<long> progress{0};
    std::string current; // guarded by lock
    std::mutex lock;
    std::condition_variable stop;
    bool done = false;
    std::thread thread;

    void Start()
    {
        thread = std::thread([this] {
            std::unique_lock<std::mutex> held(lock);
            long seen = -1;
            while (!done) {
                if (stop.wait_for(held, std::chrono::seconds(HungSeconds), [this] { return done; })) break;
                long now = progress.load();
                if (now == seen) {
                    std::fprintf(stderr, "soak: event %ld (%s) has not returned in %d s\n", now, current.c_str(),
                                 HungSeconds);
                    std::abort();
                }
                seen = now;
            }
        });
    }
    void Enter(long index, const std::string& what)
    {
        std::lock_guard<std::mutex> held(lock);
        current = what;
        progress = index;
    }
    void Finish()
    {
        {
            std::lock_guard<std::mutex> held(lock);
            done = true;
        }
        stop.notify_all();
        thread.join();
    }
};

struct Session {
    int width, height, depth;
    const char* story;
};

// Upright colour and grey, the compiled story, and a landscape screen that turns the story.
const Session sessions[] = {
    {240, 320, 24, "demo.tvs"},
    {240, 320, 2, "demo.tvs"},
    {240, 320, 24, "demo.tvc"},
    {320, 240, 24, "demo.tvs"},
    {240, 320, 2, "demo.tvc"},
};

std::string Violation(const char* what, long value)
{
    return std::string(what) + " = " + std::to_string(value);
}

bool Flag(int value) { return value == 0 || value == 1; }

// The first bound the state breaks, or "" when it holds them all.
std::string BoundsBroken()
{
    if (!es.baseBits || !es.picBuf || !es.textBits || !es.tmpBits) return "a surface is missing";
    if (es.scriptLength < 0 || !es.script) return Violation("scriptLength", es.scriptLength);
    if (es.scriptPos < 0 || es.scriptPos > es.scriptLength) return Violation("scriptPos", es.scriptPos);
    if (es.savedPos < 0 || es.savedPos > es.scriptLength) return Violation("savedPos", es.savedPos);
    if (es.historyLength < 0 || es.historyLength > HistoryCapacity - 1)
        return Violation("historyLength", es.historyLength);
    if (es.lookBackIndex < 0 || es.lookBackIndex > es.historyLength) return Violation("lookBackIndex", es.lookBackIndex);
    for (int k = 1; k <= es.historyLength; ++k) {
        if (es.historyPos[k] < 0 || es.historyPos[k] > es.scriptLength)
            return Violation("historyPos[k]", es.historyPos[k]);
        if (es.historyFont[k] == 0) return Violation("historyFont[k] at k", k);
    }
    if (es.choiceCount < 0 || es.choiceCount > ChoiceSlots) return Violation("choiceCount", es.choiceCount);
    if (es.choiceMenuActive && (es.choiceCount < 1 || es.selectedChoice < 0 || es.selectedChoice >= es.choiceCount))
        return Violation("selectedChoice in a menu", es.selectedChoice);
    const int flags[] = {es.lookBackMode, es.replaying,  es.pictureView, es.choiceMenuActive,
                         es.recordPending, es.clearPending, es.commandBarShown, es.rotated, es.isCompiled};
    for (int f : flags)
        if (!Flag(f)) return Violation("a flag", f);
    if (es.choiceMenuActive + es.pictureView + es.lookBackMode > 1)
        return "more than one of choiceMenuActive, pictureView and lookBackMode";
    if (es.replaying && !es.lookBackMode) return "replaying outside LookBack";
    if (es.lastStopCode < StopRestarted || es.lastStopCode > StopChoices) return Violation("lastStopCode", es.lastStopCode);
    if (es.displayMode < 0 || es.displayMode > 2) return Violation("displayMode", es.displayMode);
    if (es.cursorType < 0 || es.cursorType > 3) return Violation("cursorType", es.cursorType);
    if (!Flag(es.cursorPhase)) return Violation("cursorPhase", es.cursorPhase);
    if (es.textY < 0) return Violation("textY", es.textY);
    if (es.currentGraphicSet < 0 || es.currentGraphicSet >= GraphicSetSlots)
        return Violation("currentGraphicSet", es.currentGraphicSet);
    if (es.fontHeight == 0) return "fontHeight is 0";
    if (es.topOffset != (es.commandBarShown ? CommandBarHeight : 0)) return Violation("topOffset", es.topOffset);
    if (LookBackButtonState() != (es.lookBackMode ? 6 : 4)) return Violation("LookBack button", LookBackButtonState());
    for (int i = 0; i < ChoiceSlots; ++i)
        if (es.choiceText[i][ChoiceTextUnits - 1] != 0 || es.choiceLabel[i][LabelUnits - 1] != 0 ||
            es.variableLabel[i][LabelUnits - 1] != 0)
            return Violation("an unterminated choice text or label", i);
    return "";
}

// The fields a save and the load right after it must bring back as they were.
struct PlayPlace {
    int scriptPos, historyLength, lookBackIndex, currentGraphicSet, displayMode, lastStopCode, recordPending;
    int textWindowX, textWindowY, textWindowWidth, textWindowHeight, fontHeight;
    std::vector<int> pages;
};

PlayPlace CurrentPlace()
{
    PlayPlace p{es.scriptPos,   es.historyLength,  es.lookBackIndex,   es.currentGraphicSet, es.displayMode,
                es.lastStopCode, es.recordPending, es.textWindowX,     es.textWindowY,       es.textWindowWidth,
                es.textWindowHeight, es.fontHeight, {}};
    for (int k = 1; k <= es.historyLength; ++k) p.pages.push_back(es.historyPos[k]);
    return p;
}

std::string PlaceDifference(const PlayPlace& a, const PlayPlace& b)
{
    const struct { const char* name; int before, after; } fields[] = {
        {"scriptPos", a.scriptPos, b.scriptPos},
        {"historyLength", a.historyLength, b.historyLength},
        {"lookBackIndex", a.lookBackIndex, b.lookBackIndex},
        {"currentGraphicSet", a.currentGraphicSet, b.currentGraphicSet},
        {"displayMode", a.displayMode, b.displayMode},
        {"lastStopCode", a.lastStopCode, b.lastStopCode},
        {"recordPending", a.recordPending, b.recordPending},
        {"textWindowX", a.textWindowX, b.textWindowX},
        {"textWindowY", a.textWindowY, b.textWindowY},
        {"textWindowWidth", a.textWindowWidth, b.textWindowWidth},
        {"textWindowHeight", a.textWindowHeight, b.textWindowHeight},
        {"fontHeight", a.fontHeight, b.fontHeight},
    };
    for (const auto& f : fields)
        if (f.before != f.after)
            return std::string(f.name) + " " + std::to_string(f.before) + " -> " + std::to_string(f.after);
    if (a.pages != b.pages) return "the page positions";
    return "";
}

class Soak {
public:
    Soak(const std::string& folder, uint32_t seed) : folder_(folder), random_(seed) {}

    // Plays `events` events; false (after a test failure) when a bound broke.
    bool Run(long events);
    void Report() const;
    long Count(const std::string& name) const
    {
        auto found = counts_.find(name);
        return found == counts_.end() ? 0 : found->second;
    }
    // The last events and the state each left, for a failure's message.
    std::string Recent() const
    {
        std::string text;
        for (const std::string& line : recent_) text += "\n  " + line;
        return text;
    }

private:
    void StartSession();
    bool SessionEnded() const { return es.commandBar == 0; }
    int Pick(int n) { return static_cast<int>(random_() % static_cast<uint32_t>(n)); }
    // A dialog that an event opened (a tap on the help button, About) takes the driver's
    // events as the real loop hands them over; with none left it is cancelled.
    void Send(const InputEvent& event)
    {
        ReaderEvent(event);
        InputEvent next;
        while (DialogOpen() && NextEvent(&next)) ReaderEvent(next);
        if (DialogOpen()) ReaderInputEnded();
    }
    void Key(int key);
    void Pen(int kind, int x, int y);
    // A command as the headless driver sends it (through the menu's enabling), and one sent
    // straight to the reader, past a greyed item, as other callers could.
    void Command(int command) { Send(InputEvent{InputCommand, 0, 0, 0, command, ""}); }
    void DirectCommand(int command) { ReaderCommand(command); }
    bool MenuAllows(int command);
    void Tap();
    void Stroke();
    void AboutBox(bool viaHelp);
    bool SaveAndLoadBack(bool throughMenu);
    bool CheckMessages();
    std::string OneEvent();

    std::string folder_;
    std::mt19937 random_;
    int session_ = -1;
    long sessionLeft_ = 0;
    bool badSave_ = false;
    std::string failure_;
    std::map<std::string, long> counts_;
    std::map<std::string, double> slowest_;
    std::map<std::string, double> total_;
    std::deque<std::string> recent_; // the last events, for the failure's message
};

std::string StateLine()
{
    char line[160];
    std::snprintf(line, sizeof line, "pos %d saved %d pages %d/%d stop %d menu %d picture %d lookback %d choice %d/%d",
                  es.scriptPos, es.savedPos, es.lookBackIndex, es.historyLength, es.lastStopCode,
                  es.choiceMenuActive, es.pictureView, es.lookBackMode, es.selectedChoice, es.choiceCount);
    return line;
}

void Soak::StartSession()
{
    session_ = (session_ + 1) % static_cast<int>(std::size(sessions));
    const Session& s = sessions[session_];
    std::string story = s.story;
    if (story == "demo.tvc" && !FileExists(folder_ + story)) story = "demo.tvs"; // nothing compiled yet
    InitEngineState();
    ClearShownMessages();
    SetDeviceScreen(s.width, s.height, s.depth);
    SetScenarioArgument(folder_ + story);
    StartReader();
    sessionLeft_ = 2000 + Pick(18000);
    counts_["sessions " + story + " " + std::to_string(s.width) + "x" + std::to_string(s.height) + "/" +
            std::to_string(s.depth)]++;
}

void Soak::Key(int key)
{
    Send(InputEvent{InputKeyDown, key, 0, 0, 0, ""});
    Send(InputEvent{InputKeyUp, key, 0, 0, 0, ""});
}

void Soak::Pen(int kind, int x, int y) { Send(InputEvent{kind, 0, x, y, 0, ""}); }

bool Soak::MenuAllows(int command)
{
    Send(InputEvent{InputMenu, 0, 0, 0, 0, ""});
    return MenuItemEnabled(command);
}

// A tap anywhere in the window; a third of them in the bar's rows or on an open menu's
// items, where the buttons and commands are; a few off the window.
void Soak::Tap()
{
    int x = Pick(es.screenWidth), y = Pick(es.screenHeight);
    int where = Pick(100);
    if (where < 4) {
        x = Pick(65536);
        y = Pick(65536);
    } else if (where < 20) {
        y = Pick(CommandBarHeight);
    } else if (where < 33 && OpenMenuDepth() > 0) {
        static const int items[] = {CmdSave, CmdLoad, CmdAbout, CmdEnd, CmdCompile, 0};
        int left, top, right, bottom;
        if (CommandBarItemRect(items[Pick(std::size(items))], &left, &top, &right, &bottom)) {
            x = left + Pick(right - left);
            y = top + Pick(bottom - top);
        }
    }
    Pen(InputPenDown, x, y);
    Pen(InputPenUp, x, y);
}

// Pen down, a few moves, and up somewhere else.
void Soak::Stroke()
{
    int x = Pick(es.screenWidth), y = Pick(es.screenHeight);
    Pen(InputPenDown, x, y);
    for (int moves = Pick(5); moves > 0; --moves) {
        x = std::max(0, std::min(es.screenWidth - 1, x + Pick(41) - 20));
        y = std::max(0, std::min(es.screenHeight - 1, y + Pick(41) - 20));
        Pen(InputPenMove, x, y);
    }
    Pen(InputPenUp, x, y);
}

// The About box, closed by a scripted key or tap or by the end of the events.
void Soak::AboutBox(bool viaHelp)
{
    static const char* answers[] = {"", "space", "escape", "action", "down,up,space", "tap:120:160",
                                    "pendown:200:90,penup:200:90"};
    std::string error;
    SetHeadlessEvents(answers[Pick(std::size(answers))], &error);
    if (viaHelp) Send(InputEvent{InputHelp, 0, 0, 0, 0, ""});
    else Command(CmdAbout);
    SetHeadlessEvents("", &error);
}

// Message boxes the soak may meet; any other is a failure.
bool Soak::CheckMessages()
{
    for (const ShownMessage& m : ShownMessages()) {
        bool expected = m.caption == "Compile Done" || m.caption == "No Save Data." ||
                        (m.caption == "Warning" && es.rotated) ||
                        (m.caption == "File cannot Create (compile)" && es.isCompiled);
        if (!expected) {
            failure_ = "message box \"" + m.caption + ": " + m.text + "\"";
            return false;
        }
        counts_["message " + m.caption]++;
    }
    ClearShownMessages();
    return true;
}

std::string FileBytes(const std::string& path)
{
    std::string bytes;
    if (FILE* file = std::fopen(path.c_str(), "rb")) {
        char buffer[4096];
        for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;) bytes.append(buffer, n);
        std::fclose(file);
    }
    return bytes;
}

// A save, and at once a load of what it wrote, which must give back the very place the
// save was made at. While Save is greyed (a choice menu, the picture view, LookBack) a
// save command that comes past the menu must leave the file as it was.
bool Soak::SaveAndLoadBack(bool throughMenu)
{
    if (throughMenu && !MenuAllows(CmdSave)) return true;
    bool greyed = es.choiceMenuActive || es.pictureView || es.lookBackMode;
    std::string saveFile = folder_ + "demo.sav";
    std::string old = FileBytes(saveFile);
    if (greyed) {
        DirectCommand(CmdSave);
        if (FileBytes(saveFile) != old) failure_ = "a greyed save changed the save file";
        counts_["saves greyed"]++;
        return failure_.empty();
    }
    PlayPlace before = CurrentPlace();
    FileRemove(saveFile);
    if (throughMenu) Command(CmdSave);
    else DirectCommand(CmdSave);
    if (!FileExists(saveFile)) {
        failure_ = "the save wrote no file";
        return false;
    }
    Command(CmdLoad);
    for (const ShownMessage& m : ShownMessages())
        if (m.caption == "No Save Data.") {
            failure_ = "the file just saved does not load";
            return false;
        }
    std::string changed = PlaceDifference(before, CurrentPlace());
    if (!changed.empty()) {
        failure_ = "save and load moved the reader: " + changed;
        return false;
    }
    counts_["saves loaded back"]++;
    return true;
}

// Sends one random event; returns its name. The mix follows a reader: the page cursor
// blinks twice a second and a key or a tap comes every few seconds, so most events are
// ticks and only about one in five makes the player draw (which keeps the sanitizer
// build's soak of 100,000 events within a few minutes).
std::string Soak::OneEvent()
{
    int roll = Pick(10000);
    if ((roll -= 7600) < 0) { Send(InputEvent{InputTimer, 0, 0, 0, 1000, ""}); return "timer"; }
    if ((roll -= 850) < 0) { Key(KeyDown); return "down"; }
    if ((roll -= 180) < 0) { Key(KeyUp); return "up"; }
    if ((roll -= 120) < 0) { Key(KeySpace); return "space"; }
    if ((roll -= 70) < 0) { Key(KeyAction); return "action"; }
    if ((roll -= 80) < 0) { Key(KeyEscape); return "escape"; }
    if ((roll -= 60) < 0) { Key(Pick(2) ? KeyLeft : KeyRight); return "left/right"; }
    if ((roll -= 400) < 0) { Tap(); return "tap"; }
    if ((roll -= 80) < 0) { Stroke(); return "stroke"; }
    if ((roll -= 150) < 0) { Pen(InputPenMove, Pick(es.screenWidth), Pick(es.screenHeight)); return "pen move"; }
    if ((roll -= 80) < 0) { Command(CmdLookBack); return "lookback"; }
    if ((roll -= 60) < 0) { if (!SaveAndLoadBack(true)) badSave_ = true; return "save (menu)"; }
    if ((roll -= 15) < 0) { if (!SaveAndLoadBack(false)) badSave_ = true; return "save (direct)"; }
    if ((roll -= 40) < 0) { Command(CmdLoad); return "load (menu)"; }
    if ((roll -= 10) < 0) { DirectCommand(CmdLoad); return "load (direct)"; }
    if ((roll -= 10) < 0) { Command(CmdCompile); return "compile"; }
    if ((roll -= 120) < 0) { Send(InputEvent{InputMenu, 0, 0, 0, 0, ""}); return "menu"; }
    if ((roll -= 10) < 0) { AboutBox(Pick(2)); return "about"; }
    if ((roll -= 5) < 0) { Command(CmdEnd); return "end"; }
    // The real loop repaints after every event that invalidated; here now and then.
    if (TakeFrameChanged()) Send(InputEvent{InputRedraw, 0, 0, 0, 0, ""});
    return "paint";
}

bool Soak::Run(long events)
{
    Watchdog watchdog;
    watchdog.Start();
    StartSession();
    bool ok = true;
    for (long i = 0; i < events && ok; ++i) {
        if (SessionEnded() || sessionLeft_-- <= 0) StartSession();
        std::string broken = BoundsBroken();
        if (!broken.empty() || !CheckMessages()) {
            ADD_FAILURE() << "session start (event " << i << "): " << (broken.empty() ? failure_ : broken);
            break;
        }
        watchdog.Enter(i, "?");
        auto start = std::chrono::steady_clock::now();
        std::string name = OneEvent();
        double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        counts_[name]++;
        recent_.push_back(name + ": " + StateLine());
        if (recent_.size() > 40) recent_.pop_front();
        slowest_[name] = std::max(slowest_[name], seconds);
        total_[name] += seconds;
        if (badSave_) {
            ADD_FAILURE() << "event " << i << " (" << name << "): " << failure_;
            ok = false;
        } else if (!CheckMessages()) {
            ADD_FAILURE() << "event " << i << " (" << name << "): " << failure_;
            ok = false;
        } else if (!SessionEnded() && !(broken = BoundsBroken()).empty()) {
            ADD_FAILURE() << "event " << i << " (" << name << "): " << broken;
            ok = false;
        }
        if (es.choiceMenuActive) counts_["state: choice menu"]++;
        if (es.lookBackMode) counts_["state: LookBack"]++;
        if (es.pictureView) counts_["state: picture view"]++;
        if (OpenMenuDepth() > 0) counts_["state: File menu open"]++;
    }
    watchdog.Finish();
    InitEngineState();
    ClearShownMessages();
    return ok;
}

void Soak::Report() const
{
    for (const auto& [name, count] : counts_) {
        auto slow = slowest_.find(name);
        if (slow == slowest_.end()) std::printf("  %-36s %8ld\n", name.c_str(), count);
        else
            std::printf("  %-36s %8ld  mean %.2f ms, slowest %.1f ms\n", name.c_str(), count,
                        total_.at(name) * 1000 / count, slow->second * 1000);
    }
}

std::string SoakFolder()
{
    if (!IsFolder("/dev/shm")) return MakeTempFolder();
    char pattern[] = "/dev/shm/tavolin-soak-XXXXXX";
    return mkdtemp(pattern) ? std::string(pattern) + "/" : MakeTempFolder();
}

TEST(Soak, DemoStoryTakesALongRandomPlay)
{
    long events = EnvNumber("TAVOLIN_SOAK_EVENTS", DefaultEvents);
    auto seed = static_cast<uint32_t>(EnvNumber("TAVOLIN_SOAK_SEED", DefaultSeed));
    // Saves flush to the disk; in memory they cost the soak nothing.
    std::string folder = SoakFolder();
    ASSERT_FALSE(folder.empty());
    CopyDemoStory(folder);
    SetMessagePrinting(false);
    Soak soak(folder, seed);
    bool ok = soak.Run(events);
    std::printf("soak: seed 0x%x, %ld events\n", seed, events);
    soak.Report();
    SetMessagePrinting(true);
    RemoveFolder(folder);
    ASSERT_TRUE(ok) << "last events:" << soak.Recent() << "\nreplay with TAVOLIN_SOAK_SEED=" << seed;
    // The play reached every mode and form, so the bounds were checked in each of them.
    if (events >= DefaultEvents) {
        for (const char* state : {"state: choice menu", "state: LookBack", "state: picture view",
                                  "state: File menu open", "message Compile Done",
                                  "sessions demo.tvc 240x320/24", "sessions demo.tvs 320x240/24"})
            EXPECT_GT(soak.Count(state), 0) << state;
        EXPECT_GT(soak.Count("saves loaded back"), 100);
        EXPECT_GT(soak.Count("saves greyed"), 10);
    }
}

} // namespace
