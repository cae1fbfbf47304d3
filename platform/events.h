// Input from the outside world, as the front end delivers it, and frames going out.
// The SDL window waits for real input; the headless driver replays a scripted list.
#pragma once

#include <cstdint>
#include <string>

enum InputKind {
    InputKeyDown,  // key: a KeyCode
    InputKeyUp,    // key: a KeyCode (the headless driver sends down and up for each stroke)
    InputPenDown,  // x, y: window pixels
    InputPenMove,
    InputPenUp,
    InputCommand,  // command: a command identifier (headless: save, load, about, end, compile, lookback)
    InputMenu,     // a pop-up of the command bar's menu is about to open (headless "menu")
    InputHelp,     // the command bar's help button (headless "help")
    InputTimer,    // the timer with id `command` expired
    InputShot,     // headless: write the window as PNG to `file`
    InputBase,     // headless: write baseBmp as PNG to `file`
    InputClose,    // the window's close button
    InputRedraw,   // the front end needs the frame again (exposed, resized, full screen)
    InputOpenStory, // another player handed over the story at `file` (an absolute path) to open
};

struct InputEvent {
    int kind = InputRedraw;
    int key = 0;
    int x = 0, y = 0;
    int command = 0;
    std::string file;
};

// Waits for the next event; only a front end's loop asks. False when there will be no
// more: the window system is gone, or the headless list is used up (the loop then ends
// as the "End" command would).
bool NextEvent(InputEvent* event);

// Shows a frame of width x height RGB pixels (rows top first) in the window.
// The headless driver keeps the last frame for "shot:".
void PresentFrame(const uint8_t* rgb, int width, int height);

// The headless driver's event list ("down,tap:10:20,shot:a.png", ...). False, with a
// one-line reason in *error, when an entry is not understood.
bool SetHeadlessEvents(const std::string& list, std::string* error);

// The last frame presented (for the headless "shot:" and for tests).
void LastPresentedFrame(const uint8_t** rgb, int* width, int* height);

// The headless driver writes "shot:" and "base:" files itself, as it hands out the
// events, from the last frame it was given. baseBmp belongs to the renderer, so the shell names the writer of "base:".
typedef bool (*BaseShotWriter)(const std::string& path);
void SetBaseShotWriter(BaseShotWriter writer);
// The driver back to its start: no events, no timers, its clock at 0, boxes printed.
void ResetHeadlessDriver();
