// The front end: whatever shows the frames and brings the input. The SDL window and the
// headless driver each fill one table; every window service goes through the table that
// is installed, so nothing above asks which front end it runs under.
#pragma once

#include <cstdint>
#include <string>

struct InputEvent;

struct FrontEnd {
    bool (*nextEvent)(InputEvent* event);                        // false: no more input
    void (*presentFrame)(const uint8_t* rgb, int width, int height);
    // Shows a box without waiting for it to close. Null: the front end has no boxes of its
    // own; they wait (TakeWaitingMessageBox) and the reader shows them in the window.
    void (*showMessageBox)(const std::string& text, const std::string& caption);
    void (*startTimer)(int id, int periodMs);
    void (*stopTimer)(int id);
    void (*bringToFront)();
    void (*setTitle)(const std::string& title);
    void (*finish)(); // the loop has ended: show what still waits to be shown (message boxes)
    // The window at a whole factor (0: as at a start with none remembered) and full screen
    // or not, at once. Null: the front end has no window to size (headless, the page).
    void (*placeWindow)(int scale, bool fullScreen);
};

// The headless driver is installed until another table is.
void InstallFrontEnd(const FrontEnd* table);
const FrontEnd& CurrentFrontEnd();
// The installed front end's finish, once its loop has ended.
void FinishFrontEnd();

const FrontEnd* HeadlessFrontEnd();
const FrontEnd* SdlFrontEnd();
// The browser's page (the WebAssembly build only).
const FrontEnd* WebFrontEnd();
// Starts SDL's video on the desktop's display, once; false, with the reason, when there is
// no display to show a window on. The SDL window calls it itself if nobody did.
bool StartSdlVideo(std::string* reason);
