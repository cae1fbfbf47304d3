// Gamepads through SDL's GameController, plugged in at any time: their buttons and the
// left stick become the player's keys. Called by the SDL window only (and its tests).
#pragma once

#include <SDL.h>

#include <deque>

#include "platform/events.h"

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
