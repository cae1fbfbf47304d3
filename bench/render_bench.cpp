// Costs of the per-frame rendering work on the handheld's 240 x 320 screen, each against a
// yardstick of the same run: BMP decoding through the player's own path (the file opened,
// read and drawn by DrawPicture) against stb_image decoding the same bytes from memory,
// and the composition with the text mask against a memcpy of the frame.
#include <benchmark/benchmark.h>
#include <stb_image.h>

#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "bench/ratios.h"
#include "state/engine_state.h"
#include "engine/graphic_sets.h"
#include "platform/codepage.h"
#include "platform/files.h"
#include "platform/window.h"
#include "render/byte_shuffles.h"
#include "render/composition.h"
#include "render/surfaces.h"

static constexpr int Width = 240, Height = 320;

static uint8_t* NewBytes(int64_t count, unsigned seed)
{
    auto* bytes = static_cast<uint8_t*>(std::malloc(static_cast<size_t>(count)));
    std::mt19937 random(seed);
    for (int64_t i = 0; i < count; ++i) bytes[i] = static_cast<uint8_t>(random());
    return bytes;
}

// The handheld's surfaces at `depth` (2: grey), random picture and screen; in the rotated
// display the screen is 320 x 240 and the surface turned onto it.
static void MakeScreen(int depth, bool rotated)
{
    InitEngineState();
    es.surfaceWidth = Width;
    es.surfaceHeight = Height;
    es.screenWidth = rotated ? Height : Width;
    es.screenHeight = rotated ? Width : Height;
    es.rotated = rotated;
    es.rotationPivot = Height - 1;
    es.displayDepth = depth;
    const int bits = depth == 2 ? 2 : 24;
    es.baseBits = NewBytes(SurfaceBytes(Width, Height, bits), 1);
    es.picBuf = NewBytes(SurfaceBytes(Width, Height, bits), 2);
    es.textBits = NewBytes(SurfaceBytes(Width, Height, 2), 3);
}

// A mask like a page of text: ink in a quarter of the lines' pixels, the rest clear.
static void TextLikeMask()
{
    FillLevels(es.textBits, Width, Height, 3);
    std::mt19937 random(4);
    for (int y = 0; y < Height; ++y)
        if (y % 16 < 12)
            for (int x = 0; x < Width; ++x)
                if (random() % 4 == 0) WriteLevel(es.textBits, Width, Height, x, y, 0);
}

// The yardstick of the composition: one frame of the colour screen copied.
static void BM_FrameCopy(benchmark::State& state)
{
    const size_t bytes = static_cast<size_t>(SurfaceBytes(Width, Height, 24));
    uint8_t* from = NewBytes(static_cast<int64_t>(bytes), 7);
    uint8_t* to = NewBytes(static_cast<int64_t>(bytes), 8);
    for (auto _ : state) {
        std::memcpy(to, from, bytes);
        benchmark::DoNotOptimize(to);
        benchmark::ClobberMemory();
    }
    std::free(from);
    std::free(to);
}
BENCHMARK(BM_FrameCopy)->Unit(benchmark::kMicrosecond);

// ComposeScreen (the dimmed picture) and ApplyTextMask over the whole surface. textLike 0
// is a mask of random levels (ink in a quarter of the pixels, spread everywhere).
static void BM_Compose(benchmark::State& state)
{
    MakeScreen(state.range(0) ? 2 : 24, state.range(1));
    if (state.range(2)) TextLikeMask();
    for (auto _ : state) {
        ComposeScreen();
        ApplyTextMask(0, 0, Width, Height);
        benchmark::DoNotOptimize(es.baseBits[0]);
    }
    InitEngineState(); // frees the surfaces
}
BENCHMARK(BM_Compose)
    ->Args({0, 0, 1})
    ->Args({0, 0, 0})
    ->Args({0, 1, 1})
    ->Args({1, 0, 1})
    ->Args({1, 1, 1})
    ->ArgNames({"grey", "rotated", "textLike"})
    ->Unit(benchmark::kMicrosecond);

// The rotated colour display through the plain passes, as on a processor without byte
// shuffles (SSSE3).
static void BM_ComposeRotatedPlain(benchmark::State& state)
{
    AllowByteShuffles(false);
    BM_Compose(state);
    AllowByteShuffles(true);
}
BENCHMARK(BM_ComposeRotatedPlain)->Args({0, 1, 1})->ArgNames({"grey", "rotated", "textLike"})->Unit(benchmark::kMicrosecond);

// A 240 x 320 picture of `bits` per pixel, rows aligned to 4 bytes, random palette and pixels.
static std::vector<uint8_t> PictureBytes(int bits)
{
    const int rowBytes = (Width * bits + 31) / 32 * 4, paletteBytes = bits <= 8 ? 4 << bits : 0;
    const int rowsAt = 14 + 40 + paletteBytes;
    std::vector<uint8_t> bytes(static_cast<size_t>(rowsAt) + static_cast<size_t>(rowBytes) * Height);
    std::mt19937 random(6 + bits);
    for (auto& b : bytes) b = static_cast<uint8_t>(random());
    auto put32 = [&](size_t at, uint32_t v) { std::memcpy(&bytes[at], &v, 4); };
    std::memset(bytes.data(), 0, 54);
    bytes[0] = 'B', bytes[1] = 'M';
    put32(2, static_cast<uint32_t>(bytes.size()));
    put32(10, rowsAt);
    put32(14, 40);
    put32(18, Width);
    put32(22, Height);
    bytes[26] = 1, bytes[28] = static_cast<uint8_t>(bits);
    return bytes;
}

static std::string TempFolder()
{
    const char* tmp = std::getenv("TMPDIR");
    return std::string(tmp ? tmp : "/tmp") + "/";
}

// The player's own path: DrawPicture opens the picture's file, reads it and draws it into
// the colour picture layer, as a graphic set does.
static void BM_DecodeBmp(benchmark::State& state)
{
    const int bits = static_cast<int>(state.range(0));
    MakeScreen(24, false);
    if (state.range(1) >= 0) { // a transparent index, as over a graphic set's lower pictures
        es.pictureTransparent[0] = 1;
        es.pictureKeyIndex[0] = static_cast<int>(state.range(1));
    }
    SetMessagePrinting(false);
    std::string folder = TempFolder(), name = "tavolin_bench_" + std::to_string(bits) + ".bmp";
    std::vector<uint8_t> bytes = PictureBytes(bits);
    PlatformFile* file = FileCreate(folder + name);
    FileWrite(file, bytes.data(), bytes.size());
    FileClose(file);
    std::u16string dir = Utf8ToUtf16(folder), picture = Utf8ToUtf16(name);
    std::copy(dir.begin(), dir.end(), es.programDir);
    std::copy(picture.begin(), picture.end(), es.pictureName[0]);
    for (auto _ : state) {
        DrawPicture(0);
        benchmark::DoNotOptimize(es.picBuf[0]);
    }
    if (!ShownMessages().empty()) state.SkipWithError("the picture was refused");
    FileRemove(folder + name);
    InitEngineState(); // frees the surfaces
}
BENCHMARK(BM_DecodeBmp)->Args({1, -1})->Args({4, -1})->Args({8, -1})->Args({24, -1})
    ->Args({1, 0})->Args({4, 0})->Args({8, 0})
    ->ArgNames({"bits", "key"})->Unit(benchmark::kMicrosecond);

// The same through the plain passes, as on a processor without byte shuffles (SSSE3).
static void BM_DecodeBmpPlain(benchmark::State& state)
{
    AllowByteShuffles(false);
    BM_DecodeBmp(state);
    AllowByteShuffles(true);
}
BENCHMARK(BM_DecodeBmpPlain)->Args({1, -1})->Args({4, -1})->Args({8, -1})
    ->Args({1, 0})->Args({4, 0})->Args({8, 0})
    ->ArgNames({"bits", "key"})->Unit(benchmark::kMicrosecond);

// The yardstick: stb_image decoding the same bytes from memory into RGB.
static void BM_StbImage(benchmark::State& state)
{
    std::vector<uint8_t> bytes = PictureBytes(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        int w = 0, h = 0, channels = 0;
        unsigned char* pixels = stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &channels, 3);
        if (!pixels) {
            state.SkipWithError(stbi_failure_reason());
            break;
        }
        benchmark::DoNotOptimize(pixels[0]);
        stbi_image_free(pixels);
    }
}
BENCHMARK(BM_StbImage)->Arg(1)->Arg(4)->Arg(8)->Arg(24)->ArgName("bits")->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    std::vector<BenchRatio> ratios;
    for (const char* bits : {"1", "4", "8", "24"})
        ratios.push_back({std::string("BMP ") + bits + "-bit 240x320 from a file / stb_image from memory",
                          std::string("BM_DecodeBmp/bits:") + bits + "/key:-1", std::string("BM_StbImage/bits:") + bits, 0.5});
    for (const char* bits : {"1", "4", "8"})
        ratios.push_back({std::string("BMP ") + bits + "-bit with a transparent index / stb_image", std::string("BM_DecodeBmp/bits:") + bits + "/key:0",
                          std::string("BM_StbImage/bits:") + bits, 0.5});
    const std::string colour = "BM_Compose/grey:0/rotated:0/textLike:1";
    ratios.push_back({"ComposeScreen + ApplyTextMask / memcpy of the frame", colour, "BM_FrameCopy", 25});
    ratios.push_back({"  the same, random mask / memcpy of the frame", "BM_Compose/grey:0/rotated:0/textLike:0",
                      "BM_FrameCopy", 25});
    ratios.push_back({"rotated / normal display (colour)", "BM_Compose/grey:0/rotated:1/textLike:1", colour, 2});
    ratios.push_back({"  the same without byte shuffles (SSSE3)", "BM_ComposeRotatedPlain/grey:0/rotated:1/textLike:1", colour, 0});
    ratios.push_back({"grey / colour path (normal display)", "BM_Compose/grey:1/rotated:0/textLike:1", colour, 2});
    ratios.push_back({"grey rotated / colour normal", "BM_Compose/grey:1/rotated:1/textLike:1", colour, 2});
    return RunWithRatios(argc, argv, ratios);
}
