// The player in a browser's page: the module's exports. Each call takes one piece of
// input, plays it through the loop body every front end shares, shows the frame and
// returns; nothing waits. Strings come in as UTF-8 bytes in the module's memory.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/play_settings.h"
#include "engine/engine_reports.h"
#include "platform/bar_commands.h"
#include "platform/codepage.h"
#include "platform/events.h"
#include "platform/files.h"
#include "platform/front_end.h"
#include "platform/key_map.h"
#include "platform/platform_settings.h"
#include "platform/text.h"
#include "platform/text_data.h"
#include "platform/window.h"
#include "reader/input.h"
#include "reader/reader_loop.h"
#include "reader/reader_state.h"
#include "reader/story_start.h"
#include "render/byte_shuffles.h"
#include "scenario/discovery.h"
#include "scenario/story_fingerprint.h"
#include "state/engine_state.h"

#define TAVOLIN_EXPORT(name) extern "C" __attribute__((export_name(#name)))

namespace {

const char TextDataPath[] = "/tavolin/text.dat";

enum Outcome { Running = 0, Refused = 1, Ended = 2 };

struct WebPlayer {
    bool open = false;   // a story was opened and its loop has not ended
    bool ended = false;  // the loop ended (the page was told once)
};
WebPlayer web;

std::string Text(const char* bytes, int length) { return bytes && length > 0 ? std::string(bytes, length) : ""; }

// Everything a new page holds, so that a second tv_open starts as the first did.
void ResetPlayer()
{
    ResetPlayerServices();
    web = WebPlayer{};
}

bool LoadTextData(std::string* error)
{
    std::string bytes;
    if (!ReadWholeFile(TextDataPath, INT64_MAX, &bytes)) {
        *error = std::string("no text data at ") + TextDataPath;
        return false;
    }
    if (!UseTextData(std::vector<uint8_t>(bytes.begin(), bytes.end()), error)) return false;
    platformSettings.deviceCodePage = TextDataCodePage();
    return true;
}

// The words of the desktop's command line that have a meaning in the page.
bool PageSettings(const std::string& args, Settings* s, std::string* error)
{
    std::vector<std::string> words = {"tavolin"};
    for (size_t start = 0; start <= args.size();) {
        size_t end = args.find('\n', start);
        if (end == std::string::npos) end = args.size();
        if (end > start) words.push_back(args.substr(start, end - start));
        start = end + 1;
    }
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    if (!ParseSettings(static_cast<int>(argv.size()), argv.data(), s, error)) return false;
    // The page keeps nothing between visits beside the save, so it has no resume points.
    if (s->headless || s->compile || s->help || s->version || s->scale || s->restart || s->resume) {
        *error = "--headless, --events, --state, --compile, --scale, --restart, --resume, --help and --version "
                 "have no use in the page";
        return false;
    }
    if (s->path.empty()) {
        *error = "no story named";
        return false;
    }
    return true;
}

// What every piece of input ends with: the frame, and the page told once the loop ended.
int AfterInput()
{
    if (!web.open) return Ended;
    ShowFrameIfChanged();
    if (QuitRequested(nullptr)) {
        web.open = false;
        web.ended = true;
        FinishFrontEnd();
        return Ended;
    }
    return Running;
}

int Play(const InputEvent& event)
{
    if (!web.open) return Ended;
    ReaderEvent(event);
    return AfterInput();
}

InputEvent Event(int kind)
{
    InputEvent event;
    event.kind = kind;
    return event;
}

int CopyOut(const std::string& text, char* out, int capacity)
{
    int n = static_cast<int>(text.size());
    for (int i = 0; i < n && i < capacity; ++i) out[i] = text[i];
    return n;
}

} // namespace

TAVOLIN_EXPORT(tv_alloc) void* TvAlloc(int n) { return std::malloc(n > 0 ? n : 1); }
TAVOLIN_EXPORT(tv_free) void TvFree(void* p) { std::free(p); }

TAVOLIN_EXPORT(tv_open) int TvOpen(const char* args, int length)
{
    ResetPlayer();
    InstallFrontEnd(WebFrontEnd());
    Settings s;
    std::string error;
    if (!LoadTextData(&error) || !PageSettings(Text(args, length), &s, &error) || !ApplySettings(s, &error)) {
        std::fprintf(stderr, "tavolin: %s\n", error.c_str());
        return Refused;
    }
    // As the desktop's window opens a story: its boxes shown, in the window here.
    ShowLoadDetailsInBox(true);
    es.instance = 1;
    SetScenarioArgument(s.path);
    web.open = true;
    OpenReader();
    return AfterInput();
}

TAVOLIN_EXPORT(tv_events) int TvEvents(const char* list, int length)
{
    if (!web.open) return Ended;
    std::string entries = Text(list, length), error;
    // The entries that write files are the desktop's: the page saves its own pictures.
    for (size_t start = 0; start < entries.size();) {
        size_t comma = entries.find(',', start);
        std::string entry = entries.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        if (entry.rfind("shot:", 0) == 0 || entry.rfind("base:", 0) == 0) {
            std::fprintf(stderr, "tavolin: unknown event \"%s\" in the page's events\n", entry.c_str());
            return Refused;
        }
        start = comma == std::string::npos ? entries.size() : comma + 1;
    }
    if (!SetHeadlessEvents(entries, &error)) {
        std::fprintf(stderr, "tavolin: %s in the page's events\n", error.c_str());
        return Refused;
    }
    InputEvent event;
    while (web.open && NextEvent(&event)) {
        ReaderEvent(event);
        if (AfterInput() == Ended) return Ended;
    }
    return web.open ? Running : Ended;
}

TAVOLIN_EXPORT(tv_key) int TvKey(const char* name, int length, int down)
{
    int32_t code = 0;
    if (!web.open) return Ended;
    if (!KeyCodeFromName(Text(name, length), &code)) return Running;
    KeyUse use = KeyUseFor(code);
    // Full screen and the screenshot are the page's own.
    if (use.kind != KeyUseDevice || use.deviceKey == KeyScreenshot) return Running;
    InputEvent event = Event(down ? InputKeyDown : InputKeyUp);
    event.key = use.deviceKey;
    return Play(event);
}

TAVOLIN_EXPORT(tv_pen) int TvPen(int phase, int x, int y)
{
    static const int kinds[] = {InputPenDown, InputPenMove, InputPenUp};
    if (phase < 0 || phase > 2) return web.open ? Running : Ended;
    InputEvent event = Event(kinds[phase]);
    event.x = x;
    event.y = y;
    return Play(event);
}

// As the desktop's wheel: each step a stroke of Up (away from the user) or Down.
TAVOLIN_EXPORT(tv_wheel) int TvWheel(int steps)
{
    int outcome = web.open ? Running : Ended;
    for (int i = 0; i < (steps < 0 ? -steps : steps) && outcome == Running; ++i) {
        InputEvent event = Event(InputKeyDown);
        event.key = steps > 0 ? KeyUp : KeyDown;
        outcome = Play(event);
        event.kind = InputKeyUp;
        if (outcome == Running) outcome = Play(event);
    }
    return outcome;
}

TAVOLIN_EXPORT(tv_timer) int TvTimer(int id)
{
    // A timer stopped since the page queued its expiry is not delivered.
    if (web.open && !TimerRunning(id)) return Running;
    InputEvent event = Event(InputTimer);
    event.command = id;
    return Play(event);
}

TAVOLIN_EXPORT(tv_command) int TvCommand(const char* name, int length)
{
    const BarCommand* command = BarCommandByEventName(Text(name, length));
    if (!command) {
        std::fprintf(stderr, "tavolin: unknown command \"%s\"\n", Text(name, length).c_str());
        return web.open ? Refused : Ended;
    }
    // Played as the event list plays it: the menu opens first, so its rules apply.
    return TvEvents(command->eventName, static_cast<int>(std::string(command->eventName).size()));
}

TAVOLIN_EXPORT(tv_fingerprint) int TvFingerprint(char* out, int capacity)
{
    if (!es.script) return 0;
    return CopyOut(FingerprintText(StoryFingerprint(es.script, es.scriptLength)), out, capacity);
}

TAVOLIN_EXPORT(tv_save_path) int TvSavePath(char* out, int capacity)
{
    return CopyOut(Utf16ToUtf8(es.savePath), out, capacity);
}
