// Pictures in and out: RGB frames as PNG files.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Writes width x height RGB pixels (3 bytes each, rows top first) as a PNG file, whole
// or not at all, replacing whatever had the name (a link too, never written through).
bool WritePng(const std::string& path, const uint8_t* rgb, int width, int height);
// The same pixels as the bytes of a PNG file; false (and empty) when they cannot be.
bool EncodePng(const uint8_t* rgb, int width, int height, std::vector<uint8_t>* png);
// The same pixels written sooner and somewhat larger (less compression): for the story
// explorer, which writes a file for every page of a story.
bool WritePngFast(const std::string& path, const uint8_t* rgb, int width, int height);
// The bytes WritePngFast would write, into *png (for a caller that writes the file its own way).
bool EncodePngFast(const uint8_t* rgb, int width, int height, std::vector<uint8_t>* png);
// The same with 4 bytes a pixel, the fourth its opacity (the installed icons).
bool WritePngRgba(const std::string& path, const uint8_t* rgba, int width, int height);
// Reads a PNG file of any colour type as RGB pixels (3 bytes each, rows top first);
// transparency is laid over black. False, *rgb empty, when the file cannot be read or when
// a side is longer than maxSide (told by the header, before any pixel is decoded).
bool ReadPng(const std::string& path, std::vector<uint8_t>* rgb, int* width, int* height, int maxSide = 4096);
