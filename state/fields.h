// Fixed-position field arithmetic shared by the script commands, the config file and
// the save file: digits count as their character code minus '0', with no check.
#pragma once

#include <cstdint>

// '0'-'9', 'A'-'F' and 'a'-'f' give the digit's value times 17 (0..255); anything else 0.
inline int HexDigitLevel(char16_t c)
{
    if (c >= u'0' && c <= u'9') return (c - u'0') * 17;
    if (c >= u'A' && c <= u'F') return (c - u'A' + 10) * 17;
    if (c >= u'a' && c <= u'f') return (c - u'a' + 10) * 17;
    return 0;
}

// A digit's value: its character code minus 48, unchecked.
inline int DigitValue(char16_t c) { return static_cast<int>(c) - 48; }

// A field inside a line of known length: a position at or past the end reads as the
// terminator, so malformed short lines never read outside their buffer.
inline char16_t FieldUnit(const char16_t* line, int length, int pos)
{
    return (pos >= 0 && pos < length) ? line[pos] : u'\0';
}

inline int FieldDigit(const char16_t* line, int length, int pos)
{
    return DigitValue(FieldUnit(line, length, pos));
}

// A number of `digits` digit characters starting at pos, each unchecked. Characters far
// from digits make values that do not fit: the arithmetic wraps (as 32-bit two's
// complement) instead of overflowing, and the readers range-check what they get.
inline int FieldNumber(const char16_t* line, int length, int pos, int digits)
{
    uint32_t value = 0;
    for (int i = 0; i < digits; ++i)
        value = value * 10u + static_cast<uint32_t>(FieldDigit(line, length, pos + i));
    return static_cast<int>(value);
}

// A jump label: the three units from pos (the terminator past the line's end), terminated.
inline void CopyLabel(char16_t* dest, const char16_t* line, int length, int pos)
{
    for (int i = 0; i < 3; ++i) dest[i] = FieldUnit(line, length, pos + i);
    dest[3] = 0;
}
