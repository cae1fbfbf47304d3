// Escaping for terminal lines: valid UTF-8 passes through, controls never do.
#include "tools/printable_text.h"

#include <cctype>
#include <cstdio>
#include <cstring>

// The length of the UTF-8 sequence at text[i], or 0 when none starts there.
static size_t Utf8Length(const std::string& text, size_t i)
{
    // The lead byte sets the length: below 0x80 one byte, 0xC2 to 0xDF two (0xC0 and 0xC1 could
    // only start overlong forms), 0xE0 to 0xEF three, 0xF0 to 0xF4 four; any other lead byte, or a
    // sequence running past the end, gives 0.
    unsigned char c = static_cast<unsigned char>(text[i]);
    size_t length = c < 0x80 ? 1 : c >= 0xC2 && c < 0xE0 ? 2 : c >= 0xE0 && c < 0xF0 ? 3 : c >= 0xF0 && c < 0xF5 ? 4 : 0;
    if (length == 0 || i + length > text.size()) return 0;
    for (size_t k = 1; k < length; ++k)
        if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return 0;
    unsigned char next = length > 1 ? static_cast<unsigned char>(text[i + 1]) : 0;
    // Only the second byte can show these cases. For example, F4 90 80 80 would decode to U+110000
    // and E0 80 80 would be an overlong NUL, so both give 0.
    if ((c == 0xE0 && next < 0xA0) || (c == 0xF0 && next < 0x90) || (c == 0xF4 && next >= 0x90)) return 0; // overlong, past U+10FFFF
    if (c == 0xED && next >= 0xA0) return 0;                                                                 // surrogates
    return length;
}

static bool IsControl(const std::string& text, size_t i, size_t length)
{
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (length == 1) return c < 0x20 || c == 0x7F;
    // Of multi-byte sequences only the C1 controls count, and they all encode as C2 80 to C2 9F.
    return length == 2 && c == 0xC2 && static_cast<unsigned char>(text[i + 1]) < 0xA0; // U+0080..U+009F
}

std::string PrintableText(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        size_t length = Utf8Length(text, i);
        if (length > 0 && !IsControl(text, i, length)) {
            out.append(text, i, length);
            i += length;
            continue;
        }
        // A valid control is escaped byte by byte, so U+0085 becomes \xC2\x85. A byte that starts
        // no valid sequence is escaped alone and the scan resumes at the next byte, so one bad
        // lead byte never hides the valid text after it.
        for (size_t k = 0; k < (length ? length : 1); ++k) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\x%02X", static_cast<unsigned char>(text[i + k]));
            out += escape;
        }
        i += length ? length : 1;
    }
    return out;
}

std::string ShellWord(const std::string& word)
{
    bool plain = !word.empty();
    for (unsigned char c : word)
        plain = plain && (isalnum(c) || c >= 0x80 || (c && std::strchr("%+,-./:=@_", c)));
    if (plain) return word;
    std::string quoted = "'";
    // Each ' becomes '\'' (close the quote, an escaped quote, reopen), so it's becomes 'it'\''s'.
    for (char c : word) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}
