// The line reader and the graphic list grammar.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/files.h"
#include "scenario/text_scenario.h"
#include "scenario_folder.h"

// Writes bytes to a fresh file and calls ReadFileLine count times, collecting each result. line[0]
// is set to ? beforehand, so a call that wrote nothing would show up as ?.
static std::vector<std::u16string> ReadLines(const std::string& bytes, int count)
{
    ScenarioFolder folder;
    folder.Write("lines.txt", bytes);
    PlatformFile* file = FileOpenRead(folder.Utf8Path("lines.txt"));
    EXPECT_NE(file, nullptr);
    std::vector<std::u16string> lines;
    for (int i = 0; i < count; ++i) {
        char16_t line[256];
        line[0] = u'?';
        ReadFileLine(file, line);
        lines.push_back(line);
    }
    FileClose(file);
    return lines;
}

TEST(ReadFileLine, SkipsEmptyLinesAndEndsOnlyAtCr)
{
    InitEngineState();
    auto lines = ReadLines("\r\n\r\nfirst\r\n\r\nsecond\nstill\r\n\r\n\r\nlast", 5);
    // Empty CR LF lines are skipped and a bare LF stays inside the line. Once the file is spent,
    // each further call gives an empty string.
    std::vector<std::u16string> expected = {u"first", u"second\nstill", u"last", u"", u""};
    EXPECT_EQ(lines, expected);
}

TEST(ReadFileLine, KeepsTheFirst255BytesOfALongLine)
{
    InitEngineState();
    // The 300-byte line is cut to 255 units, and its other 45 bytes are dropped rather than
    // returned as the next line. The final 255-byte line, with no CR after it, is read whole.
    auto lines = ReadLines(std::string(300, 'a') + "\r\nnext\r\n" + std::string(255, 'b'), 3);
    EXPECT_EQ(lines[0], std::u16string(255, u'a'));
    EXPECT_EQ(lines[1], u"next");
    EXPECT_EQ(lines[2], std::u16string(255, u'b'));
}

TEST(ReadFileLine, ConvertsFromTheDeviceCodePage)
{
    InitEngineState();
    // 背景 and 表紙 in CP932; the second byte of 表 is 0x5C, the code of "\".
    auto lines = ReadLines("\x94\x77\x8c\x69\r\n\x95\x5c\x8e\x86.bmp\r\n", 2);
    EXPECT_EQ(lines[0], u"背景");
    EXPECT_EQ(lines[1], u"表紙.bmp");
}

// Sets every key index to 255 and every set entry to -1, the values TablesAtStart expects. Names,
// positions and flags stay as InitEngineState left them.
static void ResetTables()
{
    for (int i = 0; i < PictureSlots; ++i) es.pictureKeyIndex[i] = 255;
    for (auto& set : es.graphicSet)
        for (int& entry : set) entry = -1;
}

// True only if no picture slot has a name, a position, a flag or a key other than 255, and every
// set entry is still -1.
static bool TablesAtStart()
{
    for (int i = 0; i < PictureSlots; ++i)
        if (es.pictureName[i][0] || es.pictureX[i] || es.pictureY[i] || es.pictureTransparent[i] ||
            es.pictureKeyIndex[i] != 255)
            return false;
    for (auto& set : es.graphicSet)
        for (int entry : set)
            if (entry != -1) return false;
    return true;
}

TEST(GraphicList, PictureLines)
{
    // A fourth field sets the flag and the key: 300 gives key 44, which is 300 less 256, and an
    // empty fourth field leaves both as they were. Any non-digit ends a number, so 12x34y gives 12
    // and 34. 99999999999 gives 1215752191, which is 99999999999 less 23 times 2^32.
    struct Case {
        std::vector<std::u16string> lines;
        int index;
        std::u16string name;
        int x, y, transparent, key;
    } cases[] = {
        {{u"#03 bg.bmp,0,16"}, 3, u"bg.bmp", 0, 16, 0, 255},
        {{u"#03 bg.bmp,0,16,0"}, 3, u"bg.bmp", 0, 16, 1, 0},
        {{u"#03 bg.bmp,0,16,"}, 3, u"bg.bmp", 0, 16, 0, 255},
        {{u"#03 bg.bmp,0,16,300"}, 3, u"bg.bmp", 0, 16, 1, 44},
        {{u"#12 a b.bmp,5,6"}, 12, u"a b.bmp", 5, 6, 0, 255},
        {{u"#99 ,1,2"}, 99, u"", 1, 2, 0, 255},
        {{u"#00 a.bmp,12x34y"}, 0, u"a.bmp", 12, 34, 0, 255},
        {{u"#00 a.bmp,1,"}, 0, u"a.bmp", 1, 0, 0, 255},
        {{u"#03,a.bmp,1,2"}, 3, u"a.bmp", 1, 2, 0, 255},
        {{u"#01 a,99999999999,5"}, 1, u"a", 1215752191, 5, 0, 255},
        // A later line replaces name and position and never clears the flag.
        {{u"#03 a.bmp,1,2,7", u"#03 b.bmp,3,4"}, 3, u"b.bmp", 3, 4, 1, 7},
        {{u"#03 a.bmp,1,2,7", u"#03 b.bmp,3,4,"}, 3, u"b.bmp", 3, 4, 1, 0},
        {{u"#03 a.bmp,1,2,7", u"#03 b.bmp,3,4,9"}, 3, u"b.bmp", 3, 4, 1, 9},
        {{u"#05 " + std::u16string(259, u'n') + u",1,2"}, 5, std::u16string(259, u'n'), 1, 2, 0, 255},
    };
    // Each case starts from fresh tables, so only its own lines are seen.
    for (const Case& c : cases) {
        InitEngineState();
        ResetTables();
        for (const auto& line : c.lines) ApplyGraphicListLine(line.c_str());
        std::string label = Utf8(c.lines.back().c_str());
        EXPECT_EQ(std::u16string(es.pictureName[c.index]), c.name) << label;
        EXPECT_EQ(es.pictureX[c.index], c.x) << label;
        EXPECT_EQ(es.pictureY[c.index], c.y) << label;
        EXPECT_EQ(es.pictureTransparent[c.index], c.transparent) << label;
        EXPECT_EQ(es.pictureKeyIndex[c.index], c.key) << label;
    }
}

TEST(GraphicList, SetLines)
{
    // A set holds at most four entries, and a fifth number is ignored. A non-digit, or a second
    // space, ends the list. A missing or non-numeric first entry becomes 0, and 150 ends the list
    // after the entries before it. A number too large gives -1, yet the next one is still read. A
    // later line replaces only the entries it gives.
    struct Case {
        std::vector<std::u16string> lines;
        int index;
        int entries[4];
    } cases[] = {
        {{u"%05 1 2 3 4"}, 5, {1, 2, 3, 4}},
        {{u"%05 1 2 3 4 5"}, 5, {1, 2, 3, 4}},
        {{u"%05 1,2"}, 5, {1, 2, -1, -1}},
        {{u"%05 1  2"}, 5, {1, -1, -1, -1}},
        {{u"%05 "}, 5, {0, -1, -1, -1}},
        {{u"%05"}, 5, {0, -1, -1, -1}},
        {{u"%05 x 3"}, 5, {0, -1, -1, -1}},
        {{u"%05 1 150"}, 5, {1, -1, -1, -1}},
        {{u"%05 007 99"}, 5, {7, 99, -1, -1}},
        {{u"%05 99999999999999999999 3"}, 5, {-1, 3, -1, -1}},
        {{u"%99 42"}, 99, {42, -1, -1, -1}},
        {{u"%05 1 2 3 4", u"%05 9"}, 5, {9, 2, 3, 4}},
    };
    for (const Case& c : cases) {
        InitEngineState();
        ResetTables();
        for (const auto& line : c.lines) ApplyGraphicListLine(line.c_str());
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(es.graphicSet[c.index][k], c.entries[k]) << Utf8(c.lines.back().c_str()) << " entry " << k;
    }
}

TEST(GraphicList, MalformedAndOtherLinesChangeNothing)
{
    // Its name is 260 units long, one more than the 259 that PictureLines accepts.
    std::u16string longName = u"#03 " + std::u16string(260, u'n') + u",1,2";
    // None of these changes the tables: a one-digit or non-digit index, a space after #, a name
    // without both numbers, a leading space, a comment, the * marker or an empty line.
    const char16_t* lines[] = {
        u"#3 a.bmp,1,2", u"#ab a.bmp,1,2", u"# 3 a.bmp,1,2", u"#03 a.bmp", u"#03 a.bmp,5", u"#03", u"#", u"#03 a,",
        u"%5 1 2", u"%a5 1", u"%", u"%0", u"// title picture", u"*", u"", u" #03 a.bmp,1,2", longName.c_str(),
    };
    for (const char16_t* line : lines) {
        InitEngineState();
        ResetTables();
        ApplyGraphicListLine(line);
        EXPECT_TRUE(TablesAtStart()) << Utf8(line);
    }
}
