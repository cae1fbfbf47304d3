// UTF-8 by hand (see utf8.h).
#include "platform/utf8.h"

// The character of the UTF-8 sequence at bytes[i] and its length; 0 when it is not one
// (overlong, a surrogate, past U+10FFFF, cut short), as iconv refuses it.
static int DecodeUtf8(const unsigned char* s, int length, int i, char32_t* c)
{
    unsigned char b = s[i];
    // The lead byte gives the length: 0xxxxxxx 1, 110xxxxx 2, 1110xxxx 3, 11110xxx 4; a
    // continuation byte 10xxxxxx or a byte from 0xF8 up gives 0.
    int n = b < 0x80 ? 1 : (b & 0xE0) == 0xC0 ? 2 : (b & 0xF0) == 0xE0 ? 3 : (b & 0xF8) == 0xF0 ? 4 : 0;
    if (n == 0 || i + n > length) return 0;
    // Masks off the length marker: for n = 2, 0x7F >> 2 is 0x1F, keeping the five payload bits.
    char32_t v = n == 1 ? b : b & (0x7F >> n);
    for (int k = 1; k < n; ++k) {
        if ((s[i + k] & 0xC0) != 0x80) return 0;
        v = v << 6 | (s[i + k] & 0x3F);
    }
    // The least value each length may carry rejects overlong forms: C0 80 decodes to 0, below
    // 0x80, and is refused.
    static const char32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
    if (v < least[n] || v > 0x10FFFF || (v >= 0xD800 && v <= 0xDFFF)) return 0;
    *c = v;
    return n;
}

bool LooksLikeUtf8Plain(const char* bytes, int length)
{
    const unsigned char* s = reinterpret_cast<const unsigned char*>(bytes);
    bool wide = false;
    for (int i = 0; i < length;) {
        char32_t c;
        int n = DecodeUtf8(s, length, i, &c);
        if (!n) return false;
        wide = wide || n > 1;
        i += n;
    }
    // Plain ASCII, the empty text included, is false: only a text with at least one multi-byte
    // character looks like UTF-8.
    return wide;
}

char32_t TakeUtf16CodePoint(const char16_t** p)
{
    const char16_t* at = *p;
    char32_t c = *at++;
    // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. A high surrogate last in the text
    // meets the terminating 0, which fails the test, so it becomes U+FFFD.
    if (c >= 0xD800 && c <= 0xDBFF && *at >= 0xDC00 && *at <= 0xDFFF) c = 0x10000 + ((c - 0xD800) << 10) + (*at++ - 0xDC00);
    else if (c >= 0xD800 && c <= 0xDFFF) c = 0xFFFD;
    *p = at;
    return c;
}

std::string Utf16ToUtf8Plain(const char16_t* text)
{
    std::string out;
    for (const char16_t* p = text; *p;) {
        char32_t c = TakeUtf16CodePoint(&p);
        if (c < 0x80) out += static_cast<char>(c);
        else if (c < 0x800) {
            out += static_cast<char>(0xC0 | c >> 6);
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | c >> 12);
            out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | c >> 18);
            out += static_cast<char>(0x80 | (c >> 12 & 0x3F));
            out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

std::u16string Utf8ToUtf16Plain(const std::string& text)
{
    const unsigned char* s = reinterpret_cast<const unsigned char*>(text.data());
    int length = static_cast<int>(text.size());
    std::u16string out;
    for (int i = 0; i < length;) {
        // DecodeUtf8 leaves c untouched on failure, so a bad byte comes out as U+FFFD.
        char32_t c = 0xFFFD;
        int n = DecodeUtf8(s, length, i, &c);
        if (c >= 0x10000) {
            // U+1F600 splits into 0xD800 + 0x3D and 0xDC00 + 0x200, that is D83D DE00.
            out += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
            out += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else out += static_cast<char16_t>(c);
        i += n ? n : 1; // a byte that is no character is skipped alone
    }
    return out;
}
