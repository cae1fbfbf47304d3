// The text service's font and line breaks in the browser: all from the text data the
// page brings (platform/text_data.h); without it text is drawn as boxes.
#include "platform/text.h"
#include "platform/text_data.h"
#include "platform/text_font.h"

TextService textService;

void SetFontFilePath(const std::string& path) { textService.fontFile = path; }

void ResetTextService()
{
    StopUsingTextData();
    textService = TextService{};
}

bool TextFontReady(int height, int* baseline) { return TextDataInUse() && TextDataFontReady(height, baseline); }

const TextGlyph& TextFontGlyph(int height, char32_t c) { return TextDataGlyph(height, c); }

void TextLineBreaks(const char32_t* text, int n, char* breaks) { TextDataLineBreaks(text, n, breaks); }
