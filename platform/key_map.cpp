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
    // The File menu, as a desktop's menu bar opens (a PC keyboard's Menu key is SDL's Application).
    {SdlKeyF10, {KeyUseDevice, KeyMenu}},
    {SdlKeyMenu, {KeyUseDevice, KeyMenu}},
    {SdlKeyApplication, {KeyUseDevice, KeyMenu}},
    {SdlKeyF11, {KeyUseFullScreen, 0}},
    {SdlKeyF12, {KeyUseDevice, KeyScreenshot}},
    {SdlKeyA, {KeyUseDevice, KeyAutoRead}},
    {SdlKeyO, {KeyUseDevice, KeySettings}},
    {SdlKeyTab, {KeyUseDevice, KeySkip}},
    {SdlKeyLeftCtrl, {KeyUseDevice, KeySkipHold}},
    {SdlKeyRightCtrl, {KeyUseDevice, KeySkipHold}},
    // The save slots' screens, and their keys while one is open.
    {SdlKeyS, {KeyUseDevice, KeySaveSlots}},
    {SdlKeyL, {KeyUseDevice, KeyLoadSlots}},
    {SdlKeyDelete, {KeyUseDevice, KeyDelete}},
    {SdlKey1, {KeyUseDevice, KeySlot1}},
    {SdlKey1 + 1, {KeyUseDevice, KeySlot1 + 1}},
    {SdlKey1 + 2, {KeyUseDevice, KeySlot1 + 2}},
    {SdlKey1 + 3, {KeyUseDevice, KeySlot1 + 3}},
    {SdlKey1 + 4, {KeyUseDevice, KeySlot1 + 4}},
    {SdlKey1 + 5, {KeyUseDevice, KeySlot1 + 5}},
    {SdlKey1 + 6, {KeyUseDevice, KeySlot1 + 6}},
    {SdlKey1 + 7, {KeyUseDevice, KeySlot1 + 7}},
};

KeyUse KeyUseFor(int32_t keyCode)
{
    for (const KeyBinding& binding : keyBindings)
        if (binding.key == keyCode) return binding.use;
    return {};
}
