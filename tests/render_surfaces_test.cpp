// Pixel layout of the surfaces, the screen mapping and the grey level of a colour.
#include <gtest/gtest.h>

#include "state/engine_state.h"
#include "render/surfaces.h"
#include "tests/test_support.h"

TEST(RenderSurfaces, LevelBitPositions)
{
    InitEngineState();
    const int w = 240, h = 320;
    MakeTestSurfaces(w, h, 2);
    uint8_t* s = es.textBits;
    FillLevels(s, w, h, 0);
    WriteLevel(s, w, h, 0, h - 1, 3);
    EXPECT_EQ(s[0], 0xC0); // (0, H-1): top two bits of the first byte
    const int top = (h - 1) * w / 4;
    WriteLevel(s, w, h, 0, 0, 2);
    WriteLevel(s, w, h, 3, 0, 1);
    EXPECT_EQ(s[top], 0x81); // (0, 0) in the top bits, (3, 0) in the low bits of that byte
    WriteLevel(s, w, h, 1, 0, 6); // only the low two bits are stored
    EXPECT_EQ(s[top], 0xA1);
    EXPECT_EQ(ReadLevel(s, w, h, 1, 0), 2);
    EXPECT_EQ(ReadLevel(s, w, h, 0, 0), 2);
    EXPECT_EQ(ReadLevel(s, w, h, 3, 0), 1);
    EXPECT_EQ(ReadLevel(s, w, h, 2, 0), 0);
}

TEST(RenderSurfaces, WritesOutsideAreDroppedAndReadsOutsideAreClear)
{
    InitEngineState();
    const int w = 16, h = 8;
    MakeTestSurfaces(w, h, 24);
    FillLevels(es.textBits, w, h, 1);
    FillColour(es.picBuf, w, h, 1, 2, 3);
    std::vector<uint8_t> levels(es.textBits, es.textBits + w * h / 4);
    std::vector<uint8_t> colours(es.picBuf, es.picBuf + 3 * w * h);
    const int outside[][2] = {{w, 0}, {0, h}, {-1, 0}, {0, -1}, {w, h}, {-5, 3}};
    for (auto& p : outside) {
        WriteLevel(es.textBits, w, h, p[0], p[1], 0);
        WriteColour(es.picBuf, w, h, p[0], p[1], 9, 9, 9);
        EXPECT_EQ(ReadLevel(es.textBits, w, h, p[0], p[1]), 3) << p[0] << "," << p[1];
        int r = 7, g = 8, b = 9;
        ReadColour(es.picBuf, w, h, p[0], p[1], &r, &g, &b);
        EXPECT_EQ(r * 100 + g * 10 + b, 789); // outputs untouched
    }
    EXPECT_EQ(std::vector<uint8_t>(es.textBits, es.textBits + w * h / 4), levels);
    EXPECT_EQ(std::vector<uint8_t>(es.picBuf, es.picBuf + 3 * w * h), colours);
}

TEST(RenderSurfaces, ColourLayoutIsBottomUpBlueGreenRed)
{
    InitEngineState();
    const int w = 5, h = 3;
    MakeTestSurfaces(w, h, 24);
    WriteColour(es.picBuf, w, h, 0, h - 1, 10, 20, 30);
    EXPECT_EQ(es.picBuf[0], 30);
    EXPECT_EQ(es.picBuf[1], 20);
    EXPECT_EQ(es.picBuf[2], 10);
    WriteColour(es.picBuf, w, h, 4, 0, 266, -1, 7); // low 8 bits of each channel
    const uint8_t* p = es.picBuf + 3 * ((h - 1) * w + 4);
    EXPECT_EQ(p[0], 7);
    EXPECT_EQ(p[1], 255);
    EXPECT_EQ(p[2], 10);
    int r, g, b;
    ReadColour(es.picBuf, w, h, 4, 0, &r, &g, &b);
    EXPECT_EQ(r, 10);
    EXPECT_EQ(g, 255);
    EXPECT_EQ(b, 7);
}

TEST(RenderSurfaces, FillsCoverEveryByte)
{
    InitEngineState();
    MakeTestSurfaces(240, 320, 2);
    for (int level : {2, 3, 0}) {
        FillLevels(es.baseBits, 240, 320, level);
        uint8_t expect = static_cast<uint8_t>(level * 0x55);
        for (int i = 0; i < 240 * 320 / 4; ++i) ASSERT_EQ(es.baseBits[i], expect) << "level " << level << " byte " << i;
    }
    // 7 x 3 pixels: not a whole number of 32-bit words, still filled to the last pixel.
    MakeTestSurfaces(7, 3, 2);
    FillLevels(es.textBits, 7, 3, 0);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 7; ++x) EXPECT_EQ(ReadLevel(es.textBits, 7, 3, x, y), 0);
}

// Widths that are no multiple of 4 keep every pixel apart: rows do not share bit fields.
TEST(RenderSurfaces, OddWidthsKeepPixelsApart)
{
    InitEngineState();
    for (int w : {1, 5, 6, 7, 13}) {
        const int h = 5;
        MakeTestSurfaces(w, h, 2);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) WriteLevel(es.textBits, w, h, x, y, (x + 2 * y) & 3);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                ASSERT_EQ(ReadLevel(es.textBits, w, h, x, y), (x + 2 * y) & 3) << "w " << w << " at " << x << "," << y;
    }
}

TEST(RenderSurfaces, NormalScreenWritesMatchPlainWrites)
{
    InitEngineState();
    MakeTestSurfaces(8, 4, 24);
    PutScreenColour(es.baseBits, 3, 1, 1, 2, 3);
    WriteColour(es.picBuf, 8, 4, 3, 1, 1, 2, 3);
    PutScreenColour(es.baseBits, 8, 1, 9, 9, 9); // outside: dropped
    EXPECT_EQ(0, memcmp(es.baseBits, es.picBuf, 3 * 8 * 4));
}

TEST(RenderSurfaces, RotatedMappingWithPivot280)
{
    InitEngineState();
    // A 240 x 320 portrait surface turned onto a 320 x 240 landscape screen.
    MakeRotatedTestSurfaces(320, 240, 240, 320, 280, 2);
    const int pw = 320, ph = 240;
    FillLevels(es.baseBits, pw, ph, 1);
    PutScreenLevel(es.baseBits, 0, 0, 3);
    EXPECT_EQ(ReadLevel(es.baseBits, pw, ph, 280, 0), 3);
    PutScreenLevel(es.baseBits, 10, 20, 0);
    EXPECT_EQ(ReadLevel(es.baseBits, pw, ph, 260, 10), 0);

    std::vector<uint8_t> before(es.baseBits, es.baseBits + pw * ph / 4);
    PutScreenLevel(es.baseBits, 5, 300, 0);  // maps to (-20, 5): dropped
    PutScreenLevel(es.baseBits, 240, 0, 0);  // outside the logical surface
    PutScreenLevel(es.baseBits, -1, 10, 0);
    EXPECT_EQ(std::vector<uint8_t>(es.baseBits, es.baseBits + pw * ph / 4), before);

    // A fill reaches exactly the image of the logical surface: columns 0..280, every row.
    FillScreenLevels(es.baseBits, 2);
    for (int y = 0; y < ph; ++y)
        for (int x = 0; x < pw; ++x) ASSERT_EQ(ReadLevel(es.baseBits, pw, ph, x, y), x <= 280 ? 2 : 1) << x << "," << y;
}

TEST(RenderSurfaces, RotatedColourMapping)
{
    InitEngineState();
    MakeRotatedTestSurfaces(320, 240, 240, 320, 280, 24);
    FillScreenColour(es.baseBits, 1, 2, 3);
    PutScreenColour(es.baseBits, 7, 100, 50, 60, 70);
    int r = 0, g = 0, b = 0;
    ReadColour(es.baseBits, 320, 240, 180, 7, &r, &g, &b);
    EXPECT_EQ(r, 50);
    EXPECT_EQ(g, 60);
    EXPECT_EQ(b, 70);
    ReadColour(es.baseBits, 320, 240, 281, 7, &r, &g, &b); // right of the pivot: never written
    EXPECT_EQ(r + g + b, 0);
    ReadColour(es.baseBits, 320, 240, 0, 239, &r, &g, &b);
    EXPECT_EQ(r * 100 + g * 10 + b, 123);
}

TEST(RenderSurfaces, GreyLevelThresholds)
{
    struct Case { int a, b, c, level; } cases[] = {
        {64, 64, 64, 0}, {65, 65, 65, 1}, {0, 0, 255, 1}, {128, 128, 128, 1}, {129, 129, 129, 2},
        {192, 192, 194, 2}, {193, 193, 193, 3}, {255, 255, 255, 3}, {0, 0, 0, 0}, {0, 0, 194, 0}};
    for (auto c : cases) EXPECT_EQ(GreyLevel(c.a, c.b, c.c), c.level) << c.a << "," << c.b << "," << c.c;
}
