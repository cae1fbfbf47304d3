// Gamepads: controllers opened as they come, buttons and the left stick as key strokes.
#include "platform/gamepad.h"

#include <vector>

#include "platform/window.h"

// The stick counts as pushed past PushAt and as back at rest only within RestAt, so a
// stick held near the edge does not flicker between the two.
static const int PushAt = 16384;
static const int RestAt = 8000;

Gamepads gamepads;

void ResetGamepads()
{
    // Each handle is closed before the assignment below drops the whole list, so no controller
    // stays open once its id and stick state are forgotten.
    for (OpenPad& pad : gamepads.pads) SDL_GameControllerClose(pad.controller);
    gamepads = Gamepads{};
}

void StartGamepads() { SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER); }

static int ButtonKey(int button)
{
    switch (button) {
    case SDL_CONTROLLER_BUTTON_DPAD_UP: return KeyUp;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return KeyDown;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return KeyLeft;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return KeyRight;
    case SDL_CONTROLLER_BUTTON_A: return KeyAction;
    case SDL_CONTROLLER_BUTTON_B: return KeyLookBack;
    case SDL_CONTROLLER_BUTTON_X: return KeyAutoRead;
    case SDL_CONTROLLER_BUTTON_Y: return KeySpace;
    case SDL_CONTROLLER_BUTTON_START: return KeyMenu;
    case SDL_CONTROLLER_BUTTON_BACK: return KeyEscape;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: return KeySkipHold;
    }
    // Any button not listed above, such as the left shoulder, gives 0, which GamepadInput treats
    // as no input.
    return 0;
}

// The returned pointer points into the vector, so it stays usable only until the next push_back or
// erase on it.
static OpenPad* FindPad(SDL_JoystickID id)
{
    for (OpenPad& pad : gamepads.pads)
        if (pad.id == id) return &pad;
    return nullptr;
}

static void Plugged(int deviceIndex)
{
    // deviceIndex is SDL's device index. The instance id that later events name is read from the
    // joystick under the controller.
    SDL_GameController* controller = SDL_GameControllerOpen(deviceIndex);
    if (!controller) return;
    SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
    if (FindPad(id)) SDL_GameControllerClose(controller); // opened already: keep one handle
    else gamepads.pads.push_back({id, controller, 0});
}

static void Pulled(SDL_JoystickID id)
{
    // The loop uses an index because erase needs a position. It stops at the first match, since
    // Plugged keeps only one pad per id.
    for (size_t i = 0; i < gamepads.pads.size(); i++)
        if (gamepads.pads[i].id == id) {
            SDL_GameControllerClose(gamepads.pads[i].controller);
            gamepads.pads.erase(gamepads.pads.begin() + static_cast<long>(i));
            return;
        }
}

static InputEvent KeyEvent(int kind, int key)
{
    InputEvent event;
    event.kind = kind;
    event.key = key;
    return event;
}

// The stick's new position as key strokes: leaving a side lifts its key, reaching one presses it.
static bool StickMoved(OpenPad* pad, int value, InputEvent* event, std::deque<InputEvent>* later)
{
    // For example, at rest a value of 20000 gives 1 (down). Falling to 12000 then keeps 1, because
    // that is neither past PushAt nor within RestAt. Only below 8000 does it become 0.
    int side = value <= -PushAt ? -1 : value >= PushAt ? 1 : (value > -RestAt && value < RestAt) ? 0 : pad->stick;
    if (side == pad->stick) return false;
    std::vector<InputEvent> made;
    // The old side's key is lifted before the new one is pressed, so a jump from -1 to 1 yields
    // KeyUp up, then KeyDown down. Since side differs from stick, at least one event is made.
    if (pad->stick != 0) made.push_back(KeyEvent(InputKeyUp, pad->stick < 0 ? KeyUp : KeyDown));
    if (side != 0) made.push_back(KeyEvent(InputKeyDown, side < 0 ? KeyUp : KeyDown));
    pad->stick = side;
    *event = made[0];
    // Only a jump between the two sides makes a second event. It waits on `later` for the caller
    // to hand out next.
    for (size_t i = 1; i < made.size(); i++) later->push_back(made[i]);
    return true;
}

bool GamepadInput(const SDL_Event& sdl, InputEvent* event, std::deque<InputEvent>* later)
{
    switch (sdl.type) {
    // For an added controller, `which` is a device index. For a removed one, it is an instance id,
    // which is why Plugged and Pulled take different kinds of argument.
    case SDL_CONTROLLERDEVICEADDED: Plugged(sdl.cdevice.which); return false;
    case SDL_CONTROLLERDEVICEREMOVED: Pulled(sdl.cdevice.which); return false;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
        int key = ButtonKey(sdl.cbutton.button);
        // Buttons from controllers that were never opened here are dropped, like unmapped ones.
        if (key == 0 || !FindPad(sdl.cbutton.which)) return false;
        *event = KeyEvent(sdl.type == SDL_CONTROLLERBUTTONDOWN ? InputKeyDown : InputKeyUp, key);
        return true;
    }
    case SDL_CONTROLLERAXISMOTION: {
        OpenPad* pad = FindPad(sdl.caxis.which);
        // Only the left stick's vertical axis is read, so the stick never produces Left or Right.
        if (!pad || sdl.caxis.axis != SDL_CONTROLLER_AXIS_LEFTY) return false;
        return StickMoved(pad, sdl.caxis.value, event, later);
    }
    }
    return false;
}
