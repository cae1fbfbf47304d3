// The published page's own files (web/page.html, web/wasi.js, web/player.js), built into
// the binary.
#pragma once

#include <string_view>

// The file's bytes by its name in web/ ("player.js"); empty for a name not built in.
std::string_view WebFile(const char* name);
