// Display set-up: the command bar, the screen, the scenario, the surfaces and the first step.
#include "reader/display_setup.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "state/engine_state.h"
#include "platform/byte_order.h"
#include "platform/codepage.h"
#include "platform/screen.h"
#include "render/composition.h"
#include "engine/graphic_sets.h"
#include "engine/interpreter.h"
#include "reader/problem_report.h"
#include "render/surfaces.h"
#include "scenario/discovery.h"
#include "scenario/text_scenario.h"
#include "reader/command_bar.h"

void SendKeyStroke(int key)
{
    SendWindowMessage(es.mainWindow, MsgKeyDown, static_cast<uintptr_t>(key), 1);
    SendWindowMessage(es.mainWindow, MsgKeyUp, static_cast<uintptr_t>(key), static_cast<intptr_t>(0xC0000001u));
}

// The window goes away during its creation; the program then ends with `code`.
static void CloseDuringSetUp(Window window, int code)
{
    SendWindowMessage(window, MsgClose, 0, 0);
    // The destroy handler posts 0; a failed set-up must not end as a success.
    if (code != 0) PostQuitMessage(code);
}

static void SetUpError(const char* text)
{
    ShowMessageBox(Utf8ToUtf16(text).c_str(), u"Error");
}

// The bitmap description the surfaces are made from: a 40-byte header and the grey ramp.
static void FillBitmapInfo(int width, int height, int bitCount)
{
    static const uint8_t greys[4] = {0, 132, 198, 255};
    uint8_t* info = es.bitmapInfo;
    std::memset(info, 0, 40 + 4 * 4);
    PutLe(info, 40, 4);
    PutLe(info + 4, static_cast<uint32_t>(width), 4);
    PutLe(info + 8, static_cast<uint32_t>(height), 4);
    PutLe(info + 12, 1, 2);
    PutLe(info + 14, static_cast<uint32_t>(bitCount), 2);
    for (int i = 0; i < 4; ++i) std::memset(info + 40 + 4 * i, greys[i], 3);
}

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
    int64_t bytes = SurfaceBytes(width, height, bitCount);
    errno = 0;
    if (bytes <= 0) {
        errno = ENOMEM;
        return nullptr;
    }
    return static_cast<uint8_t*>(std::calloc(1, static_cast<size_t>(bytes)));
}

static bool SurfaceError(const char* format)
{
    char text[80];
    std::snprintf(text, sizeof text, format, errno);
    SetUpError(text);
    return false;
}

// The rotated display turns a portrait scenario onto a landscape screen, centred across it.
static void RotationTest()
{
    es.rotated = 0;
    if (es.scenarioHeight > es.surfaceHeight && es.scenarioHeight <= es.screenWidth &&
        es.scenarioWidth <= es.screenHeight) {
        es.rotated = 1;
        es.rotationPivot = (es.scenarioHeight - 1 + es.screenWidth - 1) / 2;
    }
}

static bool CreateBase()
{
    FillBitmapInfo(es.surfaceWidth, es.surfaceHeight, GreyPath() ? 2 : 24);
    es.baseBits = NewSurfaceBits(InfoWidth(), InfoHeight(), InfoBitCount());
    if (!es.baseBits) {
        char text[100];
        std::snprintf(text, sizeof text, "baseBmp error (%d) %d %d", errno, es.screenWidth, es.screenHeight);
        SetUpError(text);
        return false;
    }
    es.baseBmp = 1;
    es.baseDC = {es.baseBits, InfoWidth(), InfoHeight(), 0};
    return true;
}

static bool CreateMasks()
{
    PutLe(es.bitmapInfo + 14, 2, 2);
    es.textBits = NewSurfaceBits(InfoWidth(), InfoHeight(), 2);
    if (!es.textBits) return SurfaceError("textBmp error (%d)");
    es.textBmp = 1;
    es.textDC = {es.textBits, InfoWidth(), InfoHeight(), 0};
    es.tmpBits = NewSurfaceBits(InfoWidth(), InfoHeight(), 2);
    if (!es.tmpBits) return SurfaceError("tmpBmp error (%d)");
    es.tmpBmp = 1;
    es.tmpDC = {es.tmpBits, InfoWidth(), InfoHeight(), 0};
    return true;
}

// The four surfaces; false after the message when one could not be made.
static bool CreateSurfaces()
{
    if (!CreateBase()) return false;
    if (es.rotated == 1) {
        es.surfaceWidth = es.scenarioWidth;
        es.surfaceHeight = es.scenarioHeight;
        SetInfoSize(es.surfaceWidth, es.surfaceHeight);
    }
    es.picBuf = NewSurfaceBits(es.surfaceWidth, es.surfaceHeight, GreyPath() ? 2 : 24);
    if (!es.picBuf) return SurfaceError("picBuf error (%d)");
    return CreateMasks();
}

static bool loadDetailsInBox = false;

void ShowLoadDetailsInBox(bool on) { loadDetailsInBox = on; }

// The load's details that have no box of their own, in one box.
static void ShowLoadDetails(const Problems& problems)
{
    std::string text;
    for (const Problem& problem : problems) {
        std::string line = problem.caption.empty() ? ProblemDetailLine(problem) : "";
        if (line.rfind("tavolin: ", 0) == 0) line.erase(0, 9);
        if (!line.empty()) text += (text.empty() ? "" : "\n\n") + line;
    }
    if (loadDetailsInBox && !text.empty()) ShowMessageBox(Utf8ToUtf16(text).c_str(), u"Warning");
}

void SetUpDisplay(Window window)
{
    CreateCommandBar();
    es.topOffset = CommandBarHeight;
    es.screenWidth = DeviceScreenWidth();
    es.screenHeight = DeviceScreenHeight();
    es.surfaceWidth = es.screenWidth;
    es.surfaceHeight = es.screenHeight;
    es.displayDepth = DeviceScreenDepth();

    Problems problems;
    bool found = FindScenarios(window, &problems);
    ShowProblems(problems);
    if (!found) {
        CloseDuringSetUp(window, 0);
        return;
    }
    // A scenario that did not load has no script to run.
    problems.clear();
    bool loaded = LoadScenario(&problems);
    ShowProblems(problems);
    if (loaded) ShowLoadDetails(problems);
    if (!loaded) {
        CloseDuringSetUp(window, 1);
        return;
    }
    ResetScript();
    RotationTest();
    if (!CreateSurfaces()) {
        CloseDuringSetUp(window, 1);
        return;
    }

    es.pictureView = 0;
    es.displayMode = 0;
    es.lastStopCode = 2;
    es.lookBackMode = 0;

    DrawGraphicSet(0);
    CopyPictureToScreen();
    FillLevels(es.textBits, es.surfaceWidth, es.surfaceHeight, 3);
    BringWindowToFront(window);
    SendKeyStroke(KeyDown);
}
