// The headless driver: scripted events, frames kept for shots, message boxes on standard error.
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <vector>

#include "platform/bar_commands.h"
#include "platform/events.h"
#include "platform/image_out.h"
#include "platform/front_end.h"
#include "platform/key_map.h"
#include "platform/window.h"

// Each "timer" entry moves the driver's clock on by the page cursor's blink period, so one
// entry is one blink, and a longer timer (auto-read's pause) falls due after as many
// entries as its period holds: the same list always expires the same timers.
static const int TimerStepMs = 500;

struct HeadlessTimer {
    int id;
    int periodMs;
    int64_t dueMs; // on the driver's clock
};

// Everything the driver keeps between events.
struct HeadlessDriver {
    std::deque<InputEvent> pending;           // the list's events not yet handed out
    std::vector<uint8_t> frame;               // the last frame presented, for "shot:"
    int frameWidth = 0, frameHeight = 0;
    BaseShotWriter baseShotWriter = nullptr;
    std::vector<HeadlessTimer> timers;        // the running ones
    int64_t clockMs = 0;                      // moved on by "timer" entries only
    bool printMessages = true;
};
static HeadlessDriver driver;

void ResetHeadlessDriver() { driver = HeadlessDriver{}; }

static InputEvent MakeEvent(int kind)
{
    InputEvent event;
    event.kind = kind;
    return event;
}

static void PushKeyStroke(int key)
{
    InputEvent down = MakeEvent(InputKeyDown);
    down.key = key;
    InputEvent up = MakeEvent(InputKeyUp);
    up.key = key;
    driver.pending.push_back(down);
    driver.pending.push_back(up);
}

// A window coordinate: digits only, small enough for the 16 bits a pen message carries.
static bool ParseCoordinate(const std::string& text, int* value)
{
    if (text.empty() || text.size() > 5) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    *value = std::atoi(text.c_str());
    return *value <= 65535;
}

// "X:Y" for one pen event, or for a tap (pen down and up at one point) when kind is InputPenDown and tap is set.
static bool ParsePen(const std::string& args, int kind, bool tap = false)
{
    size_t colon = args.find(':');
    if (colon == std::string::npos) return false;
    InputEvent event = MakeEvent(kind);
    if (!ParseCoordinate(args.substr(0, colon), &event.x) || !ParseCoordinate(args.substr(colon + 1), &event.y))
        return false;
    driver.pending.push_back(event);
    if (tap) {
        event.kind = InputPenUp;
        driver.pending.push_back(event);
    }
    return true;
}

// "key:NAME": the key that SDL names NAME, doing what it does in the window. Keys the
// window keeps to itself (full screen) have no effect here but are accepted.
static bool ParseKey(const std::string& name)
{
    int32_t keyCode = 0;
    if (!KeyCodeFromName(name, &keyCode)) return false;
    KeyUse use = KeyUseFor(keyCode);
    if (use.kind == KeyUseDevice) PushKeyStroke(use.deviceKey);
    return true;
}

static bool ParseEntry(const std::string& entry)
{
    static const struct { const char* name; int key; } keys[] = {
        {"down", KeyDown}, {"up", KeyUp}, {"left", KeyLeft}, {"right", KeyRight},
        {"space", KeySpace}, {"action", KeyAction}, {"escape", KeyEscape}};
    for (const auto& k : keys)
        if (entry == k.name) {
            PushKeyStroke(k.key);
            return true;
        }
    if (const BarCommand* command = BarCommandByEventName(entry)) {
        InputEvent event = MakeEvent(InputCommand);
        event.command = command->id;
        driver.pending.push_back(event);
        return true;
    }
    if (entry == "help" || entry == "menu" || entry == "timer") {
        driver.pending.push_back(MakeEvent(entry == "help" ? InputHelp : entry == "menu" ? InputMenu : InputTimer));
        return true;
    }
    size_t colon = entry.find(':');
    if (colon == std::string::npos) return false;
    std::string name = entry.substr(0, colon), args = entry.substr(colon + 1);
    if (name == "key") return ParseKey(args);
    if (name == "tap") return ParsePen(args, InputPenDown, true);
    if (name == "pendown") return ParsePen(args, InputPenDown);
    if (name == "penmove") return ParsePen(args, InputPenMove);
    if (name == "penup") return ParsePen(args, InputPenUp);
    if ((name == "shot" || name == "base") && !args.empty()) {
        InputEvent event = MakeEvent(name == "shot" ? InputShot : InputBase);
        event.file = args;
        driver.pending.push_back(event);
        return true;
    }
    return false;
}

bool SetHeadlessEvents(const std::string& list, std::string* error)
{
    driver.pending.clear();
    if (list.empty()) return true;
    size_t start = 0;
    while (true) {
        size_t comma = list.find(',', start);
        std::string entry = list.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        if (!ParseEntry(entry)) {
            driver.pending.clear();
            if (error) *error = "unknown event \"" + entry + "\"";
            return false;
        }
        if (comma == std::string::npos) return true;
        start = comma + 1;
    }
}

void SetBaseShotWriter(BaseShotWriter writer) { driver.baseShotWriter = writer; }

// A file that cannot be written is reported and the run goes on.
static void WriteShot(const InputEvent& event)
{
    bool written = false;
    if (event.kind == InputShot)
        written = !driver.frame.empty() && WritePng(event.file, driver.frame.data(), driver.frameWidth, driver.frameHeight);
    else
        written = driver.baseShotWriter && driver.baseShotWriter(event.file);
    if (!written) std::fprintf(stderr, "tavolin: cannot write %s\n", event.file.c_str());
}


static void HeadlessStopTimer(int id)
{
    std::erase_if(driver.timers, [id](const HeadlessTimer& timer) { return timer.id == id; });
}

static void HeadlessStartTimer(int id, int periodMs)
{
    HeadlessStopTimer(id);
    int period = periodMs > 0 ? periodMs : 1;
    driver.timers.push_back({id, period, driver.clockMs + period});
}

// Hands out the running timer that fell due first, moved on by one period; false when
// none is due by the driver's clock.
static bool TakeDueTimer(InputEvent* event)
{
    HeadlessTimer* due = nullptr;
    for (HeadlessTimer& timer : driver.timers)
        if (timer.dueMs <= driver.clockMs && (!due || timer.dueMs < due->dueMs)) due = &timer;
    if (!due) return false;
    due->dueMs += due->periodMs;
    *event = MakeEvent(InputTimer);
    event->command = due->id;
    return true;
}

// Shots are written here, between events, so they show the frame the last event left.
static bool HeadlessNextEvent(InputEvent* event)
{
    while (true) {
        if (TakeDueTimer(event)) return true;
        if (driver.pending.empty()) return false;
        InputEvent next = driver.pending.front();
        driver.pending.pop_front();
        if (next.kind == InputShot || next.kind == InputBase) WriteShot(next);
        else if (next.kind == InputTimer) driver.clockMs += TimerStepMs;
        else {
            *event = next;
            return true;
        }
    }
}

void SetMessagePrinting(bool on) { driver.printMessages = on; }
bool MessagePrinting() { return driver.printMessages; }

// One line per box, with line feeds written as \n, so scripts can read it.
static std::string OneLine(const std::string& text)
{
    std::string line;
    for (char c : text) {
        if (c == '\n') line += "\\n";
        else if (c == '\r') line += "\\r";
        else line += c;
    }
    return line;
}

static void HeadlessMessageBox(const std::string& text, const std::string& caption)
{
    if (driver.printMessages) std::fprintf(stderr, "message: %s: %s\n", OneLine(caption).c_str(), OneLine(text).c_str());
}

static void HeadlessPresent(const uint8_t* rgb, int width, int height)
{
    if (width <= 0 || height <= 0) return;
    driver.frame.assign(rgb, rgb + static_cast<size_t>(width) * height * 3);
    driver.frameWidth = width;
    driver.frameHeight = height;
}
static void HeadlessBringToFront() {}
static void HeadlessSetTitle(const std::string&) {}
static void HeadlessFinish() {}

static const FrontEnd headlessTable = {HeadlessNextEvent, HeadlessPresent, HeadlessMessageBox, HeadlessStartTimer,
                                       HeadlessStopTimer, HeadlessBringToFront, HeadlessSetTitle, HeadlessFinish,
                                       nullptr};

const FrontEnd* HeadlessFrontEnd() { return &headlessTable; }
