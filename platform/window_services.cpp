// Message delivery, invalidation, message boxes and timers, shared by both front ends.
// What differs between the SDL window and the headless driver is the installed table.
#include "platform/codepage.h"
#include "platform/front_end.h"
#include "platform/window.h"

static WindowProc windowProc = nullptr;
static bool quitPosted = false;
static int quitCode = 0;
static bool invalidated = false;
static std::vector<ShownMessage> shownMessages;

struct TimerSlot {
    int id;
    bool running;
};
static std::vector<TimerSlot> timers;

void SetWindowProc(WindowProc proc) { windowProc = proc; }

intptr_t SendWindowMessage(Window window, int message, uintptr_t wParam, intptr_t lParam)
{
    return windowProc ? windowProc(window, message, wParam, lParam) : 0;
}

void PostQuitMessage(int code)
{
    quitPosted = true;
    quitCode = code;
}

void ClearPostedQuit()
{
    quitPosted = false;
    quitCode = 0;
}

bool QuitPosted(int* code)
{
    if (quitPosted && code) *code = quitCode;
    return quitPosted;
}

void InvalidateWindow(Window window) { invalidated = true; }

void InvalidateWindowRect(Window window, int left, int top, int right, int bottom)
{
    // The paint handler always copies the whole frame, so the rectangle only marks the need.
    if (right > left && bottom > top) invalidated = true;
}

bool TakeInvalidation(Window window)
{
    bool was = invalidated;
    invalidated = false;
    return was;
}

void ShowMessageBox(const char16_t* text, const char16_t* caption)
{
    ShownMessage shown{Utf16ToUtf8(text ? text : u""), Utf16ToUtf8(caption ? caption : u"")};
    shownMessages.push_back(shown);
    CurrentFrontEnd().showMessageBox(shown.text, shown.caption);
}

const std::vector<ShownMessage>& ShownMessages() { return shownMessages; }
void ClearShownMessages() { shownMessages.clear(); }

static TimerSlot* FindTimer(int id)
{
    for (TimerSlot& slot : timers)
        if (slot.id == id) return &slot;
    timers.push_back({id, false});
    return &timers.back();
}

void StartWindowTimer(Window window, int id, int periodMs)
{
    FindTimer(id)->running = true;
    CurrentFrontEnd().startTimer(id, periodMs);
}

void StopWindowTimer(Window window, int id)
{
    FindTimer(id)->running = false;
    CurrentFrontEnd().stopTimer(id);
}

bool WindowTimerRunning(Window window, int id) { return FindTimer(id)->running; }

void BringWindowToFront(Window window) { CurrentFrontEnd().bringToFront(); }

static std::string windowTitle = "Tavolin";

void SetWindowTitle(const std::string& title)
{
    windowTitle = title;
    CurrentFrontEnd().setTitle(title);
}

const std::string& WindowTitle() { return windowTitle; }

static std::vector<uint8_t> iconPixels;
static int iconSize = 0;

void SetWindowIcon(const std::vector<uint8_t>& rgba, int size)
{
    iconPixels = rgba;
    iconSize = size;
}

const std::vector<uint8_t>& WindowIconPixels(int* size)
{
    *size = iconSize;
    return iconPixels;
}

static const FrontEnd* installed = nullptr;

void InstallFrontEnd(const FrontEnd* table) { installed = table; }
const FrontEnd& CurrentFrontEnd() { return installed ? *installed : *HeadlessFrontEnd(); }
