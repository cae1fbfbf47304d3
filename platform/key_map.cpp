// One table from desktop keys to the player's keys; a new binding is one more row.
#include "platform/key_map.h"

#include <SDL_keyboard.h>

#include "platform/window.h"

struct KeyBinding {
    SDL_Keycode key;
    KeyUse use;
};

static const KeyBinding keyBindings[] = {
    {SDLK_UP, {KeyUseDevice, KeyUp}},
    {SDLK_DOWN, {KeyUseDevice, KeyDown}},
    {SDLK_LEFT, {KeyUseDevice, KeyLeft}},
    {SDLK_RIGHT, {KeyUseDevice, KeyRight}},
    {SDLK_SPACE, {KeyUseDevice, KeySpace}},
    {SDLK_ESCAPE, {KeyUseDevice, KeyEscape}},
    // A desktop's Enter reads on; the handheld's action button has no key of its own.
    {SDLK_RETURN, {KeyUseDevice, KeyReturn}},
    {SDLK_KP_ENTER, {KeyUseDevice, KeyReturn}},
    // The File menu, as a desktop's menu bar opens (a PC keyboard's Menu key is SDL's Application).
    {SDLK_F10, {KeyUseDevice, KeyMenu}},
    {SDLK_MENU, {KeyUseDevice, KeyMenu}},
    {SDLK_APPLICATION, {KeyUseDevice, KeyMenu}},
    {SDLK_F11, {KeyUseFullScreen, 0}},
    {SDLK_F12, {KeyUseDevice, KeyScreenshot}},
    {SDLK_a, {KeyUseDevice, KeyAutoRead}},
    {SDLK_o, {KeyUseDevice, KeySettings}},
    {SDLK_TAB, {KeyUseDevice, KeySkip}},
    {SDLK_LCTRL, {KeyUseDevice, KeySkipHold}},
    {SDLK_RCTRL, {KeyUseDevice, KeySkipHold}},
};

KeyUse KeyUseFor(int32_t keyCode)
{
    for (const KeyBinding& binding : keyBindings)
        if (binding.key == keyCode) return binding.use;
    return {};
}

bool KeyCodeFromName(const std::string& name, int32_t* keyCode)
{
    // SDL's own look-up ignores case; only its own spelling names a key here, so that a
    // test's key list reads the same as what SDL reports for the window.
    SDL_Keycode key = SDL_GetKeyFromName(name.c_str());
    if (key == SDLK_UNKNOWN || name != SDL_GetKeyName(key)) return false;
    *keyCode = key;
    return true;
}
