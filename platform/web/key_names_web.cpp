// Key names in the browser: the table of platform/key_names.h stands in for SDL's.
#include "platform/key_map.h"
#include "platform/key_names.h"

bool KeyCodeFromName(const std::string& name, int32_t* keyCode) { return KeyCodeFromTable(name, keyCode); }
