// The page cursor: glyphs, blinking, erasing, both paths and the rotated display.
#include <gtest/gtest.h>

#include "render/dim.h"
#include "render/page_cursor.h"
#include "tests/test_support.h"
#include "text_test_surfaces.h"

namespace {

// The glyph rows as bytes, leftmost pixel in bit 7, by type 1..3 and frame.
const uint8_t glyphBytes[4][2][8] = {
    {{0, 0, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 0, 0}},
    {{0x00, 0x00, 0xFE, 0x7C, 0x7C, 0x38, 0x38, 0x10}, {0xFE, 0x7C, 0x7C, 0x38, 0x38, 0x10, 0x00, 0x00}},
    {{0x3E, 0x62, 0x42, 0x42, 0x42, 0x42, 0x42, 0x7E}, {0x0E, 0x1A, 0x2A, 0x7A, 0x42, 0x42, 0x42, 0x7E}},
    {{0x00, 0x00, 0xFE, 0x44, 0x44, 0x28, 0x28, 0x10}, {0xFE, 0x44, 0x44, 0x28, 0x28, 0x10, 0x00, 0x00}},
};

// Column j of row i is bit 7 - j. Row 0x3E = 00111110 has ink in columns 2 to 6.
bool Ink(int type, int frame, int i, int j) { return (glyphBytes[type][frame][i] >> (7 - j)) & 1; }

constexpr int W = 64, H = 48;

// SetUp resets only the engine state; each test builds its own surfaces, and the cursor position
// and mode fields are set per test.
class TextCursorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        InitEngineState();
    }

    // The picture level (x + 2y) mod 4 differs between neighbouring pixels, so a cell pixel copied
    // from the wrong place shows; (3, 1) holds 5 mod 4 = 1. The screen is filled with level 1 so
    // that any pixel outside the cell shows whether it was drawn.
    void MakeGrey()
    {
        MakeTextTestSurfaces(W, H, 2);
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) WriteLevel(es.picBuf, W, H, x, y, (x + 2 * y) % 4);
        FillLevels(es.baseBits, W, H, 1);
    }

    // Red x x 4 and green y x 5 stay within 0..255 on this 64 x 48 surface (252 and 235 at the far
    // corner), so each pixel's colour identifies its position.
    void MakeColour()
    {
        MakeTextTestSurfaces(W, H, 24);
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) WriteColour(es.picBuf, W, H, x, y, x * 4, y * 5, 100);
    }

    // The grey level the cell should show at glyph pixel (i, j).
    static int ExpectedLevel(int type, int frame, int i, int j)
    {
        // Ink takes the text grey (LookBack's while lookBackMode is set). Non-ink takes the
        // LookBack background in LookBack, otherwise the picture pixel, passed through greyDimMap
        // in display modes 0 and 2. Type 0 has no ink, so it gives the erased cell.
        int x = es.cursorX + j, y = es.cursorY + i;
        if (Ink(type, frame, i, j)) return es.lookBackMode ? es.greyLookBackText : es.greyText;
        if (es.lookBackMode) return es.greyLookBackBackground;
        int pic = ReadLevel(es.picBuf, W, H, x, y);
        return es.displayMode == 0 || es.displayMode == 2 ? es.greyDimMap[pic] : pic;
    }

    static void ExpectGreyCell(int type, int frame)
    {
        for (int i = 0; i < 8; ++i)
            for (int j = 0; j < 8; ++j)
                ASSERT_EQ(ReadLevel(es.baseBits, W, H, es.cursorX + j, es.cursorY + i), ExpectedLevel(type, frame, i, j))
                    << "type " << type << " frame " << frame << " row " << i << " column " << j;
    }
};

TEST_F(TextCursorTest, GlyphTableHoldsTheRowBytes)
{
    for (int type = 0; type < 4; ++type)
        for (int frame = 0; frame < 2; ++frame)
            for (int i = 0; i < 8; ++i)
                for (int j = 0; j < 8; ++j)
                    ASSERT_EQ(CursorGlyphPixel(type, frame, i, j), Ink(type, frame, i, j) ? 1 : 0)
                        << type << " " << frame << " " << i << " " << j;
    // Type 7 is outside the table, and the glyph lookup returns blank for it.
    EXPECT_EQ(CursorGlyphPixel(7, 0, 2, 0), 0); // an unknown type is blank
}

TEST_F(TextCursorTest, StartsBlinksStopsAndRestarts)
{
    MakeGrey();
    es.cursorX = 5;
    es.cursorY = 7;
    StartCursor(2);
    EXPECT_EQ(es.cursorType, 2);
    EXPECT_EQ(es.cursorPhase, 0);
    EXPECT_TRUE(es.cursorBlinking);
    EXPECT_TRUE(TakeScreenChanged());
    ExpectGreyCell(2, 0);

    BlinkCursor();
    EXPECT_EQ(es.cursorPhase, 1);
    ExpectGreyCell(2, 1);
    BlinkCursor();
    ExpectGreyCell(2, 0);
    // The third blink leaves phase 1, so the stop below can show that the phase is kept rather
    // than reset.
    BlinkCursor();

    StopCursor();
    EXPECT_FALSE(es.cursorBlinking);
    EXPECT_EQ(es.cursorType, 2);
    EXPECT_EQ(es.cursorPhase, 1);
    ExpectGreyCell(0, 0);

    StartCursor(CursorKeepType);
    EXPECT_EQ(es.cursorType, 2);
    EXPECT_EQ(es.cursorPhase, 0);
    ExpectGreyCell(2, 0);

    // Only the cell was drawn.
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            if (x < 5 || x >= 13 || y < 7 || y >= 15) ASSERT_EQ(ReadLevel(es.baseBits, W, H, x, y), 1) << x << "," << y;
}

TEST_F(TextCursorTest, NonInkPixelsFollowTheDisplayModeAndLookBack)
{
    MakeGrey();
    es.cursorX = 20;
    es.cursorY = 9;
    // The map changes every level, so a dimmed pixel never matches the undimmed one and a wrong
    // mode choice fails.
    es.greyDimMap[0] = 1; // a map in which every level changes
    es.greyDimMap[1] = 3;
    es.greyDimMap[2] = 0;
    es.greyDimMap[3] = 2;
    for (int mode : {0, 1, 2, 5}) {
        SCOPED_TRACE(mode);
        es.displayMode = mode;
        StartCursor(1);
        ExpectGreyCell(1, 0);
        StopCursor();
        ExpectGreyCell(0, 0);
    }
    es.lookBackMode = 1;
    StartCursor(3);
    ExpectGreyCell(3, 0);
    // Row 2 of type 3 frame 0 is 0xFE, so column 0 is ink; row 0 is 0x00, so it shows the
    // background.
    EXPECT_EQ(ReadLevel(es.baseBits, W, H, 20, 11), 3); // ink in LookBack
    EXPECT_EQ(ReadLevel(es.baseBits, W, H, 20, 9), 0);  // the LookBack background
    StopCursor();
    ExpectGreyCell(0, 0);
}

TEST_F(TextCursorTest, ColourPathUsesTheTextColoursAndTheDimmedPicture)
{
    MakeColour();
    es.cursorX = 30;
    es.cursorY = 20;
    es.textColour = {10, 20, 30};
    es.dimLow = {50, 0, 200};
    es.dimHigh = {250, 200, 0};
    struct {
        int mode, lookBack;
    } cases[] = {{0, 0}, {1, 0}, {2, 0}, {5, 0}, {0, 1}};
    for (auto c : cases) {
        // The label combines both fields: mode 5 without LookBack reads 50.
        SCOPED_TRACE(c.mode * 10 + c.lookBack);
        es.displayMode = c.mode;
        es.lookBackMode = c.lookBack;
        StartCursor(1);
        for (int i = 0; i < 8; ++i)
            for (int j = 0; j < 8; ++j) {
                int x = 30 + j, y = 20 + i, r, g, b, er, eg, eb;
                ReadColour(es.baseBits, W, H, x, y, &r, &g, &b);
                if (Ink(1, 0, i, j)) {
                    Rgb ink = c.lookBack ? es.lookBackTextColour : es.textColour;
                    er = ink.r, eg = ink.g, eb = ink.b;
                } else if (c.lookBack) {
                    er = eg = eb = 0;
                } else {
                    er = x * 4, eg = y * 5, eb = 100;
                    if (c.mode == 0 || c.mode == 2) {
                        // Each channel is dimmed between its own dimLow and dimHigh values; blue
                        // runs from 200 down to 0, so a reversed range is exercised.
                        er = DimChannel(50, 250, er);
                        eg = DimChannel(0, 200, eg);
                        eb = DimChannel(200, 0, eb);
                    }
                }
                ASSERT_EQ(r, er) << i << "," << j;
                ASSERT_EQ(g, eg) << i << "," << j;
                ASSERT_EQ(b, eb) << i << "," << j;
            }
    }
}

TEST_F(TextCursorTest, RotatedDisplayDrawsAndInvalidatesTheMappedCell)
{
    MakeTextTestSurfaces(112, 208, 2, 1, 280); // screen 281 x 112
    FillLevels(es.picBuf, 112, 208, 3);
    FillLevels(es.baseBits, 281, 112, 1);
    es.topOffset = 26;
    es.cursorX = 100;
    es.cursorY = 200;
    StartCursor(2);
    int left, top, right, bottom;
    CursorScreenCell(&left, &top, &right, &bottom);
    // The rotated mapping sends glyph row i to screen column 280 - (cursorY + i) and column j to
    // row cursorX + j. The cell spans columns 280 - 207 = 73 up to 281 - 200 = 81, and rows
    // topOffset + 100 onward.
    EXPECT_EQ(left, 73);
    EXPECT_EQ(right, 81);
    EXPECT_EQ(top, 26 + 100);
    EXPECT_EQ(bottom, 26 + 108);
    for (int i = 0; i < 8; ++i)
        for (int j = 0; j < 8; ++j)
            ASSERT_EQ(ReadLevel(es.baseBits, 281, 112, 80 - i, 100 + j), Ink(2, 0, i, j) ? 0 : 3) << i << "," << j;
    // Columns 72 and 81 lie just outside the drawn columns 73..80 and keep their fill.
    EXPECT_EQ(ReadLevel(es.baseBits, 281, 112, 72, 100), 1);
    EXPECT_EQ(ReadLevel(es.baseBits, 281, 112, 81, 100), 1);
}

TEST_F(TextCursorTest, NormalDisplayInvalidatesTheCellBelowTheCommandBar)
{
    MakeGrey();
    es.topOffset = 26;
    es.cursorX = 3;
    es.cursorY = 40;
    int left, top, right, bottom;
    CursorScreenCell(&left, &top, &right, &bottom);
    EXPECT_EQ(left, 3);
    // On the normal display the cell is only moved down by topOffset: 40 + 26 = 66, and it spans 8
    // pixels each way.
    EXPECT_EQ(top, 66);
    EXPECT_EQ(right, 11);
    EXPECT_EQ(bottom, 74);
    // A cell reaching past the surface is cut there.
    es.cursorX = 60;
    StartCursor(1);
    // The cell at 60..67 crosses the 64-wide surface, so only columns 60..63 are drawn. Row 2 of
    // type 1 frame 0 is 0xFE, so (60, 42) is ink at level 0.
    EXPECT_EQ(ReadLevel(es.baseBits, W, H, 60, 42), 0);
}

} // namespace
