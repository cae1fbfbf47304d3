// Line breaks on the desktop: libunibreak's classes through the same rules the browser's
// core applies (libunibreak's own breaker stops the program on regional indicators).
#include <vector>

#include "platform/line_break.h"
#include "platform/text_data.h"
#include "platform/text_font.h"

void TextLineBreaks(const char32_t* text, int n, char* breaks)
{
    if (TextDataInUse()) {
        TextDataLineBreaks(text, n, breaks);
        return;
    }
    std::vector<BreakClass> classes(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) classes[i] = NativeBreakClass(text[i]);
    ComputeLineBreaks(classes.data(), n, breaks);
}
