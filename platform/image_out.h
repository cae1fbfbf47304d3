// Pictures out: RGB frames written as PNG files.
#pragma once

#include <cstdint>
#include <string>

// Writes width x height RGB pixels (3 bytes each, rows top first) as a PNG file.
bool WritePng(const std::string& path, const uint8_t* rgb, int width, int height);
