// Screen composition: plain copy, dim mapping, LookBack background and the text mask,
// in the normal and the rotated display, and the frame written out as PNG.
#include <gtest/gtest.h>

#include <random>

#include "state/engine_state.h"
#include "platform/image_out.h"
#include "platform/window.h"
#include "render/composition.h"
#include "render/dim.h"
#include "render/snapshot.h"
#include "render/surfaces.h"
#include "tests/test_support.h"

namespace {

// Takes the low byte of each mt19937 draw, so the same seed always gives the same bytes and a
// failing case can be run again as it was.
void RandomBytes(uint8_t* bytes, int64_t count, unsigned seed)
{
    std::mt19937 random(seed);
    for (int64_t i = 0; i < count; ++i) bytes[i] = static_cast<uint8_t>(random());
}

// Fills the whole logical picture buffer, sized by SurfaceBytes for two-bit levels when the
// display depth is 2 and for 24-bit colour otherwise.
void RandomPicture(unsigned seed)
{
    bool grey = es.displayDepth == 2;
    RandomBytes(es.picBuf, SurfaceBytes(es.surfaceWidth, es.surfaceHeight, grey ? 2 : 24), seed);
}

// The defaulted comparison lets ASSERT_EQ compare all three fields; grey pixels keep g and b at 0
// so they compare on the level alone.
struct Pixel {
    int r, g, b; // on the grey path: the level in r
    bool operator==(const Pixel&) const = default;
};

// Reads the picture by logical coordinates on the surface's own width and height, which stay
// unrotated even when the screen is turned.
Pixel PictureAt(int x, int y)
{
    const int w = es.surfaceWidth, h = es.surfaceHeight;
    if (es.displayDepth == 2) return {ReadLevel(es.picBuf, w, h, x, y), 0, 0};
    Pixel p{};
    ReadColour(es.picBuf, w, h, x, y, &p.r, &p.g, &p.b);
    return p;
}

// The screen pixel that shows logical point (x, y).
Pixel ScreenAt(int x, int y)
{
    // On a rotated display, logical (x, y) shows at screen (pivot - y, x); with pivot 280, logical
    // (10, 0) lands on screen column 280, row 10, and any y above 280 would give a negative
    // column, which OnScreen leaves out.
    int px = x, py = y;
    if (es.rotated) px = es.rotationPivot - y, py = x;
    const int w = es.screenWidth, h = es.screenHeight;
    if (es.displayDepth == 2) return {ReadLevel(es.baseBits, w, h, px, py), 0, 0};
    // Starts at -1, which no channel value from 0 to 255 can equal, so a colour not filled in here
    // cannot pass for a match.
    Pixel p{-1, -1, -1};
    ReadColour(es.baseBits, w, h, px, py, &p.r, &p.g, &p.b);
    return p;
}

Pixel Dimmed(Pixel p)
{
    // The expectation applies the grey map and keeps only the two low bits, the range of a two-bit
    // level.
    if (es.displayDepth == 2) return {es.greyDimMap[p.r] & 3, 0, 0};
    DimColour(&p.r, &p.g, &p.b);
    return p;
}

// The geometries every composition must agree on: normal, and rotated with the pivot
// cutting off the logical surface's bottom lines.
void MakeSurfacesFor(bool rotated, int depth)
{
    // Rotated: a 320 by 240 screen shows the 240 by 320 surface with pivot 280, so logical rows
    // 281 to 319 have no screen column.
    if (rotated) MakeRotatedTestSurfaces(320, 240, 240, 320, 280, depth);
    else MakeTestSurfaces(240, 320, depth);
}

// Every point is on view in the normal display; in the rotated one only rows up to the pivot are.
bool OnScreen(int x, int y) { return !es.rotated || es.rotationPivot - y >= 0; }

} // namespace

TEST(RenderComposition, DimMappingFigures)
{
    InitEngineState();
    // Each case gives low, high, the input channel and the expected output; the last two show
    // results held within 0 to 255 when low and high lie outside it.
    struct Case { int low, high, c, out; } cases[] = {
        {128, 255, 0, 128}, {128, 255, 128, 191}, {128, 255, 255, 254}, // defaults
        {255, 0, 255, 1}, {0, 0, 255, 0}, {255, 0, 0, 255},             // an inverted channel
        {-100, 0, 10, 0}, {300, 300, 7, 255},                            // clamped
    };
    for (auto c : cases) EXPECT_EQ(DimChannel(c.low, c.high, c.c), c.out) << c.low << " " << c.high << " " << c.c;
}

TEST(RenderComposition, ComposeDimsEveryPointInBothDisplays)
{
    for (bool rotated : {false, true})
        for (int depth : {24, 2}) {
            SCOPED_TRACE(testing::Message() << "rotated " << rotated << " depth " << depth);
            InitEngineState();
            MakeSurfacesFor(rotated, depth);
            // Red runs inverted, green over the full range and blue over a narrow one, so a
            // channel that borrowed another's pair would show.
            es.dimLow = {255, 0, 30};
            es.dimHigh = {0, 255, 200};
            es.greyDimMap[0] = 3, es.greyDimMap[1] = 0, es.greyDimMap[2] = 1, es.greyDimMap[3] = 6; // 6 shows as 2
            // Seeds 24, 25, 2 and 3 give each of the four display setups a picture of its own.
            RandomPicture(depth + rotated);
            ComposeScreen();
            for (int y = 0; y < es.surfaceHeight; ++y)
                for (int x = 0; x < es.surfaceWidth; ++x)
                    if (OnScreen(x, y)) {
                        ASSERT_EQ(ScreenAt(x, y), Dimmed(PictureAt(x, y))) << x << "," << y;
                    }
        }
}

TEST(RenderComposition, DefaultDimming)
{
    InitEngineState();
    // A four by four colour surface; black, white and a mixed colour check the default dim range,
    // white mapping to 254 rather than 255.
    MakeTestSurfaces(4, 4, 24);
    WriteColour(es.picBuf, 4, 4, 0, 0, 0, 0, 0);
    WriteColour(es.picBuf, 4, 4, 1, 0, 255, 255, 255);
    WriteColour(es.picBuf, 4, 4, 2, 0, 128, 0, 255);
    ComposeScreen();
    EXPECT_EQ(ScreenAt(0, 0), (Pixel{128, 128, 128}));
    EXPECT_EQ(ScreenAt(1, 0), (Pixel{254, 254, 254}));
    EXPECT_EQ(ScreenAt(2, 0), (Pixel{191, 128, 254}));
    es.dimLow = {255, 0, 0};
    es.dimHigh = {0, 0, 0};
    ComposeScreen();
    // With red running 255 to 0 and green and blue pinned at 0 to 0, white dims to 1, 0, 0.
    EXPECT_EQ(ScreenAt(1, 0), (Pixel{1, 0, 0}));

    MakeTestSurfaces(4, 4, 2);
    for (int level = 0; level < 4; ++level) WriteLevel(es.picBuf, 4, 4, level, 1, level);
    ComposeScreen();
    // Under the default grey map, levels 0 and 1 show as 2, and levels 2 and 3 as 3.
    const int shown[4] = {2, 2, 3, 3};
    for (int level = 0; level < 4; ++level) EXPECT_EQ(ScreenAt(level, 1).r, shown[level]);
}

TEST(RenderComposition, PlainCopyAndDisplayModeOne)
{
    for (bool rotated : {false, true})
        for (int depth : {24, 2}) {
            SCOPED_TRACE(testing::Message() << "rotated " << rotated << " depth " << depth);
            InitEngineState();
            MakeSurfacesFor(rotated, depth);
            RandomPicture(3);
            // Display mode 1 makes ComposeScreen copy the picture undimmed, so the screen must
            // equal it point for point.
            es.displayMode = 1;
            ComposeScreen();
            for (int y = 0; y < es.surfaceHeight; ++y)
                for (int x = 0; x < es.surfaceWidth; ++x)
                    if (OnScreen(x, y)) {
                        ASSERT_EQ(ScreenAt(x, y), PictureAt(x, y)) << x << "," << y;
                    }
            // A second picture copied with CopyPictureToScreen must replace the first everywhere
            // on view.
            RandomPicture(4);
            CopyPictureToScreen();
            for (int y = 0; y < es.surfaceHeight; ++y)
                for (int x = 0; x < es.surfaceWidth; ++x)
                    if (OnScreen(x, y)) {
                        ASSERT_EQ(ScreenAt(x, y), PictureAt(x, y)) << x << "," << y;
                    }
        }
}

TEST(RenderComposition, LookBackFillsTheImageOfTheSurfaceOnly)
{
    for (int depth : {24, 2}) {
        InitEngineState();
        MakeRotatedTestSurfaces(320, 240, 240, 320, 280, depth);
        RandomPicture(5);
        const int64_t bytes = SurfaceBytes(320, 240, depth == 2 ? 2 : 24);
        // Fills the screen before composing so the columns the surface does not reach keep a known
        // value: 0x55 holds level 1 in every two-bit field, and 85 in every colour byte.
        std::fill(es.baseBits, es.baseBits + bytes, 0x55); // level 1, or colour 85,85,85
        es.lookBackMode = 1;
        es.lookBackBackground = {1, 2, 3};
        ComposeScreen();
        for (int py = 0; py < 240; ++py)
            for (int px = 0; px < 320; ++px) {
                // The surface covers screen columns 0 to 280 (the pivot minus rows 0 to 280);
                // columns 281 to 319 must keep the fill.
                bool image = px <= 280;
                if (depth == 2) {
                    ASSERT_EQ(ReadLevel(es.baseBits, 320, 240, px, py), image ? 0 : 1) << px << "," << py;
                    continue;
                }
                int r, g, b;
                ReadColour(es.baseBits, 320, 240, px, py, &r, &g, &b);
                // Packs the three channels into one number, so the background 1, 2, 3 reads 10203
                // and the untouched fill 858585.
                ASSERT_EQ(r * 10000 + g * 100 + b, image ? 10203 : 858585) << px << "," << py;
            }
    }
    // Normal display, grey, defaults: every pixel level 0 whatever picBuf holds.
    InitEngineState();
    MakeTestSurfaces(240, 320, 2);
    RandomPicture(6);
    es.lookBackMode = 1;
    ComposeScreen();
    // 240 by 320 two-bit levels at four per byte make 19200 bytes, each expected to be zero.
    for (int i = 0; i < 240 * 320 / 4; ++i) ASSERT_EQ(es.baseBits[i], 0);
}

// Text ink over random pictures and masks, for random rectangles, against the rule
// applied point by point: only mask level 0 is ink, right and bottom are exclusive.
TEST(RenderComposition, TextMaskPaintsInkInsideTheRectangle)
{
    // The 13 by 7 surface has odd sizes, so rows end partway through a byte of two-bit levels.
    struct Geometry { bool rotated; int w, h; } geometries[] = {{false, 240, 320}, {false, 13, 7}, {true, 240, 320}};
    std::mt19937 random(17);
    for (auto geometry : geometries)
        for (int depth : {24, 2})
            for (int lookBack : {0, 1}) {
                SCOPED_TRACE(testing::Message() << "rotated " << geometry.rotated << " width " << geometry.w << " depth "
                                                << depth << " lookBack " << lookBack);
                InitEngineState();
                if (geometry.rotated) MakeRotatedTestSurfaces(320, 240, 240, 320, 280, depth);
                else MakeTestSurfaces(geometry.w, geometry.h, depth);
                const int w = es.surfaceWidth, h = es.surfaceHeight;
                es.lookBackMode = lookBack;
                es.textColour = {11, 22, 33};
                es.greyText = 1;
                for (int round = 0; round < 4; ++round) {
                    RandomPicture(round);
                    RandomBytes(es.textBits, SurfaceBytes(w, h, 2), round + 100);
                    CopyPictureToScreen();
                    // Left and top run from -5 to the size plus 4 and right and bottom add up to
                    // the size plus 4, so rectangles can be empty, start off the surface or pass
                    // its far edges.
                    int left = static_cast<int>(random() % (w + 10)) - 5, top = static_cast<int>(random() % (h + 10)) - 5;
                    int right = left + static_cast<int>(random() % (w + 5)), bottom = top + static_cast<int>(random() % (h + 5));
                    ApplyTextMask(left, top, right, bottom);
                    // Ink is the grey text level, or 3 in LookBack, at depth 2; in colour it is
                    // the text colour, or white in LookBack.
                    Pixel ink = depth == 2 ? Pixel{lookBack ? 3 : 1, 0, 0}
                                           : lookBack ? Pixel{255, 255, 255} : Pixel{11, 22, 33};
                    for (int y = 0; y < h; ++y)
                        for (int x = 0; x < w; ++x) {
                            if (!OnScreen(x, y)) continue;
                            bool painted = x >= left && x < right && y >= top && y < bottom &&
                                           ReadLevel(es.textBits, w, h, x, y) == 0;
                            ASSERT_EQ(ScreenAt(x, y), painted ? ink : PictureAt(x, y))
                                << x << "," << y << " in " << left << "," << top << "," << right << "," << bottom;
                        }
                }
            }
}

TEST(RenderComposition, TextMaskBounds)
{
    InitEngineState();
    const int w = 240, h = 320;
    MakeTestSurfaces(w, h, 24);
    FillLevels(es.textBits, w, h, 0); // ink everywhere
    FillColour(es.picBuf, w, h, 255, 255, 255);
    CopyPictureToScreen();
    TakeScreenChanged();
    // Neither empty rectangle may paint, though every mask level is ink: (10, 10) stays white.
    ApplyTextMask(10, 10, 10, 200); // right = left
    ApplyTextMask(10, 50, 100, 50); // bottom = top
    EXPECT_EQ(ScreenAt(10, 10), (Pixel{255, 255, 255}));
    // Right and bottom are exclusive, so this rectangle inks up to (w - 2, h - 2) and leaves the
    // last column and row white.
    ApplyTextMask(0, 0, w - 1, h - 1);
    EXPECT_EQ(ScreenAt(w - 2, h - 2), (Pixel{0, 0, 0}));
    EXPECT_EQ(ScreenAt(w - 1, 5), (Pixel{255, 255, 255}));
    EXPECT_EQ(ScreenAt(5, h - 1), (Pixel{255, 255, 255}));
    EXPECT_TRUE(TakeScreenChanged());
    ApplyTextMask(0, 0, w, h);
    EXPECT_EQ(ScreenAt(w - 1, h - 1), (Pixel{0, 0, 0}));
}

TEST(RenderComposition, SnapshotShowsBaseBmpAtItsPhysicalSize)
{
    InitEngineState();
    MakeRotatedTestSurfaces(320, 240, 240, 320, 280, 2);
    // Writes levels 0 to 3 at physical screen points (10 to 13, 3); the conversion must keep the
    // 320 by 240 physical size, not the logical one.
    for (int level = 0; level < 4; ++level) WriteLevel(es.baseBits, 320, 240, 10 + level, 3, level);
    std::vector<uint8_t> rgb;
    BaseBmpToRgb(&rgb);
    ASSERT_EQ(rgb.size(), 320u * 240 * 3);
    // The grey each two-bit level turns into in the RGB frame.
    const int grey[4] = {0, 132, 198, 255};
    for (int level = 0; level < 4; ++level)
        for (int c = 0; c < 3; ++c) EXPECT_EQ(rgb[3 * (3 * 320 + 10 + level) + c], grey[level]);

    MakeTestSurfaces(6, 4, 24);
    WriteColour(es.baseBits, 6, 4, 5, 0, 10, 20, 30);
    std::string folder = MakeTempFolder();
    ASSERT_TRUE(WriteBaseBmpPng(folder + "frame.png"));
    std::vector<uint8_t> read;
    int w = 0, h = 0;
    ASSERT_TRUE(ReadPng(folder + "frame.png", &read, &w, &h));
    EXPECT_EQ(w, 6);
    EXPECT_EQ(h, 4);
    BaseBmpToRgb(&rgb);
    EXPECT_EQ(read, rgb);
    // Pixel (5, 0) of a six-wide frame starts at byte 3 × 5 = 15.
    EXPECT_EQ(read[15], 10);
    EXPECT_EQ(read[16], 20);
    EXPECT_EQ(read[17], 30);
    EXPECT_FALSE(ReadPng(folder + "missing.png", &read, &w, &h));
    RemoveFolder(folder);
}

// The colour frame is copied row by row: it must be the accessor's pixels, every one, on
// odd sizes and on the physical screen of a rotated display.
TEST(RenderComposition, ColourSnapshotIsEveryPixelAsTheAccessorReadsIt)
{
    InitEngineState();
    const struct { int screenW, screenH, surfaceW, surfaceH; bool rotated; } cases[] = {
        {7, 5, 7, 5, false}, {240, 320, 240, 320, false}, {320, 240, 240, 320, true}};
    uint32_t seed = 12345;
    for (const auto& c : cases) {
        if (c.rotated) MakeRotatedTestSurfaces(c.screenW, c.screenH, c.surfaceW, c.surfaceH, 280, 24);
        else MakeTestSurfaces(c.screenW, c.screenH, 24);
        // A linear congruential step fills the screen, taking bits from above the low sixteen; the
        // seed runs on across cases, so each case gets fresh bytes.
        for (int64_t i = 0; i < SurfaceBytes(c.screenW, c.screenH, 24); ++i)
            es.baseBits[i] = static_cast<uint8_t>((seed = seed * 1103515245u + 12345u) >> 16);
        std::vector<uint8_t> rgb;
        BaseBmpToRgb(&rgb);
        // The RGB frame is three bytes per pixel with no row padding, even at width 7.
        ASSERT_EQ(rgb.size(), static_cast<size_t>(3 * c.screenW * c.screenH));
        for (int y = 0; y < c.screenH; ++y)
            for (int x = 0; x < c.screenW; ++x) {
                int r = -1, g = -1, b = -1;
                ReadColour(es.baseBits, c.screenW, c.screenH, x, y, &r, &g, &b);
                const uint8_t* p = &rgb[3 * (static_cast<size_t>(y) * c.screenW + x)];
                ASSERT_EQ((std::vector<int>{p[0], p[1], p[2]}), (std::vector<int>{r, g, b})) << x << "," << y;
            }
    }
}
