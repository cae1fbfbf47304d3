// The main window's services: the quit request, the frame's mark, message boxes and the timers.
// The installed front end (platform/front_end.h) stands behind these calls.
// Engine code calls them only through the names below and never sees SDL.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Key codes of the device.
enum KeyCode {
    KeyReturn = 13,  // a desktop's Return or keypad Enter: reads on, or chooses in a menu
    KeyEscape = 27,
    KeySpace = 32,
    KeyLeft = 37,
    KeyUp = 38,
    KeyRight = 39,
    KeyDown = 40,
    KeyAction = 134, // the device's action button (headless "action", a gamepad's A)
    // Keys a desktop or a gamepad adds to the handheld's.
    KeyMenu = 18,         // open or close the command bar's File menu (a gamepad's Start)
    KeyAutoRead = 136,    // auto-read on and off (the A key, a gamepad's X)
    KeyScreenshot = 123,  // save the screen as a picture (F12)
    KeyLookBack = 135,    // LookBack on and off, as the bar's button (a gamepad's B)
    KeySkip = 137,        // skipping pages already read on and off (Tab)
    KeySkipHold = 138,    // skipping while held (Ctrl, a gamepad's right shoulder)
    KeySaveSlots = 139,   // the Save screen of the save slots (S)
    KeyLoadSlots = 140,   // the Load screen of the save slots (L)
    KeyDelete = 46,       // empties the chosen slot in a slot screen (Delete)
    KeySlot1 = 49,        // the digits 1 to 8: slot 1 to 8 in a slot screen (KeySlot1 + n - 1)
    KeySettings = 141,    // the settings screen (the O key)
};

// Ends the front end's loop after the current event; the code becomes the exit code.
void RequestQuit(int code);
bool QuitRequested(int* code);
// Takes a quit request back, so that a test may run a story again in the same process.
void ClearQuitRequest();

// Marks the window's frame as out of date; the front end's loop shows a new one.
void MarkFrameChanged();
// True when the frame was marked since the last call; clears the mark.
bool TakeFrameChanged();

// A message box with one OK button. It never waits: the front end shows it when its loop
// next waits for input (the SDL window as a box of the desktop's), and the headless driver
// prints "message: CAPTION: TEXT" on standard error at once.
void ShowMessageBox(const char16_t* text, const char16_t* caption);

// Every message box shown so far, as UTF-8 (for tests and the headless driver).
struct ShownMessage {
    std::string text;
    std::string caption;
};
const std::vector<ShownMessage>& ShownMessages();
// The oldest box that waits to be shown in the window (for a front end with no boxes of
// its own); false when none waits.
bool TakeWaitingMessageBox(ShownMessage* box);
void ClearShownMessages();
// Whether the headless driver prints the boxes it records (on unless a tool says not).
void SetMessagePrinting(bool on);
bool MessagePrinting();

// One periodic timer per id; each expiry arrives as an InputTimer event on the main thread.
// Starting a running timer restarts its period.
void StartTimer(int id, int periodMs);
void StopTimer(int id);
bool TimerRunning(int id);

// The window's title bar; the headless driver keeps it for tests (WindowTitle).
void SetWindowTitle(const std::string& title);
const std::string& WindowTitle();

// Brings the main window to the foreground (a window that is not open yet opens in front).
void BringWindowToFront();
// Sizes the open window at a whole factor (0: as a start with none remembered would) and
// makes it full screen or not; nothing where there is no window.
void PlaceWindow(int scale, bool fullScreen);

// The window's icon, RGBA rows (top first) of size x size pixels, given by the shell
// before the window opens.
void SetWindowIcon(const std::vector<uint8_t>& rgba, int size);
const std::vector<uint8_t>& WindowIconPixels(int* size);

// Everything the window services keep, in one record with one reset.
struct TimerRecord {
    int id;
    bool running;
};
struct WindowServices {
    bool quitRequested = false;
    int quitCode = 0;
    bool frameChanged = false;               // the frame is out of date
    std::vector<ShownMessage> shownMessages; // every box shown, for tests and the headless driver
    std::vector<ShownMessage> waitingBoxes;  // boxes the window is yet to show, oldest first
    std::vector<TimerRecord> timers;           // what the services were asked of each timer id
    std::string title = "Tavolin";
    std::vector<uint8_t> iconPixels;         // RGBA rows of iconSize x iconSize
    int iconSize = 0;
};
extern WindowServices windowServices;
// Back to the start values; the installed front end stays.
void ResetWindowServices();
