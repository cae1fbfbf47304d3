// PLACEHOLDER until this file is built.
#include "render/snapshot.h"
void BaseBmpToRgb(std::vector<uint8_t>* rgb) {}
bool WriteBaseBmpPng(const std::string& path) { return false; }
