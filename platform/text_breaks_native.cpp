// Line breaks on the desktop: libunibreak, unless text data stands in for it.
#include <linebreak.h>

#include "platform/text_data.h"
#include "platform/text_font.h"

void TextLineBreaks(const char32_t* text, int n, char* breaks)
{
    if (TextDataInUse()) {
        TextDataLineBreaks(text, n, breaks);
        return;
    }
    if (!textService.lineBreakReady) {
        init_linebreak();
        textService.lineBreakReady = true;
    }
    set_linebreaks_utf32(reinterpret_cast<const utf32_t*>(text), n, nullptr, breaks);
}
