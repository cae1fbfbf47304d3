// The quit request, the frame's mark, message boxes and timers, shared by every front end.
// What differs between the SDL window and the headless driver is the installed table.
#include "platform/codepage.h"
#include "platform/front_end.h"
#include "platform/window.h"

// The one record behind every call below; each front end shares it, and only the installed table
// differs.
WindowServices windowServices;

// Only the record goes back to its start values: the title returns to "Tavolin" and timers, boxes
// and the icon are forgotten, but the front end is not called, so nothing is stopped or retitled
// there.
void ResetWindowServices() { windowServices = WindowServices{}; }

void RequestQuit(int code)
{
    windowServices.quitRequested = true;
    windowServices.quitCode = code;
}

void ClearQuitRequest()
{
    windowServices.quitRequested = false;
    windowServices.quitCode = 0;
}

bool QuitRequested(int* code)
{
    // The code is written only when a quit is pending and the pointer is non-null; otherwise *code
    // is left as it was.
    if (windowServices.quitRequested && code) *code = windowServices.quitCode;
    return windowServices.quitRequested;
}

void MarkFrameChanged() { windowServices.frameChanged = true; }

bool TakeFrameChanged()
{
    bool was = windowServices.frameChanged;
    windowServices.frameChanged = false;
    return was;
}

void ShowMessageBox(const char16_t* text, const char16_t* caption)
{
    // A null text or caption is taken as an empty string before conversion.
    ShownMessage shown{Utf16ToUtf8(text ? text : u""), Utf16ToUtf8(caption ? caption : u"")};
    windowServices.shownMessages.push_back(shown);
    // Every box is recorded in shownMessages first; a front end whose showMessageBox entry is
    // null, as the web table's is, gets it queued for the window to draw instead.
    if (CurrentFrontEnd().showMessageBox) CurrentFrontEnd().showMessageBox(shown.text, shown.caption);
    else windowServices.waitingBoxes.push_back(shown);
}

bool TakeWaitingMessageBox(ShownMessage* box)
{
    if (windowServices.waitingBoxes.empty()) return false;
    *box = windowServices.waitingBoxes.front();
    windowServices.waitingBoxes.erase(windowServices.waitingBoxes.begin());
    return true;
}

const std::vector<ShownMessage>& ShownMessages() { return windowServices.shownMessages; }
void ClearShownMessages() { windowServices.shownMessages.clear(); }

// An id never seen gets a stopped record here, so even TimerRunning on an unknown id adds one;
// records are never removed.
static TimerRecord* FindTimer(int id)
{
    for (TimerRecord& slot : windowServices.timers)
        if (slot.id == id) return &slot;
    windowServices.timers.push_back({id, false});
    return &windowServices.timers.back();
}

void StartTimer(int id, int periodMs)
{
    FindTimer(id)->running = true;
    CurrentFrontEnd().startTimer(id, periodMs);
}

void StopTimer(int id)
{
    FindTimer(id)->running = false;
    CurrentFrontEnd().stopTimer(id);
}

bool TimerRunning(int id) { return FindTimer(id)->running; }

void BringWindowToFront() { CurrentFrontEnd().bringToFront(); }

void PlaceWindow(int scale, bool fullScreen)
{
    if (CurrentFrontEnd().placeWindow) CurrentFrontEnd().placeWindow(scale, fullScreen);
}

void SetWindowTitle(const std::string& title)
{
    // The title is kept before the front end is told, so WindowTitle answers the same on every
    // front end.
    windowServices.title = title;
    CurrentFrontEnd().setTitle(title);
}

const std::string& WindowTitle() { return windowServices.title; }

void SetWindowIcon(const std::vector<uint8_t>& rgba, int size)
{
    // The icon is only stored; no front end call is made, and a front end reads it back through
    // WindowIconPixels.
    windowServices.iconPixels = rgba;
    windowServices.iconSize = size;
}

const std::vector<uint8_t>& WindowIconPixels(int* size)
{
    *size = windowServices.iconSize;
    return windowServices.iconPixels;
}
