// The fast paths of picture decoding and screen composition against the per-pixel
// reference of tests/pixel_reference.h, byte for byte, on random pictures, masks and
// geometries and on the shared BMP suite.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

#include "state/engine_state.h"
#include "platform/files.h"
#include "render/byte_shuffles.h"
#include "render/composition.h"
#include "render/pictures.h"
#include "render/surfaces.h"
#include "scenario/picture_source.h"
#include "tests/pixel_reference.h"
#include "tests/test_support.h"

namespace {

std::vector<uint8_t> Bytes(const uint8_t* bits, int64_t count) { return {bits, bits + count}; }

// The pixels of a surface of w x h as bytes. On the grey path the fields past the last
// pixel in the last byte hold no pixel, and whole-byte passes may carry them along.
std::vector<uint8_t> Pixels(const uint8_t* bits, int w, int h)
{
    std::vector<uint8_t> bytes = Bytes(bits, SurfaceBytes(w, h, GreyPath() ? 2 : 24));
    const int64_t pixels = static_cast<int64_t>(w) * h;
    if (GreyPath() && pixels % 4) bytes.back() &= static_cast<uint8_t>(0xFF << (8 - 2 * (pixels % 4)));
    return bytes;
}
std::vector<uint8_t> ScreenPixels() { return Pixels(es.baseBits, es.screenWidth, es.screenHeight); }

void Randomise(uint8_t* bits, int64_t count, std::mt19937& random)
{
    for (int64_t i = 0; i < count; ++i) bits[i] = static_cast<uint8_t>(random());
}

int64_t LayerBytes() { return SurfaceBytes(es.surfaceWidth, es.surfaceHeight, GreyPath() ? 2 : 24); }
int64_t ScreenBytes() { return SurfaceBytes(es.screenWidth, es.screenHeight, GreyPath() ? 2 : 24); }

class FastPaths : public ::testing::Test {
protected:
    void SetUp() override
    {
        InitEngineState();
        folder = MakeTempFolder();
        ASSERT_FALSE(folder.empty());
    }
    void TearDown() override { RemoveFolder(folder); }

    // Decodes `bytes` through the player (from a file) and through the reference, each
    // over the same random picture layer, and expects the same layer and the same refusal.
    void ExpectSameDecoding(const std::vector<uint8_t>& bytes, int key, int x, int y, std::mt19937& random)
    {
        Randomise(es.picBuf, LayerBytes(), random);
        std::vector<uint8_t> before = Bytes(es.picBuf, LayerBytes());
        const bool refused = !reference::DecodeBmp(bytes, key, x, y);
        std::vector<uint8_t> expected = Bytes(es.picBuf, LayerBytes());
        std::copy(before.begin(), before.end(), es.picBuf);

        std::string path = folder + "p.bmp";
        ASSERT_TRUE(WriteTestFile(path, bytes));
        PictureSource source;
        source.file = FileOpenRead(path);
        ASSERT_NE(source.file, nullptr);
        source.size = FileSize(source.file);
        BmpOutcome outcome = DecodeBmp(PictureBytes(&source), x, y, key);
        FileClose(source.file);
        ASSERT_EQ(outcome == BmpRefused, refused);
        ASSERT_TRUE(Bytes(es.picBuf, LayerBytes()) == expected)
            << "first difference at byte "
            << std::mismatch(expected.begin(), expected.end(), es.picBuf).first - expected.begin();
    }

    std::string folder;
};

TestBmp RandomBmp(std::mt19937& random, int bits, int width, int height)
{
    TestBmp bmp;
    bmp.bits = bits;
    bmp.width = width;
    bmp.height = height;
    if (bits <= 8)
        for (int i = 0; i < (1 << bits); ++i) bmp.palette.push_back(random() & 0xFFFFFF);
    for (int i = 0; i < width * height; ++i) bmp.pixels.push_back(bits <= 8 ? random() % (1u << bits) : random() & 0xFFFFFF);
    return bmp;
}

// Every depth and both paths, on surfaces whose widths do and do not share rows' fields,
// at positions that crop each side, with and without a transparent index, in both row
// forms, and cut short inside the rows; with the processor's byte shuffles and without.
TEST_F(FastPaths, DecodingMatchesTheReferenceOnRandomPictures)
{
    std::mt19937 random(16);
    struct Surface {
        int w, h;
    };
    for (Surface s : {Surface{240, 320}, Surface{13, 9}, Surface{7, 30}})
        for (int depth : {24, 2})
            for (int bits : {1, 2, 4, 8, 24})
                for (int round = 0; round < 12; ++round) {
                    MakeTestSurfaces(s.w, s.h, depth);
                    TestBmp bmp = RandomBmp(random, bits, 1 + random() % (s.w + 9), 1 + random() % (s.h + 5));
                    bmp.unaligned = round % 4 == 3 && bmp.width * bits % 8 == 0;
                    // Index 0, the usual transparent colour, and any other.
                    const int key = round % 2 == 0 ? -1
                                    : round % 4 == 1 ? 0
                                                     : static_cast<int>(random() % (bits <= 8 ? 1 << bits : 256));
                    if (key >= 0 && round % 3 == 0) // transparent stretches, as round a figure
                        for (size_t i = 0; i < bmp.pixels.size(); ++i)
                            if (i & 32) bmp.pixels[i] = static_cast<uint32_t>(key);
                    std::vector<uint8_t> bytes = EncodeTestBmp(bmp);
                    if (round % 3 == 2) bytes.resize(bytes.size() - random() % (bytes.size() / 2));
                    int x = static_cast<int>(random() % (s.w + 10)) - 5, y = static_cast<int>(random() % (s.h + 10)) - 5;
                    SCOPED_TRACE(testing::Message() << s.w << "x" << s.h << " depth " << depth << " bits " << bits
                                                    << " round " << round << " at " << x << "," << y);
                    for (bool shuffles : {true, false}) {
                        AllowByteShuffles(shuffles);
                        ExpectSameDecoding(bytes, key, x, y, random);
                    }
                }
}

// Headers and sizes that the fixtures above never write: random bytes over the fields.
TEST_F(FastPaths, DecodingMatchesTheReferenceOnDamagedHeaders)
{
    std::mt19937 random(61);
    for (int round = 0; round < 300; ++round) {
        MakeTestSurfaces(round % 2 ? 13 : 24, 11, round % 3 ? 24 : 2);
        TestBmp bmp = RandomBmp(random, std::vector<int>{1, 2, 4, 8, 24}[random() % 5], 1 + random() % 20, 1 + random() % 14);
        std::vector<uint8_t> bytes = EncodeTestBmp(bmp);
        for (int k = 0; k < 3; ++k) bytes[random() % 54] = static_cast<uint8_t>(random());
        SCOPED_TRACE(round);
        ExpectSameDecoding(bytes, static_cast<int>(random() % 256), static_cast<int>(random() % 9) - 3, static_cast<int>(random() % 9) - 3, random);
    }
}

// The public BMP suite, every file on both paths, at places that crop it on each side and
// with a transparent index; with the processor's byte shuffles and without.
TEST_F(FastPaths, DecodingMatchesTheReferenceOnTheSharedBmpSuite)
{
    namespace fs = std::filesystem;
    fs::path suite = fs::path(TAVOLIN_SOURCE_DIR) / ".." / "shared" / "bmp";
    if (const char* other = std::getenv("TAVOLIN_BMP_SUITE")) suite = other;
    if (!fs::is_directory(suite)) GTEST_SKIP() << "no BMP suite at " << suite;
    std::mt19937 random(7);
    int files = 0;
    for (const char* group : {"good", "questionable", "bad"})
        for (const auto& entry : fs::directory_iterator(suite / group)) {
            if (entry.path().extension() != ".bmp") continue;
            std::ifstream in(entry.path(), std::ios::binary);
            std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            ++files;
            SCOPED_TRACE(entry.path().string());
            for (int depth : {24, 2})
                for (auto at : {std::pair{5, 7}, std::pair{200, 300}, std::pair{-60, -30}})
                    for (bool shuffles : {true, false}) {
                        MakeTestSurfaces(240, 320, depth);
                        AllowByteShuffles(shuffles);
                        ExpectSameDecoding(bytes, at.first == 5 ? 1 : -1, at.first, at.second, random);
                    }
        }
    EXPECT_GT(files, 0);
}

// A random state for one composition: the display mode and LookBack, the colours (dim
// colours at times outside a byte), the picture layer, the mask and what the screen held.
void RandomComposition(std::mt19937& random)
{
    auto colour = [&] { return Rgb{static_cast<int>(random() % 256), static_cast<int>(random() % 256), static_cast<int>(random() % 256)}; };
    es.displayMode = static_cast<int>(random() % 3);
    es.lookBackMode = random() % 4 == 0;
    es.dimLow = colour();
    es.dimHigh = colour();
    if (random() % 5 == 0) es.dimHigh.g = 300 + static_cast<int>(random() % 400);
    if (random() % 5 == 0) es.dimLow.r = -static_cast<int>(random() % 300);
    es.textColour = colour();
    es.lookBackTextColour = colour();
    es.lookBackBackground = colour();
    for (auto& level : es.greyDimMap) level = static_cast<uint8_t>(random() % 4);
    es.greyText = static_cast<int>(random() % 4);
    es.greyLookBackText = static_cast<int>(random() % 4);
    es.greyLookBackBackground = static_cast<int>(random() % 4);
    Randomise(es.picBuf, LayerBytes(), random);
    Randomise(es.baseBits, ScreenBytes(), random);
    const int64_t maskBytes = SurfaceBytes(es.surfaceWidth, es.surfaceHeight, 2);
    Randomise(es.textBits, maskBytes, random);
    if (random() % 2) // a mask like text: mostly clear, with clear runs
        for (int64_t i = 0; i < maskBytes; ++i)
            if (random() % 3) es.textBits[i] = 0xFF;
}

// ComposeScreen and ApplyTextMask (over the whole surface, then over [left, right) x
// [top, bottom)) on surfaces already made, against the reference from the same screen;
// then CopyPictureToScreen, which is ComposeScreen in display mode 1 outside LookBack.
void ExpectSameComposition(int left, int top, int right, int bottom, const std::string& what)
{
    const int w = es.surfaceWidth, h = es.surfaceHeight;
    std::vector<uint8_t> before = Bytes(es.baseBits, ScreenBytes());
    reference::ComposeScreen();
    reference::ApplyTextMask(0, 0, w, h);
    reference::ApplyTextMask(left, top, right, bottom);
    std::vector<uint8_t> expected = ScreenPixels();
    std::copy(before.begin(), before.end(), es.baseBits);
    ComposeScreen();
    ApplyTextMask(0, 0, w, h);
    ApplyTextMask(left, top, right, bottom);
    ASSERT_TRUE(ScreenPixels() == expected) << what << " " << w << "x" << h << " depth " << es.displayDepth
                                            << " mode " << es.displayMode << " lookBack " << es.lookBackMode;

    std::copy(before.begin(), before.end(), es.baseBits);
    es.displayMode = 1;
    es.lookBackMode = 0;
    reference::ComposeScreen();
    expected = ScreenPixels();
    std::copy(before.begin(), before.end(), es.baseBits);
    CopyPictureToScreen();
    ASSERT_TRUE(ScreenPixels() == expected) << "copy, " << what;
}

// The normal display, the rotated one (the turned surface wholly, partly or not at all on
// the screen) and a larger unrotated screen; with the processor's byte shuffles and without.
TEST_F(FastPaths, CompositionMatchesTheReference)
{
    for (bool shuffles : {true, false}) {
        AllowByteShuffles(shuffles);
        std::mt19937 random(3);
        for (int round = 0; round < 400; ++round) {
            const int w = 1 + static_cast<int>(random() % 40), h = 1 + static_cast<int>(random() % 40);
            const int depth = random() % 2 ? 2 : 24;
            const int kind = round % 3;
            if (kind == 0) MakeTestSurfaces(w, h, depth);
            else if (kind == 1) {
                int pw = 1 + static_cast<int>(random() % 50), ph = 1 + static_cast<int>(random() % 50);
                MakeRotatedTestSurfaces(pw, ph, w, h, static_cast<int>(random() % (pw + h + 10)) - 5, depth);
            } else {
                MakeRotatedTestSurfaces(w + static_cast<int>(random() % 5), h + static_cast<int>(random() % 5), w, h, 0, depth);
                es.rotated = 0;
            }
            RandomComposition(random);
            // Unrotated, LookBack fills the whole screen, beyond the surface's image too
            // (RenderComposition's own tests hold that); the reference fills the image only.
            if (kind == 2) es.lookBackMode = 0;
            const int left = static_cast<int>(random() % (w + 6)) - 3, top = static_cast<int>(random() % (h + 6)) - 3;
            const int right = left + static_cast<int>(random() % (w + 6)), bottom = top + static_cast<int>(random() % (h + 6));
            ExpectSameComposition(left, top, right, bottom,
                                  "round " + std::to_string(round) + " kind " + std::to_string(kind) + (shuffles ? "" : " plain"));
        }
    }
}

// The handheld's rotated screen, where whole tiles and blocks of four columns meet the
// screen's edges: the surface wholly on the screen, pushed past either side, and a width
// whose rows do not start mask bytes.
TEST_F(FastPaths, RotatedHandheldScreenMatchesTheReference)
{
    std::mt19937 random(5);
    struct Case {
        int w, pivot;
    };
    for (bool shuffles : {true, false})
        for (Case c : {Case{240, 319}, Case{240, 300}, Case{240, 331}, Case{238, 319}, Case{241, 9}})
            for (int round = 0; round < 6; ++round) {
                const int depth = round % 2 ? 2 : 24;
                AllowByteShuffles(shuffles);
                MakeRotatedTestSurfaces(320, 240, c.w, 320, c.pivot, depth);
                RandomComposition(random);
                const int left = static_cast<int>(random() % 40), top = static_cast<int>(random() % 40);
                ExpectSameComposition(left, top, left + 150, top + 200,
                                      "width " + std::to_string(c.w) + " pivot " + std::to_string(c.pivot) +
                                          (shuffles ? "" : " plain"));
            }
}

} // namespace
