// One table from desktop keys to the player's keys; a new binding is one more row.
#include "platform/key_map.h"

#include "platform/key_names.h"
#include "platform/window.h"

struct KeyBinding {
    int32_t key;
    KeyUse use;
};

static const KeyBinding keyBindings[] = {
    {SdlKeyUp, {KeyUseDevice, KeyUp}},
    {SdlKeyDown, {KeyUseDevice, KeyDown}},
    {SdlKeyLeft, {KeyUseDevice, KeyLeft}},
    {SdlKeyRight, {KeyUseDevice, KeyRight}},
    {SdlKeySpace, {KeyUseDevice, KeySpace}},
    {SdlKeyEscape, {KeyUseDevice, KeyEscape}},
    // A desktop's Enter reads on; the handheld's action button has no key of its own.
    {SdlKeyReturn, {KeyUseDevice, KeyReturn}},
    {SdlKeyKeypadEnter, {KeyUseDevice, KeyReturn}},
    {SdlKeyF11, {KeyUseFullScreen, 0}},
    {SdlKeyF12, {KeyUseDevice, KeyScreenshot}},
    {SdlKeyA, {KeyUseDevice, KeyAutoRead}},
};

KeyUse KeyUseFor(int32_t keyCode)
{
    for (const KeyBinding& binding : keyBindings)
        if (binding.key == keyCode) return binding.use;
    return {};
}
