// Layout of the text service with fixed metrics: every character a cell of h x h/2,
// its ink a box one pixel inside the cell.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/codepage.h"
#include "platform/text.h"
#include "text_test_surfaces.h"

namespace {

class TextLayoutTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        InitEngineState();
        UseFixedMetricsText(true);
        MakeTextTestSurfaces(128, 96, 2);
    }

    int Draw(const std::string& utf8, int left, int top, int right, int bottom, int flags)
    {
        std::u16string text = Utf8ToUtf16(utf8);
        return TextDraw(&es.textDC, text.c_str(), left, top, right, bottom, flags);
    }

    // Which cells of each laid-out line hold ink: '#' ink, '.' none, trailing '.' cut.
    std::vector<std::string> InkCells(int left, int top, int lines, int cell)
    {
        std::vector<std::string> out;
        for (int k = 0; k < lines; ++k) {
            std::string row;
            for (int c = 0; left + c * (cell / 2) + 1 < es.surfaceWidth; ++c) {
                int x = left + c * (cell / 2) + 1, y = top + k * cell + 1;
                row += ReadLevel(es.textBits, es.surfaceWidth, es.surfaceHeight, x, y) == 0 ? '#' : '.';
            }
            row.erase(row.find_last_not_of('.') + 1);
            out.push_back(row);
        }
        return out;
    }
};

// Expected lines written as text: any character but a space is one inked cell.
std::vector<std::string> Cells(const std::vector<std::string>& lines)
{
    std::vector<std::string> out;
    for (const std::string& line : lines) {
        std::u16string units = Utf8ToUtf16(line);
        std::string row;
        for (char16_t c : units) row += c == u' ' ? '.' : '#';
        row.erase(row.find_last_not_of('.') + 1);
        out.push_back(row);
    }
    return out;
}

struct WrapCase {
    const char* name;
    const char* text;
    int width; // rectangle width in pixels; a cell is 6 wide at height 12
    std::vector<std::string> lines;
};

TEST_F(TextLayoutTest, WrapsAtBreakOpportunitiesAndCountsEveryLine)
{
    const WrapCase cases[] = {
        {"break between words", "hello world", 60, {"hello", "world"}},
        {"exact fit stays on one line", "abc def", 42, {"abc def"}},
        {"trailing spaces hang past the edge", "abcdef   ghi", 36, {"abcdef", "ghi"}},
        {"line feed forces a break", "ab\ncd", 60, {"ab", "cd"}},
        {"carriage return and line feed are one break", "ab\r\ncd", 60, {"ab", "cd"}},
        {"final line feed opens an empty line", "ab\n", 60, {"ab", ""}},
        {"line feeds alone", "\n\n", 60, {"", "", ""}},
        {"over-wide word breaks between characters", "abcdefghijkl", 30, {"abcde", "fghij", "kl"}},
        {"over-wide word after a short one", "ab cdefghijkl", 30, {"ab", "cdefg", "hijkl"}},
        {"narrower than one character", "ab", 3, {"a", "b"}},
        {"empty text is one empty line", "", 60, {""}},
        {"Japanese breaks between characters", "あいうえおかきく", 30, {"あいうえお", "かきく"}},
        {"closing punctuation never starts a line", "あいうえお。かきく", 30, {"あいうえ", "お。かきく"}},
        {"leading spaces after a line feed are kept", "a\n  b", 60, {"a", "  b"}},
    };
    for (const WrapCase& c : cases) {
        SCOPED_TRACE(c.name);
        FillLevels(es.textBits, es.surfaceWidth, es.surfaceHeight, 3);
        int height = Draw(c.text, 4, 2, 4 + c.width, 96, TextWordBreak);
        EXPECT_EQ(height, 12 * static_cast<int>(c.lines.size()));
        EXPECT_EQ(InkCells(4, 2, static_cast<int>(c.lines.size()), 12), Cells(c.lines));
    }
}

// Flags are pairs of regional indicators, each a cell here; a line may end between two
// flags but not inside one. libunibreak's own breaker stopped the player on them.
TEST_F(TextLayoutTest, FlagsWrapBetweenTheirPairs)
{
    const char* threeFlags = "\U0001F1EF\U0001F1F5\U0001F1EB\U0001F1F7\U0001F1EE\U0001F1F9";
    EXPECT_EQ(Draw(threeFlags, 0, 0, 18, 96, TextWordBreak), 36);   // three cells wide: a flag a line
    EXPECT_EQ(Draw(threeFlags, 0, 0, 30, 96, TextWordBreak), 24);   // five: two flags, then one
}

TEST_F(TextLayoutTest, WithoutWordBreakOnlyLineFeedsBreak)
{
    EXPECT_EQ(Draw("hello world again", 0, 0, 30, 96, 0), 12);
    EXPECT_EQ(Draw("hello\nworld", 0, 0, 30, 96, 0), 24);
}

TEST_F(TextLayoutTest, GlyphBoxLiesOnePixelInsideItsCell)
{
    FillLevels(es.textBits, es.surfaceWidth, es.surfaceHeight, 1);
    EXPECT_EQ(Draw("A B", 10, 20, 100, 90, TextWordBreak), 12);
    // Rows 20..31: the cells of "A" (10..15) and " " (16..21) and "B" (22..27), background 3.
    const std::string edge = "333333333333333333";
    const std::string inside = "300003333333300003";
    for (int y = 20; y < 32; ++y) {
        SCOPED_TRACE(y);
        EXPECT_EQ(LevelRow(es.textBits, 128, 96, y, 10, 28), y == 20 || y == 31 ? edge : inside);
    }
    // Nothing outside the line's cells is touched.
    EXPECT_EQ(LevelRow(es.textBits, 128, 96, 19, 8, 30), std::string(22, '1'));
    EXPECT_EQ(LevelRow(es.textBits, 128, 96, 32, 8, 30), std::string(22, '1'));
    EXPECT_EQ(LevelRow(es.textBits, 128, 96, 25, 8, 10), "11");
    EXPECT_EQ(LevelRow(es.textBits, 128, 96, 25, 28, 30), "11");
}

TEST_F(TextLayoutTest, CentresEachLineWithoutItsTrailingSpaces)
{
    // Width 61: "ab" is 12 wide, so it starts (61 - 12) / 2 = 24 pixels in.
    Draw("ab   ", 0, 0, 61, 96, TextWordBreak | TextCentre);
    EXPECT_EQ(LevelRow(es.textBits, 128, 96, 5, 22, 38), "3330000330000333");
    // The second line of a wrapped text is centred on its own width.
    FillLevels(es.textBits, es.surfaceWidth, es.surfaceHeight, 3);
    EXPECT_EQ(Draw("abcd ef", 0, 0, 30, 96, TextWordBreak | TextCentre), 24);
    EXPECT_EQ(InkCells(3, 0, 1, 12)[0], "####");  // (30 - 24) / 2 = 3
    EXPECT_EQ(InkCells(9, 12, 1, 12)[0], "##");   // (30 - 12) / 2 = 9
}

TEST_F(TextLayoutTest, ClipsToTheRectangleButCountsClippedLines)
{
    FillLevels(es.textBits, es.surfaceWidth, es.surfaceHeight, 1);
    // Three lines, the rectangle ends in the middle of the second; the right edge cuts "c"
    // (no word breaking, so "abc" stays one line).
    EXPECT_EQ(Draw("abc\nde\nfg", 0, 0, 15, 18, 0), 36);
    for (int y = 0; y < 96; ++y)
        for (int x = 0; x < 128; ++x)
            if (x >= 15 || y >= 18) ASSERT_EQ(ReadLevel(es.textBits, 128, 96, x, y), 1) << x << "," << y;
    EXPECT_EQ(LevelRow(es.textBits, 128, 96, 17, 0, 15), "300003300003111");
    EXPECT_EQ(LevelRow(es.textBits, 128, 96, 5, 12, 15), "300");
}

TEST_F(TextLayoutTest, ClipsToTheSurface)
{
    FillLevels(es.textBits, es.surfaceWidth, es.surfaceHeight, 1);
    // A rectangle reaching past every edge of the surface: only the surface is written.
    EXPECT_EQ(Draw("abcdefghijklmnopqrstuvwxyz", -9, 90, 200, 300, TextWordBreak), 12);
    EXPECT_EQ(LevelRow(es.textBits, 128, 96, 91, 0, 6), "003300");
    EXPECT_EQ(LevelRow(es.textBits, 128, 96, 89, 0, 6), "111111");
    EXPECT_EQ(LevelRow(es.textBits, 128, 96, 95, 122, 128), "330000");
}

TEST_F(TextLayoutTest, MeasureDrawsNothing)
{
    FillLevels(es.textBits, es.surfaceWidth, es.surfaceHeight, 1);
    EXPECT_EQ(Draw("hello world", 0, 0, 30, 96, TextWordBreak | TextMeasure | TextCentre), 24);
    for (int y = 0; y < 96; ++y) ASSERT_EQ(LevelRow(es.textBits, 128, 96, y, 0, 128), std::string(128, '1'));
    // A context without pixels only measures as well.
    DrawingContext none = {nullptr, 0, 0, 20};
    std::u16string text = u"ab";
    EXPECT_EQ(TextDraw(&none, text.c_str(), 0, 0, 100, 100, TextWordBreak), 20);
}

TEST_F(TextLayoutTest, ContextFontHeightGivesTheCell)
{
    EXPECT_EQ(Draw("a", 0, 0, 100, 96, TextWordBreak), SystemFontHeight);
    es.textDC.fontHeight = 20;
    EXPECT_EQ(Draw("abcdefghijk", 0, 0, 100, 96, TextWordBreak), 40); // 10 cells of 10 per line
}

} // namespace
