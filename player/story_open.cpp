// Opening a story: the scenario loaded, the script at its start, the surfaces made.
#include "player/story_open.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/graphic_sets.h"
#include "engine/interpreter.h"
#include "platform/byte_order.h"
#include "platform/codepage.h"
#include "render/composition.h"
#include "platform/screen.h"
#include "render/surfaces.h"
#include "scenario/discovery.h"
#include "scenario/text_scenario.h"
#include "state/engine_state.h"

// A surface that cannot be made: a box alone, with no details to print.
static void SetUpError(Problems* problems, const char* text)
{
    // The caption is "Error" and the file and detail fields stay empty.
    AddProblem(problems, {Utf8ToUtf16(text), u"Error", "", 0, "", ""});
}

// The bitmap description the surfaces are made from: a 40-byte header and the grey ramp.
static void FillBitmapInfo(int width, int height, int bitCount)
{
    // Each of the four palette entries gets its grey in all three colour bytes; the fourth byte
    // stays zero from the memset.
    static const uint8_t greys[4] = {0, 132, 198, 255};
    uint8_t* info = es.bitmapInfo;
    // 56 bytes: the 40-byte header and four 4-byte palette entries. The header is little-endian:
    // size 40 at offset 0, width at 4, height at 8, one plane at 12, bits per pixel at 14.
    std::memset(info, 0, 40 + 4 * 4);
    PutLe(info, 40, 4);
    PutLe(info + 4, static_cast<uint32_t>(width), 4);
    PutLe(info + 8, static_cast<uint32_t>(height), 4);
    PutLe(info + 12, 1, 2);
    PutLe(info + 14, static_cast<uint32_t>(bitCount), 2);
    for (int i = 0; i < 4; ++i) std::memset(info + 40 + 4 * i, greys[i], 3);
}

// These read back the offsets FillBitmapInfo wrote; a width of 240 stored as F0 00 00 00 reads
// 240.
static int InfoWidth() { return static_cast<int>(es.bitmapInfo[4] | es.bitmapInfo[5] << 8 | es.bitmapInfo[6] << 16 | es.bitmapInfo[7] << 24); }
static int InfoHeight() { return static_cast<int>(es.bitmapInfo[8] | es.bitmapInfo[9] << 8 | es.bitmapInfo[10] << 16 | es.bitmapInfo[11] << 24); }
static int InfoBitCount() { return es.bitmapInfo[14] | es.bitmapInfo[15] << 8; }

static void SetInfoSize(int width, int height)
{
    PutLe(es.bitmapInfo + 4, static_cast<uint32_t>(width), 4);
    PutLe(es.bitmapInfo + 8, static_cast<uint32_t>(height), 4);
}

// Zeroed pixel memory for a surface of the described size; null when it cannot be had.
static uint8_t* NewSurfaceBits(int width, int height, int bitCount)
{
    // errno is cleared so that the message shows what calloc left in it; a size of zero or less is
    // reported as ENOMEM without calling calloc.
    int64_t bytes = SurfaceBytes(width, height, bitCount);
    errno = 0;
    if (bytes <= 0) {
        errno = ENOMEM;
        return nullptr;
    }
    return static_cast<uint8_t*>(std::calloc(1, static_cast<size_t>(bytes)));
}

static bool SurfaceError(Problems* problems, const char* format)
{
    char text[80];
    std::snprintf(text, sizeof text, format, errno);
    SetUpError(problems, text);
    return false;
}

// The rotated display turns a portrait scenario onto a landscape screen, centred across it.
static void RotationTest()
{
    // Rotation needs a scenario taller than the surface that fits the screen with its sides
    // swapped. With a 320x240 screen and a 240x320 scenario: 320 > 240, 320 <= 320 and 240 <= 240,
    // so rotated, pivot (319 + 319) / 2 = 319.
    es.rotated = 0;
    if (es.scenarioHeight > es.surfaceHeight && es.scenarioHeight <= es.screenWidth &&
        es.scenarioWidth <= es.screenHeight) {
        es.rotated = 1;
        es.rotationPivot = (es.scenarioHeight - 1 + es.screenWidth - 1) / 2;
    }
}

static bool CreateBase(Problems* problems)
{
    // 2 bits per pixel on the grey path, 24 otherwise.
    FillBitmapInfo(es.surfaceWidth, es.surfaceHeight, GreyPath() ? 2 : 24);
    es.baseBits = NewSurfaceBits(InfoWidth(), InfoHeight(), InfoBitCount());
    if (!es.baseBits) {
        char text[100];
        std::snprintf(text, sizeof text, "baseBmp error (%d) %d %d", errno, es.screenWidth, es.screenHeight);
        SetUpError(problems, text);
        return false;
    }
    // The base is marked made only after its pixels exist; the player's story-over test also needs
    // this mark.
    es.baseBmp = 1;
    es.baseDC = {es.baseBits, InfoWidth(), InfoHeight(), 0};
    return true;
}

static bool CreateMasks(Problems* problems)
{
    // The shared header's bit count becomes 2 and stays so: both masks are 2-bit whatever the
    // base's depth.
    PutLe(es.bitmapInfo + 14, 2, 2);
    es.textBits = NewSurfaceBits(InfoWidth(), InfoHeight(), 2);
    if (!es.textBits) return SurfaceError(problems, "textBmp error (%d)");
    es.textBmp = 1;
    es.textDC = {es.textBits, InfoWidth(), InfoHeight(), 0};
    es.tmpBits = NewSurfaceBits(InfoWidth(), InfoHeight(), 2);
    if (!es.tmpBits) return SurfaceError(problems, "tmpBmp error (%d)");
    es.tmpBmp = 1;
    es.tmpDC = {es.tmpBits, InfoWidth(), InfoHeight(), 0};
    return true;
}

// The four surfaces; false after the message when one could not be made.
static bool CreateSurfaces(Problems* problems)
{
    // The order matters: the base is made at the device screen's size, and only then, when
    // rotated, do the surface sizes (and the header) become the scenario's, so that picBuf and
    // both masks are scenario-sized.
    if (!CreateBase(problems)) return false;
    if (es.rotated == 1) {
        es.surfaceWidth = es.scenarioWidth;
        es.surfaceHeight = es.scenarioHeight;
        SetInfoSize(es.surfaceWidth, es.surfaceHeight);
    }
    es.picBuf = NewSurfaceBits(es.surfaceWidth, es.surfaceHeight, GreyPath() ? 2 : 24);
    if (!es.picBuf) return SurfaceError(problems, "picBuf error (%d)");
    return CreateMasks(problems);
}

void UseDeviceScreen()
{
    // The surface starts as the screen's size; CreateSurfaces may change it to the scenario's.
    es.screenWidth = es.surfaceWidth = DeviceScreenWidth();
    es.screenHeight = es.surfaceHeight = DeviceScreenHeight();
    es.displayDepth = DeviceScreenDepth();
}

bool FindStory(const std::string& path, Problems* problems)
{
    SetScenarioArgument(path);
    std::vector<std::u16string> several;
    int found = FindScenarios(problems, &several);
    // Any result other than exactly one scenario found or chosen gives false.
    if (found == FoundSeveral) found = ChooseFoundScenario(several, -1, problems);
    return found == 1;
}

bool LoadChosenStory(Problems* problems) { return LoadScenario(problems); }

bool PrepareStoryScreen(Problems* problems)
{
    // Rotation is decided from the screen and scenario sizes, so this runs after UseDeviceScreen
    // and LoadChosenStory; the surfaces depend on that decision.
    ResetScript();
    RotationTest();
    if (!CreateSurfaces(problems)) return false;
    es.pictureView = 0;
    es.displayMode = 0;
    es.lastStopCode = 2;
    es.lookBackMode = 0;
    // Graphic set 0 is drawn and copied to the screen, then the whole text mask is filled with
    // level 3.
    DrawGraphicSet(0);
    CopyPictureToScreen();
    FillLevels(es.textBits, es.surfaceWidth, es.surfaceHeight, 3);
    return true;
}
