// The two parts of a published page that come from the player's WebAssembly build: the
// core itself and the text data it draws with, prepared here with the native text service.
#pragma once

#include <string>
#include <vector>

// The core's bytes and the text data for these characters at these font heights in this
// code page. False with the reason when this build of tavolin holds no core.
bool MakeWebCore(const std::vector<char32_t>& characters, const std::vector<int>& heights,
                 const std::string& codePage, std::string* wasm, std::string* textData, std::string* error);
