// Picture decoding: every depth on both paths, row forms, transparency, cropping,
// refused and broken files, graphic sets, and the shared BMP suite.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <cstdlib>
#include <random>

#include "state/engine_state.h"
#include "platform/codepage.h"
#include "platform/files.h"
#include "platform/image_out.h"
#include "platform/window.h"
#include "engine/graphic_sets.h"
#include "render/pictures.h"
#include "render/surfaces.h"
#include "scenario/picture_source.h"
#include "tests/test_support.h"
#include "tests/shown_calls.h"

namespace {

// Each test starts from freshly initialised engine state and an empty list of shown messages, and
// works in its own temporary folder, which TearDown removes.
class RenderPictures : public ::testing::Test {
protected:
    void SetUp() override
    {
        InitEngineState();
        ClearShownMessages();
        folder = MakeTempFolder();
        ASSERT_FALSE(folder.empty());
    }
    void TearDown() override { RemoveFolder(folder); }

    // Decodes the file at `path` at (x, y) as picture `index`.
    // A size of -1 stands for the file's own size.
    void DecodeFile(const std::string& path, int x, int y, int index = 0, int64_t size = -1)
    {
        PictureSource source;
        source.file = FileOpenRead(path);
        ASSERT_NE(source.file, nullptr) << path;
        // Passing a size larger than the file makes the source claim bytes the file does not hold.
        // ShortFileDrawsTheWholePixelsItHolds uses this to copy a compiled scenario's record.
        source.size = size < 0 ? FileSize(source.file) : size;
        source.x = x;
        source.y = y;
        source.ownsFile = true;
        // The refusal message shows this path as its text, so RefusedAndEmptyFilesDrawNothing can
        // expect folder + "p.bmp" there.
        source.messagePath = Utf8ToUtf16(path);
        // The index selects the picture's transparency settings, pictureTransparent[index] and
        // pictureKeyIndex[index]. TransparentIndexKeepsWhatLayThere relies on index 7 being
        // flagged and index 8 not.
        DecodeSourceShown(&source, index);
        FileClose(source.file);
    }
    void Decode(const std::vector<uint8_t>& bytes, int x, int y, int index = 0, int64_t size = -1)
    {
        // Every call overwrites the same p.bmp, so each decode reads only the bytes it was just
        // given.
        std::string path = folder + "p.bmp";
        ASSERT_TRUE(WriteTestFile(path, bytes));
        DecodeFile(path, x, y, index, size);
    }

    std::string folder;
};

// The values are fixed by the seed, so a failing case repeats exactly. Each value lies in [0,
// limit).
std::vector<uint32_t> RandomValues(size_t count, uint32_t limit, unsigned seed)
{
    std::mt19937 random(seed);
    std::vector<uint32_t> values(count);
    for (auto& v : values) v = random() % limit;
    return values;
}

// Paletted pictures get 2^bits random 24-bit colours and indices below 2^bits, drawn from seeds
// seed and seed + 1 so the two sequences differ. 24-bit pictures hold their colours directly.
TestBmp RandomBmp(int width, int height, int bits, unsigned seed)
{
    TestBmp bmp;
    bmp.width = width;
    bmp.height = height;
    bmp.bits = bits;
    if (bits <= 8) {
        bmp.palette = RandomValues(size_t{1} << bits, 0x1000000, seed);
        bmp.pixels = RandomValues(static_cast<size_t>(width) * height, 1u << bits, seed + 1);
    } else {
        bmp.pixels = RandomValues(static_cast<size_t>(width) * height, 0x1000000, seed);
    }
    return bmp;
}

// Pixels are kept top line first, so t is the line counted from the picture's top, whatever order
// the file stores its rows in.
uint32_t ColourAt(const TestBmp& bmp, int j, int t)
{
    uint32_t v = bmp.pixels[static_cast<size_t>(t) * bmp.width + j];
    return bmp.bits <= 8 ? bmp.palette[v] : v;
}

// Packs the colour read back from picBuf as 0xRRGGBB, the same form ColourAt returns, so the two
// compare directly.
uint32_t SurfaceColour(int x, int y)
{
    int r = 0, g = 0, b = 0;
    ReadColour(es.picBuf, es.surfaceWidth, es.surfaceHeight, x, y, &r, &g, &b);
    return static_cast<uint32_t>(r << 16 | g << 8 | b);
}

// On the grey path picBuf holds a level per pixel rather than a colour, so expected colours are
// reduced to their level before comparing.
int LevelOf(uint32_t rgb) { return GreyLevel(rgb >> 16 & 255, rgb >> 8 & 255, rgb & 255); }

// Every point of picBuf: the picture's pixel where it lands (unless it has the
// transparent index), the background elsewhere. A picture shows at most its first W
// columns and its top H lines, wherever it is placed.
void ExpectPicture(const TestBmp& bmp, int x, int y, uint32_t background, int keyIndex = -1)
{
    const int w = es.surfaceWidth, h = es.surfaceHeight;
    // Example: a 250x330 picture at (-7, -9) on a 240x320 surface gives cols 240 and rows 320.
    // Surface columns 0 to 232 show picture columns 7 to 239. Columns 233 to 239 keep the
    // background even though the picture is wider.
    const int cols = std::min(w, bmp.width), rows = std::min(h, bmp.height);
    bool grey = es.displayDepth == 2;
    for (int sy = 0; sy < h; ++sy)
        for (int sx = 0; sx < w; ++sx) {
            // j and t are the picture coordinates that would land on surface point (sx, sy). A
            // negative value or one past cols/rows means the background shows there.
            int j = sx - x, t = sy - y;
            uint32_t expect = background;
            // keyIndex defaults to -1, which no stored value equals, since every value is below
            // 0x1000000. Without a key, every landing pixel is expected drawn.
            if (j >= 0 && t >= 0 && j < cols && t < rows &&
                static_cast<int>(bmp.pixels[static_cast<size_t>(t) * bmp.width + j]) != keyIndex)
                expect = ColourAt(bmp, j, t);
            if (grey)
                ASSERT_EQ(ReadLevel(es.picBuf, w, h, sx, sy), LevelOf(expect)) << "at " << sx << "," << sy;
            else
                ASSERT_EQ(SurfaceColour(sx, sy), expect) << "at " << sx << "," << sy;
        }
}

void FillBackground(uint32_t rgb)
{
    // FillBackground writes the level on the grey path and the colour otherwise, matching how
    // ExpectPicture reads the surface back.
    if (es.displayDepth == 2) FillLevels(es.picBuf, es.surfaceWidth, es.surfaceHeight, LevelOf(rgb));
    else FillColour(es.picBuf, es.surfaceWidth, es.surfaceHeight, rgb >> 16, rgb >> 8 & 255, rgb & 255);
}

} // namespace

TEST_F(RenderPictures, EveryDepthOnBothPathsAndBothRowForms)
{
    for (int depth : {2, 24})
        for (int bits : {1, 2, 4, 8, 24})
            for (bool unaligned : {false, true}) {
                SCOPED_TRACE(testing::Message() << "depth " << depth << " bits " << bits << " unaligned " << unaligned);
                MakeTestSurfaces(32, 16, depth);
                const uint32_t background = 0x406080;
                // The background differs from any colour the test picks on purpose, so a pixel
                // drawn outside the picture's place would be caught.
                FillBackground(background);
                // 13 columns leave a part-filled, padded last byte; unaligned rows need whole bytes.
                TestBmp bmp = RandomBmp(unaligned ? 16 : 13, 5, bits, bits * 7 + unaligned);
                bmp.unaligned = unaligned;
                Decode(EncodeTestBmp(bmp), 3, 2);
                ExpectPicture(bmp, 3, 2, background);
                // A valid file must decode without showing any message.
                EXPECT_TRUE(ShownMessages().empty());
            }
}

TEST_F(RenderPictures, TwentyFourBitRowsAlignedToFourBytes)
{
    MakeTestSurfaces(8, 8, 24);
    // Three pixels at 3 bytes each make 9 bytes, padded up to a multiple of four.
    TestBmp bmp = RandomBmp(3, 4, 24, 11); // 9 bytes of pixels, stored in 12
    std::vector<uint8_t> bytes = EncodeTestBmp(bmp);
    // 14 bytes of file header plus 40 of info header make 54, followed by four rows of 12 bytes,
    // 102 bytes in all.
    ASSERT_EQ(bytes.size(), 54u + 4 * 12);
    Decode(bytes, 0, 0);
    // Nothing was filled here, so the rest of the 8x8 surface is expected to read black as
    // MakeTestSurfaces left it.
    ExpectPicture(bmp, 0, 0, 0);
}

TEST_F(RenderPictures, TransparentIndexKeepsWhatLayThere)
{
    for (int depth : {2, 24}) {
        MakeTestSurfaces(20, 10, depth);
        FillBackground(0xFFFFFF);
        TestBmp bmp = RandomBmp(12, 6, 4, 5);
        // Index 5 is made black so that, if its pixels were drawn, they would differ from the
        // white background.
        bmp.palette[5] = 0x000000;
        es.pictureTransparent[7] = 1;
        es.pictureKeyIndex[7] = 5;
        Decode(EncodeTestBmp(bmp), 4, 2, 7);
        ExpectPicture(bmp, 4, 2, 0xFFFFFF, 5);
        // The same picture without the flag draws index 5 as well.
        FillBackground(0xFFFFFF);
        Decode(EncodeTestBmp(bmp), 4, 2, 8);
        ExpectPicture(bmp, 4, 2, 0xFFFFFF);
    }
}

TEST_F(RenderPictures, TwentyFourBitPicturesIgnoreTheTransparencyFlag)
{
    MakeTestSurfaces(10, 10, 24);
    TestBmp bmp = RandomBmp(4, 4, 24, 3);
    // The first two lines hold the raw value 5, the same number as the key index. They must still
    // be drawn, because 24-bit pixels are colours, not indices.
    std::fill(bmp.pixels.begin(), bmp.pixels.begin() + 8, 5u); // values equal to the key index
    es.pictureTransparent[2] = 1;
    es.pictureKeyIndex[2] = 5;
    Decode(EncodeTestBmp(bmp), 1, 1, 2);
    ExpectPicture(bmp, 1, 1, 0);
}

TEST_F(RenderPictures, CroppedAtTheSurfaceEdges)
{
    struct Case { int width, height, x, y; } cases[] = {
        {100, 20, 200, 5},   // columns 0-39 shown
        {30, 300, 10, 100},  // lines 0-219 at 100-319
        {30, 400, 0, 0},     // only the top 320 lines
        {250, 330, -7, -9},  // over every edge: its first 240 columns and top 320 lines
        {230, 310, 20, 15},  // over the right and bottom edges
        {20, 20, 240, 0},    // entirely right of the surface
        {20, 20, 0, -20},    // entirely above it
    };
    for (int depth : {2, 24})
        for (auto c : cases) {
            SCOPED_TRACE(testing::Message() << "depth " << depth << " " << c.width << "x" << c.height << " at " << c.x
                                            << "," << c.y);
            MakeTestSurfaces(240, 320, depth);
            FillBackground(0xFFFFFF);
            // An 8-bit picture is used throughout, seeded by its size so each case gets different
            // pixels.
            TestBmp bmp = RandomBmp(c.width, c.height, 8, c.width + c.height);
            Decode(EncodeTestBmp(bmp), c.x, c.y);
            ExpectPicture(bmp, c.x, c.y, 0xFFFFFF);
        }
}

TEST_F(RenderPictures, LargerInfoHeadersAndGapsBeforeTheRows)
{
    for (int infoBytes : {40, 52, 108, 124, 300})
        for (int gap : {0, 3, 900}) {
            SCOPED_TRACE(testing::Message() << "info " << infoBytes << " gap " << gap);
            MakeTestSurfaces(16, 8, 24);
            // The rows must be found wherever the larger info header and the gap put them, and the
            // picture must still decode without a message.
            TestBmp bmp = RandomBmp(9, 5, 8, infoBytes + gap);
            bmp.infoBytes = infoBytes;
            bmp.gapBytes = gap;
            Decode(EncodeTestBmp(bmp), 2, 1);
            ExpectPicture(bmp, 2, 1, 0);
            EXPECT_TRUE(ShownMessages().empty());
        }
}

TEST_F(RenderPictures, RefusedAndEmptyFilesDrawNothing)
{
    TestBmp good = RandomBmp(6, 4, 8, 1);
    // Writes v as four little-endian bytes. BMP keeps its header fields this way, with the row
    // offset at 10, the info header size at 14, the width at 18 and the height at 22.
    auto put32 = [](std::vector<uint8_t>& b, size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
    };
    struct Case {
        const char* name;
        std::function<void(std::vector<uint8_t>&)> change;
        bool irregular;
    } cases[] = {
        {"signature", [](auto& b) { b[1] = 'N'; }, true},
        {"only the signature", [](auto& b) { b.resize(2); }, true},
        {"cut in the info header", [](auto& b) { b.resize(30); }, true},
        {"OS/2 header", [&](auto& b) { put32(b, 14, 12); }, true},
        {"rows inside the info header", [&](auto& b) { put32(b, 10, 40); }, true},
        {"info header past the rows", [&](auto& b) { put32(b, 14, 2000); }, true},
        {"16 bits", [](auto& b) { b[28] = 16; }, false},
        {"32 bits", [](auto& b) { b[28] = 32; }, false},
        {"0 bits", [](auto& b) { b[28] = 0; }, false},
        {"height 0", [&](auto& b) { put32(b, 22, 0); }, false},
        {"height -4", [&](auto& b) { put32(b, 22, static_cast<uint32_t>(-4)); }, false},
        {"width 0", [&](auto& b) { put32(b, 18, 0); }, false},
        {"width -6", [&](auto& b) { put32(b, 18, static_cast<uint32_t>(-6)); }, false},
        {"rows beyond the end", [&](auto& b) { put32(b, 10, 100000); }, false},
        {"overflowing sizes", [&](auto& b) { put32(b, 18, 0x7FFFFFFF); put32(b, 22, 0x7FFFFFFF); b[28] = 24; }, false},
        {"no rows at all", [&](auto& b) { b.resize(b[10] | b[11] << 8); }, false},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        MakeTestSurfaces(16, 8, 24);
        FillBackground(0x123456);
        ClearShownMessages();
        std::vector<uint8_t> bytes = EncodeTestBmp(good);
        c.change(bytes);
        Decode(bytes, 1, 1);
        // An empty TestBmp has width and height 0, so every surface point is expected to keep the
        // 0x123456 background.
        ExpectPicture(TestBmp{}, 0, 0, 0x123456);
        // Only damage to the file's structure shows the "File Irregal" message, exactly once.
        // Unsupported depths and sizes are refused silently.
        if (c.irregular) {
            ASSERT_EQ(ShownMessages().size(), 1u);
            EXPECT_EQ(ShownMessages()[0].caption, "File Irregal");
            EXPECT_EQ(ShownMessages()[0].text, folder + "p.bmp");
        } else {
            EXPECT_TRUE(ShownMessages().empty());
        }
    }
}

// The source claims the whole picture (as a compiled scenario's record does) but the file
// ends early.
TEST_F(RenderPictures, ShortFileDrawsTheWholePixelsItHolds)
{
    MakeTestSurfaces(16, 8, 24);
    FillBackground(0);
    TestBmp bmp = RandomBmp(8, 4, 8, 9);
    std::vector<uint8_t> bytes = EncodeTestBmp(bmp);
    int64_t size = static_cast<int64_t>(bytes.size());
    // The row offset is read from the low two bytes of its field, which is enough for this small
    // file.
    size_t rowsAt = bytes[10] | bytes[11] << 8;
    bytes.resize(rowsAt + 2 * 8 + 3); // lines 3 and 2 whole, 3 pixels of line 1, nothing of line 0
    // The full original size is passed, so the source claims more than the cut file holds.
    Decode(bytes, 0, 0, 0, size);
    for (int t = 0; t < 4; ++t)
        for (int j = 0; j < 8; ++j) {
            // Pixels the file no longer holds must keep the black fill.
            bool held = t >= 2 || (t == 1 && j < 3);
            EXPECT_EQ(SurfaceColour(j, t), held ? ColourAt(bmp, j, t) : 0u) << j << "," << t;
        }
}

TEST_F(RenderPictures, RowsLongerThanTheRowBuffer)
{
    // 700 pixels at 24 bits: 2100 bytes a row; the second and third rows must still line up.
    MakeTestSurfaces(240, 8, 24);
    TestBmp bmp = RandomBmp(700, 3, 24, 21);
    Decode(EncodeTestBmp(bmp), 0, 2);
    ExpectPicture(bmp, 0, 2, 0);
}

TEST_F(RenderPictures, HugeClaimsCostNoMoreThanTheSurface)
{
    MakeTestSurfaces(240, 320, 24);
    // A width of a billion pixels over two stored rows of 4000 bytes: each row is drawn
    // from its own bytes as far as the surface reaches.
    TestBmp narrow = RandomBmp(4000, 2, 8, 4);
    std::vector<uint8_t> bytes = EncodeTestBmp(narrow);
    for (int i = 0; i < 4; ++i) bytes[18 + i] = static_cast<uint8_t>(1000000000u >> (8 * i));
    Decode(bytes, 0, 0);
    // Only the 240 columns the surface reaches are checked, on both lines, against the picture's
    // own pixels.
    for (int t = 0; t < 2; ++t)
        for (int j = 0; j < 240; ++j) ASSERT_EQ(SurfaceColour(j, t), ColourAt(narrow, j, t)) << j << "," << t;

    // Three million by two million pixels in a file of a few bytes: nothing to draw.
    FillBackground(0x010203);
    TestBmp big = RandomBmp(4, 4, 24, 2);
    bytes = EncodeTestBmp(big);
    for (int i = 0; i < 4; ++i) {
        bytes[18 + i] = static_cast<uint8_t>(3000000u >> (8 * i));
        bytes[22 + i] = static_cast<uint8_t>(2000000u >> (8 * i));
    }
    Decode(bytes, 0, 0);
    ExpectPicture(TestBmp{}, 0, 0, 0x010203);
}

TEST_F(RenderPictures, GraphicSetZeroIsBackgroundOnly)
{
    MakeTestSurfaces(16, 8, 24);
    es.pageBackground = {10, 20, 30};
    // Entry 0 of set 0 points at picture 1, which has a name. The test expects it never drawn and
    // no message shown.
    es.graphicSet[0][0] = 1;
    es.pictureName[1][0] = u'x';
    DrawGraphicSet(0);
    ExpectPicture(TestBmp{}, 0, 0, 0x0A141E);
    MakeTestSurfaces(16, 8, 2);
    es.greyPageBackground = 1;
    DrawGraphicSet(0);
    // Grey level 1 in all four 2-bit fields of a byte gives 0x55. 16 x 8 pixels fill 32 bytes.
    for (int i = 0; i < 16 * 8 / 4; ++i) EXPECT_EQ(es.picBuf[i], 0x55);
    EXPECT_TRUE(ShownMessages().empty());
}

// Needs the text scenario's picture source; skipped while that is not in this build.
TEST_F(RenderPictures, GraphicSetDrawsEntryZeroOnTop)
{
    MakeTestSurfaces(16, 8, 24);
    TestBmp a = RandomBmp(6, 4, 8, 1), b = RandomBmp(6, 4, 8, 2);
    ASSERT_TRUE(WriteTestFile(folder + "a.bmp", EncodeTestBmp(a)));
    ASSERT_TRUE(WriteTestFile(folder + "b.bmp", EncodeTestBmp(b)));
    std::u16string dir = Utf8ToUtf16(folder);
    // The picture names are bare file names, with the test folder put in programDir, where they
    // are expected to be found.
    std::copy(dir.begin(), dir.end(), es.programDir);
    std::u16string nameA = u"a.bmp", nameB = u"b.bmp";
    std::copy(nameA.begin(), nameA.end(), es.pictureName[3]);
    std::copy(nameB.begin(), nameB.end(), es.pictureName[4]);
    es.pictureX[3] = 0, es.pictureY[3] = 0;
    es.pictureX[4] = 3, es.pictureY[4] = 2;
    PictureSource probe;
    // The probe only checks that picture 3 can be opened here, then closes it again.
    if (!OpenPictureSourceShown(3, &probe)) GTEST_SKIP() << "picture source not built yet";
    ClosePictureSource(&probe);

    es.graphicSet[5][0] = 3;
    es.graphicSet[5][1] = -1;
    es.graphicSet[5][2] = 4;
    es.graphicSet[5][3] = -1;
    // Where neither picture lies, the test expects white.
    DrawGraphicSet(5);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 16; ++x) {
            uint32_t expect = 0xFFFFFF;
            if (x >= 3 && y >= 2 && x < 9 && y < 6) expect = ColourAt(b, x - 3, y - 2);
            // a is assigned after b, so picture 3 (entry 0) is expected over picture 4 where they
            // overlap, at x 3 to 5 and y 2 to 3.
            if (x < 6 && y < 4) expect = ColourAt(a, x, y);
            ASSERT_EQ(SurfaceColour(x, y), expect) << x << "," << y;
        }
}

// The public BMP suite: pictures with a reference must match it exactly on the colour
// path; every file, on both paths and at any position, must decode without fault.
TEST_F(RenderPictures, SharedBmpSuite)
{
    namespace fs = std::filesystem;
    fs::path suite = fs::path(TAVOLIN_SOURCE_DIR) / ".." / "shared" / "bmp";
    if (const char* other = std::getenv("TAVOLIN_BMP_SUITE")) suite = other;
    if (!fs::is_directory(suite)) GTEST_SKIP() << "no BMP suite at " << suite;
    int compared = 0, files = 0;
    for (const char* group : {"good", "questionable", "bad"})
        for (const auto& entry : fs::directory_iterator(suite / group)) {
            if (entry.path().extension() != ".bmp") continue;
            ++files;
            std::string name = entry.path().stem().string();
            SCOPED_TRACE(entry.path().string());
            // Each file is decoded on both paths at three places, one cropping the right and
            // bottom and one the left and top. Nothing is checked beyond the decode completing.
            for (int depth : {24, 2})
                for (auto at : {std::pair{5, 7}, std::pair{200, 300}, std::pair{-60, -30}}) {
                    MakeTestSurfaces(240, 320, depth);
                    FillBackground(0x00FF00);
                    DecodeFile(entry.path().string(), at.first, at.second);
                }
            // A reference PNG pairs with a BMP by the same stem. Files without one are only
            // decoded, not compared.
            fs::path reference = suite / "reference" / (name + ".png");
            if (!fs::exists(reference)) continue;
            std::vector<uint8_t> rgb;
            int w = 0, h = 0;
            ASSERT_TRUE(ReadPng(reference.string(), &rgb, &w, &h));
            TestBmp expected;
            expected.width = w;
            expected.height = h;
            expected.bits = 24;
            // The PNG's RGB triples become packed 24-bit pixels, top line first, as ExpectPicture
            // expects.
            for (size_t i = 0; i < rgb.size(); i += 3)
                expected.pixels.push_back(static_cast<uint32_t>(rgb[i] << 16 | rgb[i + 1] << 8 | rgb[i + 2]));
            MakeTestSurfaces(240, 320, 24);
            FillBackground(0x00FF00);
            // Messages from the decodes above, which include bad files, are dropped, so only this
            // decode must show none.
            ClearShownMessages();
            DecodeFile(entry.path().string(), 5, 7);
            ExpectPicture(expected, 5, 7, 0x00FF00);
            EXPECT_TRUE(ShownMessages().empty());
            ++compared;
        }
    int references = 0;
    for (const auto& entry : fs::directory_iterator(suite / "reference")) references += entry.path().extension() == ".png";
    // Every compared file had a reference, so equal counts mean no reference PNG lacks a BMP in
    // some group.
    EXPECT_EQ(compared, references); // every reference belongs to a file that was compared
    EXPECT_GT(compared, 0);
    // Some files have no reference and are only decoded.
    EXPECT_GT(files, compared);
}
