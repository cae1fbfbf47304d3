// PLACEHOLDER until this file is built.
#include "platform/sdl_front_end.h"
void SdlShowMessageBox(const std::string& text, const std::string& caption) {}
void SdlStartTimer(int id, int periodMs) {}
void SdlStopTimer(int id) {}
