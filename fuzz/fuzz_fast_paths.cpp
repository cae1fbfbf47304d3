// The fast paths of picture decoding and screen composition against the per-pixel
// reference of tests/pixel_reference.h: any byte that differs is a finding. The first
// eight bytes choose the geometry, depth, position and modes; the rest is a BMP file and
// the seed of the surfaces' contents and of whether the passes may use byte shuffles.
#include <cstdlib>
#include <random>
#include <vector>

#include "state/engine_state.h"
#include "fuzz/fuzz_support.h"
#include "platform/files.h"
#include "render/byte_shuffles.h"
#include "render/composition.h"
#include "render/pictures.h"
#include "render/surfaces.h"
#include "scenario/picture_source.h"
#include "tests/pixel_reference.h"

namespace {

std::vector<uint8_t> base, pic, mask;

int64_t Bytes(int w, int h) { return SurfaceBytes(w, h, GreyPath() ? 2 : 24); }

// Surfaces of w x h on a screen of pw x ph, filled from `random`.
void MakeSurfaces(int w, int h, int pw, int ph, std::mt19937& random)
{
    es.surfaceWidth = w, es.surfaceHeight = h, es.screenWidth = pw, es.screenHeight = ph;
    base.assign(static_cast<size_t>(Bytes(pw, ph)), 0);
    pic.assign(static_cast<size_t>(Bytes(w, h)), 0);
    mask.assign(static_cast<size_t>(SurfaceBytes(w, h, 2)), 0);
    for (auto* v : {&base, &pic, &mask})
        for (auto& b : *v) b = static_cast<uint8_t>(random());
    es.baseBits = base.data(), es.picBuf = pic.data(), es.textBits = mask.data();
}

// The pixels of a w x h surface: the fields past the last grey pixel are no pixel.
std::vector<uint8_t> Pixels(const uint8_t* bits, int w, int h)
{
    std::vector<uint8_t> bytes(bits, bits + Bytes(w, h));
    const int64_t pixels = static_cast<int64_t>(w) * h;
    if (GreyPath() && pixels % 4 && !bytes.empty()) bytes.back() &= static_cast<uint8_t>(0xFF << (8 - 2 * (pixels % 4)));
    return bytes;
}

void Check(bool same)
{
    if (!same) std::abort();
}

void CheckDecoding(const std::vector<uint8_t>& bmp, int key, int x, int y)
{
    const std::vector<uint8_t> before = pic;
    const bool refused = !reference::DecodeBmp(bmp, key, x, y);
    const std::vector<uint8_t> expected = Pixels(pic.data(), es.surfaceWidth, es.surfaceHeight);
    pic = before;
    es.picBuf = pic.data();
    WriteFuzzFile("p.bmp", bmp.data(), bmp.size());
    PictureSource source;
    source.file = FileOpenRead(FuzzFolder() + "p.bmp");
    if (!source.file) return;
    source.size = FileSize(source.file);
    const BmpOutcome outcome = DecodeBmp(PictureBytes(&source), x, y, key);
    FileClose(source.file);
    Check(refused == (outcome == BmpRefused));
    Check(Pixels(pic.data(), es.surfaceWidth, es.surfaceHeight) == expected);
}

void CheckComposition(int left, int top, int right, int bottom)
{
    const std::vector<uint8_t> before = base;
    reference::ComposeScreen();
    reference::ApplyTextMask(left, top, right, bottom);
    const std::vector<uint8_t> expected = Pixels(base.data(), es.screenWidth, es.screenHeight);
    base = before;
    es.baseBits = base.data();
    ComposeScreen();
    ApplyTextMask(left, top, right, bottom);
    Check(Pixels(base.data(), es.screenWidth, es.screenHeight) == expected);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 8) return 0;
    InitEngineState();
    std::seed_seq seed(data, data + size);
    std::mt19937 random(seed);
    const int w = 1 + data[0] % 64, h = 1 + data[1] % 64, kind = data[2] % 3;
    es.displayDepth = data[2] & 4 ? 2 : 24;
    int pw = w, ph = h;
    if (kind == 1) pw = 1 + data[3] % 80, ph = 1 + data[4] % 80; // rotated
    if (kind == 2) pw = w + data[3] % 4, ph = h + data[4] % 4;    // a larger unrotated screen
    es.rotated = kind == 1;
    es.rotationPivot = static_cast<int>(data[5]) - 8;
    MakeSurfaces(w, h, pw, ph, random);
    const int key = data[6] & 1 ? data[7] : -1;
    const int x = static_cast<int8_t>(data[3]) / 2, y = static_cast<int8_t>(data[4]) / 2;
    AllowByteShuffles(random() % 2); // the plain passes as well as the processor's shuffles
    CheckDecoding(std::vector<uint8_t>(data + 8, data + size), key, x, y);

    es.displayMode = data[6] >> 1 & 3;
    es.lookBackMode = kind != 2 && (data[6] & 8);
    es.dimLow = {static_cast<int>(random() % 300), static_cast<int>(random() % 256), static_cast<int>(random() % 256)};
    es.dimHigh = {static_cast<int>(random() % 256), static_cast<int>(random() % 256), static_cast<int>(random() % 256)};
    es.textColour = es.lookBackTextColour = es.lookBackBackground = {static_cast<int>(random() % 256), 7, 200};
    for (auto& level : es.greyDimMap) level = static_cast<uint8_t>(random() % 4);
    es.greyText = static_cast<int>(random() % 4);
    CheckComposition(static_cast<int>(data[5] % 8) - 4, static_cast<int>(data[7] % 8) - 4, w - data[3] % 8 + 4, h);
    es.baseBits = es.picBuf = es.textBits = nullptr;
    return 0;
}
