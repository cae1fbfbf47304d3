// The browser's UTF-8 conversions, written by hand, give what the desktop's iconv gives:
// a table of awkward inputs, every one- and two-byte input, and random bytes and units.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "platform/codepage.h"
#include "platform/utf8.h"

namespace {

// Builds the inputs in three layers: a fixed table of awkward strings, every one- and two-byte
// string, then 3000 random strings, about 68,800 in all.
std::vector<std::string> Utf8Inputs()
{
    // The last entry is built with an explicit length of 11 so its zero byte stays inside; a bare
    // literal would end there.
    std::vector<std::string> inputs = {
        "", "plain", "caf\xC3\xA9", "\xE6\xB5\xB7\xE8\xBE\xBA", "\xF0\x9F\x98\x80 four bytes",
        "\xC0\xAF overlong", "\xE0\x80\xAF overlong", "\xED\xA0\x80 surrogate", "\xF4\x90\x80\x80 past the end",
        "\xF8\x88\x80\x80\x80 five bytes", "cut \xE6\xB5", "\x80 lone trail", "\xC3 \xA9", "\xFE\xFF",
        std::string("zero\0inside", 11)};
    // Each value of a adds one single-byte string and 256 two-byte strings, so the loop adds 256 ×
    // 257 = 65,792 inputs.
    for (int a = 0; a < 256; ++a) {
        inputs.push_back(std::string(1, static_cast<char>(a)));
        for (int b = 0; b < 256; ++b) inputs.push_back({static_cast<char>(a), static_cast<char>(b)});
    }
    // A fixed seed gives the same random strings on every run, so a failure repeats.
    std::mt19937 random(24);
    const char pieces[] = {'a', ' ', '\x80', '\xBF', '\xC2', '\xDF', '\xE0', '\xED', '\xEF', '\xF0', '\xF4', '\xFF'};
    for (int n = 0; n < 3000; ++n) {
        std::string s;
        // random() % 9 gives a length of 0 to 8; sizeof pieces is the element count because the
        // elements are char.
        for (int k = random() % 9; k > 0; --k) s += pieces[random() % sizeof pieces];
        inputs.push_back(s);
    }
    return inputs;
}

TEST(Utf8Plain, ReadsUtf8AsIconvDoes)
{
    for (const std::string& in : Utf8Inputs()) {
        // The trace names the input being checked when an assertion fails among the tens of
        // thousands.
        SCOPED_TRACE(testing::PrintToString(in));
        ASSERT_EQ(LooksLikeUtf8Plain(in.data(), static_cast<int>(in.size())),
                  LooksLikeUtf8(in.data(), static_cast<int>(in.size())));
        ASSERT_EQ(Utf8ToUtf16Plain(in), Utf8ToUtf16(in));
    }
}

TEST(Utf8Plain, WritesUtf8AsIconvDoes)
{
    std::vector<std::u16string> inputs = {u"", u"plain", u"\u6D77\u8FBA", u"\xD83D\xDE00", u"\xD83D lone high",
                                          u"lone low \xDE00", u"\xDE00\xD83D reversed", u"end \xD83D"};
    // u starts at 1 because both conversions are given c_str(), where a zero unit would end the
    // string at once.
    for (char32_t u = 1; u < 0x10000; ++u) inputs.push_back(std::u16string(1, static_cast<char16_t>(u)));
    std::mt19937 random(7);
    const char16_t units[] = {u'a', 0x7F, 0x80, 0x7FF, 0x800, 0xD800, 0xDBFF, 0xDC00, 0xDFFF, 0xFFFF};
    for (int n = 0; n < 3000; ++n) {
        std::u16string s;
        // Strings of 0 to 6 units, each unit picked independently from the table.
        for (int k = random() % 7; k > 0; --k) s += units[random() % (sizeof units / sizeof units[0])];
        inputs.push_back(s);
    }
    for (const std::u16string& in : inputs) {
        SCOPED_TRACE(testing::PrintToString(Utf16ToUtf8(in.c_str())));
        ASSERT_EQ(Utf16ToUtf8Plain(in.c_str()), Utf16ToUtf8(in.c_str()));
    }
}

} // namespace
