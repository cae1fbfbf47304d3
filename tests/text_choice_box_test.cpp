// Choice boxes: every pixel of the box on both paths and in the rotated display.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/text_window.h"
#include "platform/text.h"
#include "render/choice_box.h"
#include "text_test_surfaces.h"

namespace {

constexpr int W = 64, H = 48;

class TextChoiceBoxTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        InitEngineState();
        UseFixedMetricsText(true);
    }

    void MakeGrey()
    {
        MakeTextTestSurfaces(W, H, 2);
        FillLevels(es.baseBits, W, H, 3);
    }

    // The box as characters: '#' level 1, '.' level 2, 'o' level 0, ' ' level 3.
    static std::vector<std::string> GreyBox(int x, int y, int width, int rows)
    {
        std::vector<std::string> out;
        for (int i = 0; i < rows; ++i) {
            std::string row;
            for (int j = 0; j < width; ++j) row += "o#. "[ReadLevel(es.baseBits, W, H, x + j, y + i)];
            out.push_back(row);
        }
        return out;
    }
};

// With a font 4 high the fixed-metrics glyphs hold no ink, so the box shows only its
// face, border and dots: the picture of a selected box of width 12 whose text measures 4.
TEST_F(TextChoiceBoxTest, SelectedBoxOfWidth12)
{
    MakeGrey();
    SetFontHeight(4);
    EXPECT_EQ(DrawChoiceBox(u"a", 5, 7, 12, 1), 8);
    const std::vector<std::string> picture = {
        "############", "#..........#", "#.o.o.o.oo.#", "#..........#",
        "#.o......o.#", "#.o.o.o.o..#", "#..........#", "############",
    };
    EXPECT_EQ(GreyBox(5, 7, 12, 8), picture);
    // Nothing around the box changed.
    EXPECT_EQ(GreyBox(4, 6, 14, 1)[0], std::string(14, ' '));
    EXPECT_EQ(GreyBox(4, 15, 14, 1)[0], std::string(14, ' '));
    EXPECT_EQ(GreyBox(4, 7, 1, 8), std::vector<std::string>(8, " "));
    EXPECT_EQ(GreyBox(17, 7, 1, 8), std::vector<std::string>(8, " "));
}

TEST_F(TextChoiceBoxTest, OddWidthDotsReachTheRightColumnAndRedrawingRemovesThem)
{
    MakeGrey();
    SetFontHeight(4);
    DrawChoiceBox(u"a", 0, 0, 13, 1);
    const std::vector<std::string> selected = {
        "#############", "#...........#", "#.o.o.o.o.o.#", "#...........#",
        "#.o.......o.#", "#.o.o.o.o.o.#", "#...........#", "#############",
    };
    EXPECT_EQ(GreyBox(0, 0, 13, 8), selected);
    DrawChoiceBox(u"a", 0, 0, 13, 0);
    const std::vector<std::string> plain = {
        "#############", "#...........#", "#...........#", "#...........#",
        "#...........#", "#...........#", "#...........#", "#############",
    };
    EXPECT_EQ(GreyBox(0, 0, 13, 8), plain);
}

// One line at height 12: a box 16 rows high, the text centred between columns 3 and
// width - 2 in rows 2..13, and no level 0 but the ink.
TEST_F(TextChoiceBoxTest, OneLineBoxHasCentredInkOnTheFace)
{
    MakeGrey();
    SetFontHeight(12);
    EXPECT_EQ(DrawChoiceBox(u"ab", 8, 10, 40, 0), 16);
    // Layout width 36, line width 12: the line starts at column 3 + 12 = 15; the glyph
    // boxes are columns 16..19 and 22..25, rows 3..12.
    std::vector<std::string> box = GreyBox(8, 10, 40, 16);
    for (int i = 0; i < 16; ++i)
        for (int j = 0; j < 40; ++j) {
            bool border = i == 0 || i == 15 || j == 0 || j == 39;
            bool ink = i >= 3 && i <= 12 && ((j >= 16 && j <= 19) || (j >= 22 && j <= 25));
            ASSERT_EQ(box[i][j], border ? '#' : ink ? 'o' : '.') << i << "," << j;
        }
}

TEST_F(TextChoiceBoxTest, WrappedTextMakesATallerBox)
{
    MakeGrey();
    SetFontHeight(8); // cells of 8 x 4; layout width 26 holds six cells
    EXPECT_EQ(DrawChoiceBox(u"abcd efgh", 0, 0, 30, 1), 2 * 8 + 4);
    EXPECT_EQ(GreyBox(0, 19, 30, 1)[0], std::string(30, '#'));
    EXPECT_EQ(GreyBox(0, 18, 30, 1)[0], "#" + std::string(28, '.') + "#");
    EXPECT_EQ(GreyBox(0, 17, 30, 1)[0].substr(0, 6), "#.o.o."); // the bottom dotted row n + 1
    // "efgh", 16 wide, centred on the second line from column 3 + (26 - 16) / 2 = 8.
    EXPECT_EQ(GreyBox(0, 12, 30, 1)[0].substr(8, 8), ".oo..oo.");
}

TEST_F(TextChoiceBoxTest, ColourPathShowsFixedGreysWhateverTheTextColours)
{
    MakeTextTestSurfaces(W, H, 24);
    es.textColour = {200, 10, 10};
    es.lookBackMode = 1;
    es.displayMode = 2;
    SetFontHeight(12);
    EXPECT_EQ(DrawChoiceBox(u"ab", 8, 10, 40, 1), 16);
    auto grey = [](int x, int y) {
        int r = -1, g = -1, b = -1;
        ReadColour(es.baseBits, W, H, x, y, &r, &g, &b);
        EXPECT_TRUE(r == g && g == b) << x << "," << y;
        return r;
    };
    EXPECT_EQ(grey(8, 10), 128);      // border
    EXPECT_EQ(grey(8 + 39, 25), 128); // border
    EXPECT_EQ(grey(9, 11), 192);      // face
    EXPECT_EQ(grey(10, 12), 0);       // a dot
    EXPECT_EQ(grey(11, 12), 192);     // between dots
    EXPECT_EQ(grey(8 + 16, 10 + 3), 0); // ink
    EXPECT_EQ(grey(8 + 17, 10 + 2), 192); // odd column of the dotted row
}

TEST_F(TextChoiceBoxTest, RotatedDisplayCopiesThroughTheScreenMapping)
{
    MakeTextTestSurfaces(W, H, 2, 1, 60); // screen 61 x 64
    FillLevels(es.baseBits, 61, 64, 3);
    SetFontHeight(4);
    EXPECT_EQ(DrawChoiceBox(u"a", 5, 7, 12, 1), 8);
    const std::vector<std::string> picture = {
        "############", "#..........#", "#.o.o.o.oo.#", "#..........#",
        "#.o......o.#", "#.o.o.o.o..#", "#..........#", "############",
    };
    for (int i = 0; i < 8; ++i)
        for (int j = 0; j < 12; ++j)
            ASSERT_EQ("o#. "[ReadLevel(es.baseBits, 61, 64, 60 - (7 + i), 5 + j)], picture[i][j]) << i << "," << j;
}

TEST_F(TextChoiceBoxTest, BoxPastTheSurfaceIsCut)
{
    MakeGrey();
    SetFontHeight(12);
    EXPECT_EQ(DrawChoiceBox(u"ab", 50, 40, 100, 0), 16);
    EXPECT_EQ(GreyBox(50, 40, 14, 1)[0], std::string(14, '#'));
    EXPECT_EQ(GreyBox(50, 47, 14, 1)[0], "#" + std::string(13, '.'));
}

} // namespace
