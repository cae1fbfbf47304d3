// The script reader: line ends, forced breaks, the end of the bytes and over-long lines.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "state/engine_state.h"
#include "engine/script_reader.h"
#include "tests/test_support.h"


TEST(ScriptReader, OneLine)
{
    struct Case {
        std::string bytes;
        int start;
        std::u16string line;
        int next;
    } cases[] = {
        {"\r\nX", 0, u"", 2},                          // only CR LF: empty line
        {"abc\\ndef\r\nX", 0, u"abc\ndef", 10},         // backslash-n is a forced break
        {"ab\\\r\nX", 0, u"ab\\", 5},                  // backslash before CR LF stays
        {"a\\x\r\n", 0, u"a\\x", 5},                   // backslash before anything else stays
        {"a\nb\rc\r\nd", 0, u"a\nb\rc", 7},            // lone LF and lone CR are line content
        {"x\r\nlast", 3, u"last", 7},                  // the end of the bytes ends the last line
        {"ab\r", 0, u"ab\r", 3},                       // a CR as the very last byte
        {"a\\", 0, u"a\\", 2},                         // a backslash as the very last byte
        {"ab\\\\n\r\n", 0, u"ab\\\n", 7},              // the first backslash pairs with nothing
        {std::string("ab\0cd\r\nX", 8), 0, u"ab", 7},  // a zero byte ends the text, not the scan
        {"ab", 2, u"", 2},                             // at the end: empty, position stays
        {"abc\r\n", 100, u"", 5},                      // a position past the end reads nothing
        {"\x82\xa0\r\n", 0, u"\u3042", 4},             // a double-byte character
        {"\x95\x5c\r\n", 0, u"\u8868", 4},             // trail byte 0x5C not followed by n
    };
    for (const Case& c : cases) {
        InitEngineState();
        SetTestScript(c.bytes);
        es.scriptPos = c.start;
        char16_t out[ScriptLineUnits];
        int written = ReadScriptLine(out);
        EXPECT_EQ(std::u16string(out), c.line) << c.bytes;
        EXPECT_EQ(written, static_cast<int>(c.line.size()) + 1) << c.bytes;
        EXPECT_EQ(es.scriptPos, c.next) << c.bytes;
    }
}

TEST(ScriptReader, ConsecutiveLinesLandOnLineStarts)
{
    InitEngineState();
    SetTestScript("one\r\n\r\nthree\\nmore\r\n%w");
    char16_t out[ScriptLineUnits];
    const std::u16string lines[] = {u"one", u"", u"three\nmore", u"%w"};
    const int starts[] = {5, 7, 20, 22};
    for (int i = 0; i < 4; ++i) {
        ReadScriptLine(out);
        EXPECT_EQ(std::u16string(out), lines[i]);
        EXPECT_EQ(es.scriptPos, starts[i]);
    }
    EXPECT_EQ(es.scriptPos, es.scriptLength);
}

TEST(ScriptReader, OverLongLineKeeps999BytesAndSkipsToItsEnd)
{
    InitEngineState();
    std::string longLine(998, 'a');
    longLine += "\\n";           // the 999th byte kept is the forced break
    longLine += std::string(600, 'b');
    SetTestScript(longLine + "\r\nnext\r\n");
    char16_t out[ScriptLineUnits];
    int written = ReadScriptLine(out);
    EXPECT_EQ(written, 1000);
    std::u16string expected(998, u'a');
    expected += u'\n';
    EXPECT_EQ(std::u16string(out), expected);
    EXPECT_EQ(es.scriptPos, static_cast<int>(longLine.size()) + 2);
    ReadScriptLine(out);
    EXPECT_EQ(std::u16string(out), u"next");
}

TEST(ScriptReader, OverLongLastLineWithoutEnd)
{
    InitEngineState();
    SetTestScript(std::string(5000, 'z'));
    char16_t out[ScriptLineUnits];
    ReadScriptLine(out);
    EXPECT_EQ(std::u16string(out), std::u16string(999, u'z'));
    EXPECT_EQ(es.scriptPos, 5000);
}
