// The browser's table of key names gives what SDL gives for the same names, so a key the
// page sends by name does what it does in the desktop's window.
#include <gtest/gtest.h>

#include <SDL.h>

#include "platform/key_map.h"
#include "platform/key_names.h"
#include "platform/window.h"

namespace {

// Each table entry must turn into the same code through SDL_GetKeyFromName and through the
// desktop's KeyCodeFromName, and SDL_GetKeyName must spell that code back exactly; the bound list
// checks the named key constants against SDL apart from the table.
TEST(KeyNames, TheTableIsSdlsSpellingAndCodes)
{
    int count = 0;
    const KeyName* table = KeyNameTable(&count);
    // The count only has to exceed 60, so adding names to the table keeps this passing.
    ASSERT_GT(count, 60);
    // The codes the key table binds by name, beside the table's own.
    const KeyName bound[] = {{"Tab", SdlKeyTab}, {"F10", SdlKeyF10}, {"Application", SdlKeyApplication},
                             {"Menu", SdlKeyMenu}, {"Left Ctrl", SdlKeyLeftCtrl}, {"Right Ctrl", SdlKeyRightCtrl},
                             {"Up", SdlKeyUp}, {"Keypad Enter", SdlKeyKeypadEnter}, {"F12", SdlKeyF12},
                             {"S", SdlKeyS}, {"L", SdlKeyL}, {"O", SdlKeyO}, {"Delete", SdlKeyDelete}, {"1", SdlKey1}};
    for (const KeyName& key : bound) EXPECT_EQ(SDL_GetKeyFromName(key.name), key.code) << key.name;
    for (int i = 0; i < count; ++i) {
        SCOPED_TRACE(table[i].name);
        EXPECT_EQ(SDL_GetKeyFromName(table[i].name), table[i].code);
        EXPECT_STREQ(SDL_GetKeyName(table[i].code), table[i].name);
        int32_t code = 0;
        ASSERT_TRUE(KeyCodeFromName(table[i].name, &code)) << "the desktop knows it too";
        EXPECT_EQ(code, table[i].code);
    }
}

TEST(KeyNames, BoundKeysAndRefusedSpellings)
{
    struct Case {
        const char* name;
        bool known;
        int kind;
        int deviceKey;
    } cases[] = {
        {"Down", true, KeyUseDevice, KeyDown}, {"Return", true, KeyUseDevice, KeyReturn},
        {"Keypad Enter", true, KeyUseDevice, KeyReturn}, {"A", true, KeyUseDevice, KeyAutoRead},
        {"F11", true, KeyUseFullScreen, 0}, {"F12", true, KeyUseDevice, KeyScreenshot},
        {"S", true, KeyUseDevice, KeySaveSlots}, {"3", true, KeyUseDevice, KeySlot1 + 2},
        {"Delete", true, KeyUseDevice, KeyDelete}, {"O", true, KeyUseDevice, KeySettings}, {"Q", true, KeyUseNothing, 0}, {"down", false, 0, 0}, {"a", false, 0, 0}, {"Enter", false, 0, 0},
    };
    // KeyCodeFromTable takes only SDL's exact spelling: "Down" is known but "down", "a" and
    // "Enter" are refused, while "Keypad Enter" leads to the same KeyReturn as "Return".
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int32_t code = 0;
        ASSERT_EQ(KeyCodeFromTable(c.name, &code), c.known);
        // A refused name has no code, so its kind and deviceKey are never checked.
        if (!c.known) continue;
        // "Q" is known but bound to nothing, and "3" lands two slots past KeySlot1.
        KeyUse use = KeyUseFor(code);
        EXPECT_EQ(use.kind, c.kind);
        EXPECT_EQ(use.deviceKey, c.deviceKey);
    }
}

} // namespace
