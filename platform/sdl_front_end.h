// The SDL2 window's side of the window services (only platform/ includes this).
#pragma once

#include <string>

void SdlShowMessageBox(const std::string& text, const std::string& caption);
void SdlStartTimer(int id, int periodMs);
void SdlStopTimer(int id);
