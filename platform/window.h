// The main window's services: messages, invalidation, message boxes and the timer.
// The installed front end (platform/front_end.h) stands behind these calls.
// Engine code calls them only through the names below and never sees SDL.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct PlatformWindow;
typedef PlatformWindow* Window;

// Messages that reach MainWindowProc.
enum Message {
    MsgCreate = 1,  // the window is being created: run the display set-up
    MsgDestroy,     // the window is going away: post the quit message
    MsgPaint,       // repaint the window from baseBmp
    MsgClose,       // a request to close (the "End" command, the close button)
    MsgHelp,        // the command bar's help button
    MsgKeyDown,     // wParam: key code; lParam: flags word
    MsgKeyUp,       // wParam: key code; lParam: flags word
    MsgCommand,     // wParam: command identifier
    MsgTimer,       // wParam: timer identifier
    MsgMenuPopup,   // a pop-up of the command bar's menu is about to open
    MsgPenDown,     // lParam: x in the low 16 bits, y in the high 16 bits (window pixels)
    MsgPenMove,
    MsgPenUp,
};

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
};

typedef intptr_t (*WindowProc)(Window window, int message, uintptr_t wParam, intptr_t lParam);

// The handler that every message goes to; set once by the shell before the window exists.
void SetWindowProc(WindowProc proc);

// Delivers a message to the window's handler at once, nested inside the caller.
intptr_t SendWindowMessage(Window window, int message, uintptr_t wParam, intptr_t lParam);

// Ends the message loop after the current message; the code becomes the exit code.
void PostQuitMessage(int code);
bool QuitPosted(int* code);
// Takes a posted quit back, so that a test may run a story again in the same process.
void ClearPostedQuit();

// Marks the whole window, or a rectangle of it (right and bottom exclusive), for repainting.
void InvalidateWindow(Window window);
void InvalidateWindowRect(Window window, int left, int top, int right, int bottom);
// True when something was invalidated since the last call; clears the mark.
bool TakeInvalidation(Window window);

// A modal message box with one OK button and no owner. Returns when it is closed.
// The headless driver prints "message: CAPTION: TEXT" on standard error instead.
void ShowMessageBox(const char16_t* text, const char16_t* caption);

// Every message box shown so far, as UTF-8 (for tests and the headless driver).
struct ShownMessage {
    std::string text;
    std::string caption;
};
const std::vector<ShownMessage>& ShownMessages();
void ClearShownMessages();
// Whether the headless driver prints the boxes it records (on unless a tool says not).
void SetMessagePrinting(bool on);
bool MessagePrinting();

// One periodic timer per id; each expiry arrives as MsgTimer on the main thread.
// Starting a running timer restarts its period.
void StartWindowTimer(Window window, int id, int periodMs);
void StopWindowTimer(Window window, int id);
bool WindowTimerRunning(Window window, int id);

// The window's title bar; the headless driver keeps it for tests (WindowTitle).
void SetWindowTitle(const std::string& title);
const std::string& WindowTitle();

// Brings the main window to the foreground (a window that is not open yet opens in front).
void BringWindowToFront(Window window);

// The window's icon, RGBA rows (top first) of size x size pixels, given by the shell
// before the window opens.
void SetWindowIcon(const std::vector<uint8_t>& rgba, int size);
const std::vector<uint8_t>& WindowIconPixels(int* size);
