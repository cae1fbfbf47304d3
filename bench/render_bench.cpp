// Costs of the per-frame rendering work on the handheld's 240 x 320 colour screen:
// a full composition with the text mask over it, and decoding an 8-bit picture.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "state/engine_state.h"
#include "platform/files.h"
#include "render/composition.h"
#include "render/pictures.h"
#include "render/surfaces.h"
#include "scenario/picture_source.h"

static constexpr int Width = 240, Height = 320;

static uint8_t* NewBytes(int64_t count, unsigned seed)
{
    auto* bytes = static_cast<uint8_t*>(std::malloc(static_cast<size_t>(count)));
    std::mt19937 random(seed);
    for (int64_t i = 0; i < count; ++i) bytes[i] = static_cast<uint8_t>(random());
    return bytes;
}

static void MakeColourScreen()
{
    InitEngineState();
    es.screenWidth = es.surfaceWidth = Width;
    es.screenHeight = es.surfaceHeight = Height;
    es.displayDepth = 16;
    es.baseBits = NewBytes(SurfaceBytes(Width, Height, 24), 1);
    es.picBuf = NewBytes(SurfaceBytes(Width, Height, 24), 2);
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

static void BM_ComposeAndTextMask(benchmark::State& state)
{
    MakeColourScreen();
    if (state.range(0)) TextLikeMask();
    for (auto _ : state) {
        ComposeScreen();
        ApplyTextMask(nullptr, 0, 0, Width, Height);
        benchmark::DoNotOptimize(es.baseBits[0]);
    }
    InitEngineState();
}
BENCHMARK(BM_ComposeAndTextMask)->Arg(0)->Arg(1)->ArgName("textLike")->Unit(benchmark::kMicrosecond);

static void BM_ComposeRotated(benchmark::State& state)
{
    MakeColourScreen();
    es.rotated = 1;
    es.rotationPivot = Height - 1;
    std::free(es.baseBits);
    es.screenWidth = Height;
    es.screenHeight = Width;
    es.baseBits = NewBytes(SurfaceBytes(Height, Width, 24), 5);
    TextLikeMask();
    for (auto _ : state) {
        ComposeScreen();
        ApplyTextMask(nullptr, 0, 0, Width, Height);
        benchmark::DoNotOptimize(es.baseBits[0]);
    }
    InitEngineState();
}
BENCHMARK(BM_ComposeRotated)->Unit(benchmark::kMicrosecond);

// A 240 x 320 picture of 256 colours, written once to a temporary file.
static std::string WritePicture()
{
    const int rowBytes = Width, paletteBytes = 1024, rowsAt = 14 + 40 + paletteBytes;
    std::vector<uint8_t> bytes(static_cast<size_t>(rowsAt) + rowBytes * Height);
    std::mt19937 random(6);
    for (auto& b : bytes) b = static_cast<uint8_t>(random());
    auto put32 = [&](size_t at, uint32_t v) { std::memcpy(&bytes[at], &v, 4); };
    bytes[0] = 'B', bytes[1] = 'M';
    put32(2, static_cast<uint32_t>(bytes.size()));
    put32(10, rowsAt);
    put32(14, 40);
    put32(18, Width);
    put32(22, Height);
    bytes[26] = 1, bytes[27] = 0, bytes[28] = 8, bytes[29] = 0;
    std::string path = std::string(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") + "/tavolin_bench_pal8.bmp";
    PlatformFile* file = FileCreate(path);
    FileWrite(file, bytes.data(), bytes.size());
    FileClose(file);
    return path;
}

static void BM_DecodePal8(benchmark::State& state)
{
    MakeColourScreen();
    std::string path = WritePicture();
    PictureSource source;
    source.file = FileOpenRead(path);
    source.size = FileSize(source.file);
    for (auto _ : state) {
        source.filePos = -1;
        DecodeBmp(PictureBytes(&source), 0, 0, -1);
        benchmark::DoNotOptimize(es.picBuf[0]);
    }
    FileClose(source.file);
    FileRemove(path);
    InitEngineState();
}
BENCHMARK(BM_DecodePal8)->Unit(benchmark::kMicrosecond);
