// The frame as RGB pixels, for PNG files and the windows that show it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// baseBmp at its physical size as RGB (rows top first); levels in the grey palette.
void BaseBmpToRgb(std::vector<uint8_t>* rgb);
bool WriteBaseBmpPng(const std::string& path);
