// SDL's key codes and names of the keys a page can send, written out: the browser's build
// has no SDL, and its keys must mean what the desktop's do.
#pragma once

#include <cstdint>
#include <string>

// SDL's key codes (SDL_keycode.h) of the keys the key table binds.
enum SdlKeyCode : int32_t {
    SdlKeyTab = '\t',
    SdlKeyReturn = '\r',
    SdlKeyEscape = 27,
    SdlKeySpace = ' ',
    SdlKeyA = 'a',
    SdlKeyL = 'l',
    SdlKeyO = 'o',
    SdlKeyS = 's',
    SdlKey1 = '1', // '2' to '8' follow
    SdlKeyDelete = 127,
    SdlKeyF10 = 0x40000043,
    SdlKeyF11 = 0x40000044,
    SdlKeyF12 = 0x40000045,
    SdlKeyRight = 0x4000004F,
    SdlKeyLeft = 0x40000050,
    SdlKeyDown = 0x40000051,
    SdlKeyUp = 0x40000052,
    SdlKeyKeypadEnter = 0x40000058,
    SdlKeyApplication = 0x40000065,
    SdlKeyMenu = 0x40000076,
    SdlKeyLeftCtrl = 0x400000E0,
    SdlKeyRightCtrl = 0x400000E4,
};

// The key code of a key named exactly as SDL names it, from a table of the keys a
// browser page sends (letters, digits, function, cursor and editing keys); false for any
// other name. The desktop asks SDL itself (KeyCodeFromName), which knows every key.
bool KeyCodeFromTable(const std::string& name, int32_t* keyCode);

// The table's names, for tests that hold it against SDL's.
struct KeyName {
    const char* name;
    int32_t code;
};
const KeyName* KeyNameTable(int* count);
