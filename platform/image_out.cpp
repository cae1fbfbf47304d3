// PLACEHOLDER until this file is built.
#include "platform/image_out.h"
bool WritePng(const std::string& path, const uint8_t* rgb, int width, int height) { return false; }
