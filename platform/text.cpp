// PLACEHOLDER until this file is built.
#include "platform/text.h"
void SetTextFontFile(const std::string& path) {}
int TextDraw(DrawingContext* dc, const char16_t* text, int left, int top, int right, int bottom, int flags) { return 0; }
void UseFixedMetricsText(bool on) {}
