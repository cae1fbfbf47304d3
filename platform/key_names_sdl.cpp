// Key names as the desktop's SDL spells them.
#include "platform/key_map.h"

#include <SDL_keyboard.h>

bool KeyCodeFromName(const std::string& name, int32_t* keyCode)
{
    // SDL's own look-up ignores case; only its own spelling names a key here, so that a
    // test's key list reads the same as what SDL reports for the window.
    SDL_Keycode key = SDL_GetKeyFromName(name.c_str());
    if (key == SDLK_UNKNOWN || name != SDL_GetKeyName(key)) return false;
    *keyCode = key;
    return true;
}
