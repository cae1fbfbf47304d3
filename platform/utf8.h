// UTF-8 conversions without iconv, for the browser's build; each gives what the desktop's
// iconv-based one of platform/codepage.h gives (tests hold them equal).
#pragma once

#include <string>

bool LooksLikeUtf8Plain(const char* bytes, int length);
std::string Utf16ToUtf8Plain(const char16_t* text);
// The code point at *p, *p stepped past it; a surrogate without its pair is U+FFFD.
char32_t TakeUtf16CodePoint(const char16_t** p);
std::u16string Utf8ToUtf16Plain(const std::string& text);
