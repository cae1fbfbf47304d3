// The table of key names the browser's build knows (see key_names.h).
#include "platform/key_names.h"

#include <vector>

// SDL_SCANCODE_TO_KEYCODE: a key with no character is its scan code with bit 30 set.
static constexpr int32_t FromScanCode(int scanCode) { return scanCode | 0x40000000; }

// The table is built once, by KeyNameTable. Letters, digits and function keys are appended in
// loops after the named keys.
static std::vector<KeyName> BuildTable()
{
    std::vector<KeyName> table = {
        {"Return", SdlKeyReturn}, {"Escape", SdlKeyEscape}, {"Backspace", '\b'}, {"Tab", '\t'},
        {"Space", SdlKeySpace}, {"Delete", 0x7F}, {"CapsLock", FromScanCode(57)},
        {"PrintScreen", FromScanCode(70)}, {"ScrollLock", FromScanCode(71)}, {"Pause", FromScanCode(72)},
        {"Insert", FromScanCode(73)}, {"Home", FromScanCode(74)}, {"PageUp", FromScanCode(75)},
        {"End", FromScanCode(77)}, {"PageDown", FromScanCode(78)}, {"Right", SdlKeyRight},
        {"Left", SdlKeyLeft}, {"Down", SdlKeyDown}, {"Up", SdlKeyUp}, {"Keypad Enter", SdlKeyKeypadEnter},
        {"Menu", FromScanCode(118)}, {"Left Ctrl", FromScanCode(224)}, {"Left Shift", FromScanCode(225)},
        {"Left Alt", FromScanCode(226)}, {"Right Ctrl", FromScanCode(228)}, {"Right Shift", FromScanCode(229)},
        {"Right Alt", FromScanCode(230)},
    };
    // SDL names a letter's key by its capital and codes it by its small letter.
    static const char* const letters[] = {"A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M",
                                          "N", "O", "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z"};
    // "A" gets code 97, the small 'a', matching SDL's keycode for that key.
    for (int i = 0; i < 26; ++i) table.push_back({letters[i], 'a' + i});
    static const char* const digits[] = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"};
    // A digit's key code is its own character: "7" gives '7'.
    for (int i = 0; i < 10; ++i) table.push_back({digits[i], '0' + i});
    static const char* const functions[] = {"F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10",
                                            "F11", "F12", "F13", "F14", "F15", "F16", "F17", "F18", "F19",
                                            "F20", "F21", "F22", "F23", "F24"};
    // F1 to F12 take scan codes 58 to 69 with bit 30 set. F10 is 67, 0x43, which gives 0x40000043,
    // equal to SdlKeyF10.
    for (int i = 0; i < 12; ++i) table.push_back({functions[i], FromScanCode(58 + i)});
    // F13 to F24 take scan codes 104 to 115, so they do not continue F12's run: F13 is 104, not
    // 70.
    for (int i = 12; i < 24; ++i) table.push_back({functions[i], FromScanCode(104 + i - 12)});
    return table;
}

const KeyName* KeyNameTable(int* count)
{
    // The table is a function-local static, built on the first call. The pointer returned stays
    // valid for the rest of the run.
    static const std::vector<KeyName> table = BuildTable();
    *count = static_cast<int>(table.size());
    return table.data();
}

bool KeyCodeFromTable(const std::string& name, int32_t* keyCode)
{
    int count = 0;
    const KeyName* table = KeyNameTable(&count);
    // The search is linear with an exact, case-sensitive comparison, so "Return" gives '\r' while
    // "return" returns false.
    for (int i = 0; i < count; ++i)
        if (name == table[i].name) {
            *keyCode = table[i].code;
            return true;
        }
    return false;
}
