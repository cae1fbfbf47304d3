// PLACEHOLDER until the headless driver of the shell branch is merged: a minimal event
// list (keys, taps, pen, shot:) so that the dialogs and the bar can be driven in tests.
// Delete this file when platform's real NextEvent / SetHeadlessEvents arrive.
#include <cstdlib>
#include <deque>
#include <sstream>

#include "platform/events.h"
#include "platform/sdl_front_end.h"
#include "platform/window.h"

// What NextEvent hands out, front first, when the front end is not SDL; SetHeadlessEvents fills
// it.
static std::deque<InputEvent> scripted;
// PresentFrame copies every frame here, under SDL as well, for LastPresentedFrame.
static std::vector<uint8_t> lastFrame;
static int lastWidth = 0, lastHeight = 0;

bool NextEvent(InputEvent* event)
{
    if (CurrentFrontEnd() == FrontEndSdl) return SdlNextEvent(event);
    if (scripted.empty()) return false;
    *event = scripted.front();
    scripted.pop_front();
    return true;
}

void PresentFrame(const uint8_t* rgb, int width, int height)
{
    if (CurrentFrontEnd() == FrontEndSdl) SdlPresentFrame(rgb, width, height);
    // Three bytes per pixel: a 320x240 frame keeps 230400 bytes.
    lastFrame.assign(rgb, rgb + static_cast<size_t>(width) * height * 3);
    lastWidth = width;
    lastHeight = height;
}

void LastPresentedFrame(const uint8_t** rgb, int* width, int* height)
{
    *rgb = lastFrame.data();
    *width = lastWidth;
    *height = lastHeight;
}

bool SetHeadlessEvents(const std::string& list, std::string* error)
{
    // A new list replaces the old one; when an entry is refused, the entries before it stay
    // queued.
    scripted.clear();
    std::stringstream in(list);
    std::string item;
    while (std::getline(in, item, ',')) {
        InputEvent e;
        // A key name queues a down and then an up of that key; any other item gives 0 and falls
        // through to the later forms.
        int key = item == "down" ? KeyDown : item == "up" ? KeyUp : item == "space" ? KeySpace
                : item == "action" ? KeyAction : item == "escape" ? KeyEscape : item == "left" ? KeyLeft
                : item == "right" ? KeyRight : 0;
        if (key) {
            e.kind = InputKeyDown;
            e.key = key;
            scripted.push_back(e);
            e.kind = InputKeyUp;
            scripted.push_back(e);
            continue;
        }
        // "shot:a.png" asks for the file "a.png"; whatever follows the colon is taken as it is,
        // even when empty.
        if (item.rfind("shot:", 0) == 0) {
            e.kind = InputShot;
            e.file = item.substr(5);
            scripted.push_back(e);
            continue;
        }
        int x = 0, y = 0;
        char name[16] = {};
        // Up to 15 lower-case letters and two numbers: "tap:10:20" queues a pen down and a pen up
        // at (10, 20), while an unmatched name such as "drag:1:2" is dropped without an error.
        if (std::sscanf(item.c_str(), "%15[a-z]:%d:%d", name, &x, &y) == 3) {
            std::string n = name;
            e.x = x;
            e.y = y;
            if (n == "tap" || n == "pendown") e.kind = InputPenDown, scripted.push_back(e);
            if (n == "penmove") e.kind = InputPenMove, scripted.push_back(e);
            if (n == "tap" || n == "penup") e.kind = InputPenUp, scripted.push_back(e);
            continue;
        }
        if (item == "timer") {
            e.kind = InputTimer;
            // Every scripted timer carries the id 1000.
            e.command = 1000;
            scripted.push_back(e);
            continue;
        }
        if (error) *error = "unknown event: " + item;
        return false;
    }
    return true;
}
