// Gamepads through SDL's virtual joystick: no hardware, the same events a real pad sends.
#include <gtest/gtest.h>

#include <SDL.h>

#include <deque>
#include <string>

#include "platform/gamepad.h"
#include "platform/window.h"

namespace {

class Gamepad : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(SDL_Init(SDL_INIT_EVENTS), 0) << SDL_GetError();
        StartGamepads();
        Pending(); // nothing plugged in yet
    }
    void TearDown() override
    {
        ResetGamepads(); // the pads go away before SDL does, as pulled-out ones would
        SDL_Quit();
    }

    // Plugs in a virtual pad with every standard button and axis, after start-up.
    void PlugIn()
    {
        index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                          SDL_CONTROLLER_BUTTON_MAX, 0);
        ASSERT_GE(index, 0) << SDL_GetError();
        Pending(); // the "added" event opens it
        joystick = SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(index));
        ASSERT_NE(joystick, nullptr);
    }
    void PullOut()
    {
        SDL_JoystickDetachVirtual(index);
        Pending();
        joystick = nullptr;
    }

    // The key strokes the pending SDL events make, as "down:KEY up:KEY ...".
    std::string Pending()
    {
        SDL_JoystickUpdate();
        std::string made;
        SDL_Event sdl;
        std::deque<InputEvent> later;
        while (SDL_PollEvent(&sdl)) {
            InputEvent event;
            if (!GamepadInput(sdl, &event, &later)) continue;
            later.push_front(event);
            for (const InputEvent& e : later)
                made += std::string(made.empty() ? "" : " ") + (e.kind == InputKeyDown ? "down:" : "up:") +
                        std::to_string(e.key);
            later.clear();
        }
        return made;
    }
    std::string Press(int button)
    {
        SDL_JoystickSetVirtualButton(joystick, button, 1);
        std::string down = Pending();
        SDL_JoystickSetVirtualButton(joystick, button, 0);
        return down + " / " + Pending();
    }
    std::string Stick(int value)
    {
        SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_LEFTY, static_cast<Sint16>(value));
        return Pending();
    }

    int index = -1;
    SDL_Joystick* joystick = nullptr;
};

std::string Stroke(int key) { return "down:" + std::to_string(key) + " / up:" + std::to_string(key); }

TEST_F(Gamepad, ButtonsAreThePlayersKeys)
{
    PlugIn();
    struct Case { int button; int key; } cases[] = {
        {SDL_CONTROLLER_BUTTON_DPAD_UP, KeyUp},     {SDL_CONTROLLER_BUTTON_DPAD_DOWN, KeyDown},
        {SDL_CONTROLLER_BUTTON_DPAD_LEFT, KeyLeft}, {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, KeyRight},
        {SDL_CONTROLLER_BUTTON_A, KeyAction},       {SDL_CONTROLLER_BUTTON_B, KeyLookBack},
        {SDL_CONTROLLER_BUTTON_X, KeyAutoRead},     {SDL_CONTROLLER_BUTTON_Y, KeySpace},
        {SDL_CONTROLLER_BUTTON_START, KeyMenu},     {SDL_CONTROLLER_BUTTON_BACK, KeyEscape},
        {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, KeySkipHold},
    };
    for (const Case& c : cases) EXPECT_EQ(Press(c.button), Stroke(c.key)) << "button " << c.button;
    EXPECT_EQ(Press(SDL_CONTROLLER_BUTTON_LEFTSHOULDER), " / ") << "a button with no use makes nothing";
}

// Past half-way the stick presses Up or Down; it lets go only near the middle again.
TEST_F(Gamepad, LeftStickUpAndDownWithARestBetween)
{
    PlugIn();
    struct Step { int value; std::string made; } steps[] = {
        {-10000, ""},
        {-20000, "down:" + std::to_string(KeyUp)},
        {-30000, ""},
        {-12000, ""}, // not yet back at rest
        {-2000, "up:" + std::to_string(KeyUp)},
        {25000, "down:" + std::to_string(KeyDown)},
        {-32768, "up:" + std::to_string(KeyDown) + " down:" + std::to_string(KeyUp)}, // flicked across
        {0, "up:" + std::to_string(KeyUp)},
    };
    for (const Step& s : steps) EXPECT_EQ(Stick(s.value), s.made) << "stick at " << s.value;
}

TEST_F(Gamepad, PluggedInAndOutAtAnyTime)
{
    PlugIn();
    EXPECT_EQ(Press(SDL_CONTROLLER_BUTTON_A), Stroke(KeyAction));
    PullOut();
    PlugIn(); // a second time, as a pad that was carried off and brought back
    EXPECT_EQ(Press(SDL_CONTROLLER_BUTTON_B), Stroke(KeyLookBack));
    PullOut();
}

// The reset closes the pads it holds; a pad plugged in after it is opened afresh.
TEST_F(Gamepad, ResetClosesEveryPad)
{
    PlugIn();
    ASSERT_EQ(gamepads.pads.size(), 1u);
    ResetGamepads();
    EXPECT_TRUE(gamepads.pads.empty());
    PullOut(); // its "removed" event finds no pad to close
    PlugIn();
    EXPECT_EQ(Press(SDL_CONTROLLER_BUTTON_A), Stroke(KeyAction));
    PullOut();
}

} // namespace
