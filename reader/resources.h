// The program's own resources: the LookBack button's image and label, and the icon.
#pragma once

#include <cstdint>
#include <vector>

constexpr int LookBackLabelString = 1;
constexpr int ImageSize = 16;

// String resource by identifier; an empty string for an unknown one.
const char16_t* LoadStringResource(int id);

// Bitmap 127: 16 x 16 RGB pixels (rows top first).
void LoadLookBackBitmap(uint8_t rgb[ImageSize * ImageSize * 3]);

// Icon 106 at size x size pixels (16 or a whole multiple of it), RGBA rows top first;
// alpha 0 where the icon is transparent.
void LoadAppIcon(int size, std::vector<uint8_t>* rgba);
