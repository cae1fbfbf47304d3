// The browser's front end: frames, timers and the title go to the page's script (the
// module's imports from "tavolin"); message boxes are drawn in the window by the reader.
// Scripted events come from the headless driver's queue and its virtual clock, so a list
// plays in the page as `--headless --events` plays it.
#include <string>
#include <vector>

#include "platform/events.h"
#include "platform/front_end.h"
#include "platform/screen.h"

#define TAVOLIN_IMPORT(name) __attribute__((import_module("tavolin"), import_name(#name)))
extern "C" {
TAVOLIN_IMPORT(present_rgba) void PagePresent(const uint8_t* rgba, int width, int height);
TAVOLIN_IMPORT(start_timer) void PageStartTimer(int id, int periodMs);
TAVOLIN_IMPORT(stop_timer) void PageStopTimer(int id);
TAVOLIN_IMPORT(set_title) void PageSetTitle(const char* title, int length);
TAVOLIN_IMPORT(bring_to_front) void PageBringToFront();
TAVOLIN_IMPORT(ended) void PageEnded();
}

static bool WebNextEvent(InputEvent* event) { return HeadlessFrontEnd()->nextEvent(event); }

// The canvas takes RGBA. Widened here, the frame costs the page one copy; widened by the
// page's script, a pixel at a time, it took as long as the step that drew it.
static std::vector<uint32_t> canvasPixels;

static void WebPresent(const uint8_t* rgb, int width, int height)
{
    if (width <= 0 || height <= 0) return;
    size_t count = static_cast<size_t>(width) * height;
    canvasPixels.resize(count);
    for (size_t i = 0; i < count; i++, rgb += 3)
        canvasPixels[i] = 0xFF000000u | uint32_t(rgb[2]) << 16 | uint32_t(rgb[1]) << 8 | rgb[0];
    PagePresent(reinterpret_cast<const uint8_t*>(canvasPixels.data()), width, height);
}

// Each timer runs twice: on the driver's clock, for the "timer" entries of a list, and in
// the page, for the reader's real time.
static void WebStartTimer(int id, int periodMs)
{
    HeadlessFrontEnd()->startTimer(id, periodMs);
    PageStartTimer(id, periodMs);
}

static void WebStopTimer(int id)
{
    HeadlessFrontEnd()->stopTimer(id);
    PageStopTimer(id);
}

static void WebSetTitle(const std::string& title) { PageSetTitle(title.data(), static_cast<int>(title.size())); }

static const FrontEnd webTable = {WebNextEvent, WebPresent, nullptr, WebStartTimer,
                                  WebStopTimer, PageBringToFront, WebSetTitle, PageEnded, nullptr};

const FrontEnd* WebFrontEnd() { return &webTable; }

// The page sizes its canvas itself: there is no desktop window to place, as headless.
bool CurrentWindowPlacement(int*, bool*) { return false; }
