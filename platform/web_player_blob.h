// The player's core built for the browser (tavolin.wasm), carried inside the program so
// that `tavolin publish` needs no other file.
#pragma once

#include <cstddef>
#include <cstdint>

// Its bytes, and their count in *size; null (and 0) when the program was built without
// the wasm32-wasi toolchain.
const uint8_t* WebPlayerWasm(size_t* size);
