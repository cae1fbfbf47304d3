// The text window: blocks laid out down the page, the page cursor placed after them, the font.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/text_window.h"
#include "platform/codepage.h"
#include "platform/text.h"
#include "text_test_surfaces.h"

namespace {

class TextWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        InitEngineState();
        UseFixedMetricsText(true);
        MakeTextTestSurfaces(128, 64, 2);
        SetWindow(10, 20, 100, 40);
    }

    static void SetWindow(int x, int y, int w, int h)
    {
        es.textWindowX = x;
        es.textWindowY = y;
        es.textWindowWidth = w;
        es.textWindowHeight = h;
    }
    static void Block(const char* utf8)
    {
        std::u16string text = Utf8ToUtf16(utf8);
        DrawTextBlock(text.c_str());
    }
};

TEST_F(TextWindowTest, OneLineAtTheTopPutsTheCursorFourPixelsAfterIt)
{
    Block("abc"); // cells at 10, 16, 22: the last ink column is 22 + 4 = 26
    EXPECT_EQ(es.textY, 12);
    EXPECT_EQ(es.cursorX, 30);
    EXPECT_EQ(es.cursorY, es.textWindowY + 2);
    EXPECT_EQ(ReadLevel(es.textBits, 128, 64, 26, 21), 0);
}

TEST_F(TextWindowTest, BlocksStackDownThePage)
{
    Block("ab");
    Block("cd\nef");
    EXPECT_EQ(es.textY, 36);
    for (int line = 0; line < 3; ++line) EXPECT_EQ(ReadLevel(es.textBits, 128, 64, 11, 20 + 12 * line + 1), 0) << line;
    EXPECT_EQ(es.cursorX, 10 + 6 + 4 + 4);
    EXPECT_EQ(es.cursorY, 20 + 36 - 10);
}

struct CursorCase {
    const char* name;
    const char* text;
    int width;      // text window width; the last ink column follows from the text
    bool nextLine;  // the cursor goes to the left edge of the next line
};

TEST_F(TextWindowTest, CursorGoesToTheNextLineWhenThereIsNoRoomOrNoInk)
{
    // "abcd" has its last ink at column tx + 22; the rule's edge is tx + tw - 9.
    const CursorCase cases[] = {
        {"last ink left of the 9 rightmost columns", "abcd", 32, false},
        {"last ink on the first of the 9 rightmost columns", "abcd", 31, true},
        {"last ink on the last column of the layout", "abcd", 25, true},
        {"a block of spaces has no ink", "   ", 100, true},
        {"a block that ends with an empty line", "ab\n", 100, true},
        {"an empty block", "", 100, true},
    };
    for (const CursorCase& c : cases) {
        SCOPED_TRACE(c.name);
        InitEngineState();
        MakeTextTestSurfaces(128, 64, 2);
        SetWindow(10, 4, c.width, 40);
        Block(c.text);
        int below = 4 + es.textY;
        if (c.nextLine) {
            EXPECT_EQ(es.cursorX, 10);
            EXPECT_EQ(es.cursorY, below + 12 - 10);
        } else {
            EXPECT_EQ(es.cursorX, 10 + 22 + 4);
            EXPECT_EQ(es.cursorY, below - 10);
        }
    }
}

TEST_F(TextWindowTest, CursorRowIsKeptInsideTheSurface)
{
    // Surface height 64: a row of 56 or more becomes 55, in either placement; the scan
    // reads rows below the surface as no ink.
    SetWindow(10, 54, 100, 40);
    Block("ab"); // rows 54..65, b = 66: after the text at row 56
    EXPECT_EQ(es.cursorX, 10 + 6 + 4 + 4);
    EXPECT_EQ(es.cursorY, 55);

    es.textY = 0;
    SetWindow(10, 40, 100, 40);
    Block("ab\n\n"); // b = 76, its last line (rows 64..75) lies wholly below the surface
    EXPECT_EQ(es.cursorX, 10);
    EXPECT_EQ(es.cursorY, 55);

    es.textY = 0;
    SetWindow(10, 30, 100, 40);
    Block("ab"); // b = 42, row 32 stays
    EXPECT_EQ(es.cursorY, 32);
}

TEST_F(TextWindowTest, TextBelowTheWindowIsClippedButAdvancesTheRows)
{
    SetWindow(10, 20, 100, 15); // the layout rectangle ends at row 20 + 15 - 1 = 34
    Block("ab\ncd\nef");
    EXPECT_EQ(es.textY, 36);
    for (int y = 34; y < 64; ++y) EXPECT_EQ(LevelRow(es.textBits, 128, 64, y, 0, 128), std::string(128, '3')) << y;
    EXPECT_EQ(ReadLevel(es.textBits, 128, 64, 11, 33), 0); // the top of "cd" shows
    // The cursor still follows the laid-out text: b = 56, rows 44..55 hold no ink.
    EXPECT_EQ(es.cursorX, 10);
    EXPECT_EQ(es.cursorY, 55);
}

TEST_F(TextWindowTest, TheWindowsRightColumnIsNotLaidOut)
{
    // Width 24 lays out 23 pixels: three cells, so the fourth character wraps.
    SetWindow(0, 0, 24, 40);
    Block("abcd");
    EXPECT_EQ(es.textY, 24);
}

TEST_F(TextWindowTest, ClearingEmptiesTheMaskAndStartsThePageAgain)
{
    Block("abc def");
    ASSERT_GT(es.textY, 0);
    DrawTextBlock(nullptr);
    EXPECT_EQ(es.textY, 0);
    for (int y = 0; y < 64; ++y) ASSERT_EQ(LevelRow(es.textBits, 128, 64, y, 0, 128), std::string(128, '3'));
}

TEST_F(TextWindowTest, FontHeightGoesToBothContextsAndTheLineSpacing)
{
    SetFontHeight(300); // only the low 8 bits: 44
    EXPECT_EQ(es.fontHeight, 44);
    EXPECT_EQ(es.fontRecord.height, 44);
    EXPECT_EQ(es.textDC.fontHeight, 44);
    EXPECT_EQ(es.tmpDC.fontHeight, 44);

    SetFontHeight(16);
    Block("ab");
    EXPECT_EQ(es.textY, 16);
    EXPECT_EQ(es.cursorY, 20 + 16 - 10);
    // A new font leaves the text already in the mask as it was.
    std::vector<uint8_t> before(es.textBits, es.textBits + SurfaceBytes(128, 64, 2));
    SetFontHeight(8);
    EXPECT_TRUE(std::equal(before.begin(), before.end(), es.textBits));
}

TEST_F(TextWindowTest, PlaceCursorOnlyMovesTheCursor)
{
    PlaceCursor(0, 250);
    EXPECT_EQ(es.cursorX, 0);
    EXPECT_EQ(es.cursorY, 250);
}

} // namespace

TEST_F(TextWindowTest, AWindowFarWiderThanTheSurfaceStillFindsTheLastInk)
{
    // A damaged %d or save file can give a width of millions; only the surface is scanned,
    // and the cursor lands as it would for any window that has room after the text.
    SetWindow(10, 20, 7000000, 40);
    Block("abc");
    EXPECT_EQ(es.cursorX, 30);
    EXPECT_EQ(es.cursorY, es.textWindowY + 2);
    // Text running off the surface's right edge: cells of 6 from -5 put the last ink that
    // the surface holds at column 125 (the cell at 121), as with any window.
    DrawTextBlock(nullptr);
    SetWindow(-5, 40, 7000000, 20);
    Block(std::string(40, 'm').c_str());
    EXPECT_EQ(ReadLevel(es.textBits, 128, 64, 125, 41), 0);
    EXPECT_EQ(es.cursorX, 125 + 4);
}
