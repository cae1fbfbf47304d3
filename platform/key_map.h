// The desktop keyboard: what each key does in the player. The SDL window and the headless
// driver's "key:NAME" both look keys up here, so a key does the same under either.
#pragma once

#include <cstdint>
#include <string>

enum KeyUseKind {
    KeyUseNothing,    // a key the player has no use for
    KeyUseDevice,     // sent to the window as the device key `deviceKey` (platform/window.h)
    KeyUseFullScreen, // the front end's own: full screen on and off
};

struct KeyUse {
    int kind = KeyUseNothing;
    int deviceKey = 0;
};

// What the key with SDL key code `keyCode` does.
KeyUse KeyUseFor(int32_t keyCode);

// The SDL key code of a key named exactly as SDL_GetKeyName names it ("Return",
// "Keypad Enter", "F11", "A"); false for any other spelling.
bool KeyCodeFromName(const std::string& name, int32_t* keyCode);
