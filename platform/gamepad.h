// Gamepads through SDL's GameController, plugged in at any time: their buttons and the
// left stick become the player's keys. Called by the SDL window only (and its tests).
#pragma once

#include <SDL.h>

#include <deque>
#include <vector>

#include "platform/events.h"

// A controller that was plugged in and opened.
struct OpenPad {
    SDL_JoystickID id;                // SDL's instance id, named by the controller's events
    SDL_GameController* controller;   // the open handle, closed when the pad is pulled out
    int stick;                        // left stick: -1 up, 1 down, 0 at rest
};

// Gamepads: the controllers open now, in one record.
struct Gamepads {
    std::vector<OpenPad> pads; // in the order they were plugged in
};
// The one instance.
extern Gamepads gamepads;
// Closes every open controller and forgets it (call it before SDL_Quit): what a new process holds.
void ResetGamepads();

// Starts SDL's controller support; controllers already plugged in then arrive as "added"
// events like later ones. Without it the player simply has no gamepads.
void StartGamepads();

// A controller's event: opens one that was plugged in, closes one that was pulled out, and
// turns buttons and the stick into key strokes. True when it made input: *event is the
// first, any further one is queued on `later`. False for every other event.
//   D-pad and left stick up/down: Up/Down    D-pad left/right: Left/Right
//   A: the action button   B: LookBack   X: auto-read   Y: Space (the picture view)
//   Start: the File menu   Back: Escape
bool GamepadInput(const SDL_Event& sdl, InputEvent* event, std::deque<InputEvent>* later);
