// What a file claims never sizes the work or the memory: a picture that claims huge
// dimensions, a compiled file that claims a huge script or picture, and a save file that
// claims a huge history each cost no more than the bytes the file really holds.
//
// Memory is watched two ways. Under the address sanitizer its allocator reports every
// allocation, and the largest one must stay within the file's own size. Elsewhere the work
// runs in a forked child whose address space may grow by at most 256 MiB; an allocation
// sized by a claim fails there, and the child must still end normally.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "state/engine_state.h"
#include "platform/codepage.h"
#include "platform/files.h"
#include "platform/screen.h"
#include "platform/window.h"
#include "engine/graphic_sets.h"
#include "render/pictures.h"
#include "render/surfaces.h"
#include "scenario/compiled_file.h"
#include "scenario/discovery.h"
#include "scenario/picture_source.h"
#include "reader/command_bar.h"
#include "reader/input.h"
#include "tests/test_support.h"
#include "reader/problem_report.h"
#include "tests/shown_calls.h"
#include "tests/story_fixture.h"

#if defined(__SANITIZE_ADDRESS__)
#define TAVOLIN_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TAVOLIN_ASAN 1
#endif
#endif

#ifdef TAVOLIN_ASAN
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*malloc_hook)(const volatile void*, size_t),
                                                         void (*free_hook)(const volatile void*));
#endif

namespace {

// The refusals' message boxes are expected; they need not fill the log.
class Bounds : public ::testing::Test {
protected:
    void SetUp() override { SetMessagePrinting(false); }
    void TearDown() override
    {
        InitEngineState();
        SetMessagePrinting(true);
    }
};

constexpr double SecondsAllowed = 2.0; // a few milliseconds of work, with room for a slow build
constexpr size_t ChildGrowthAllowed = size_t{256} << 20;

#ifdef TAVOLIN_ASAN
std::atomic<bool> watching{false};
std::atomic<size_t> largestAllocation{0};

void OnMalloc(const volatile void*, size_t size)
{
    if (!watching.load(std::memory_order_relaxed)) return;
    size_t seen = largestAllocation.load(std::memory_order_relaxed);
    while (size > seen && !largestAllocation.compare_exchange_weak(seen, size)) {
    }
}
void OnFree(const volatile void*) {}
#else
size_t AddressSpaceBytes()
{
    long pages = 0;
    if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld", &pages) != 1) pages = 0;
        std::fclose(statm);
    }
    return static_cast<size_t>(pages) * static_cast<size_t>(sysconf(_SC_PAGESIZE));
}
#endif

// Runs `work` (true when its outcome was the expected one) where an allocation sized by a
// claim shows: under the sanitizer no single allocation may pass `largestAllowed` bytes;
// otherwise a forked child may grow by at most 256 MiB, and an allocation refused for
// want of memory counts as a failure too.
::testing::AssertionResult StaysBounded(size_t largestAllowed, const std::function<bool()>& work)
{
#ifdef TAVOLIN_ASAN
    static bool installed = __sanitizer_install_malloc_and_free_hooks(OnMalloc, OnFree) != 0;
    if (!installed) return ::testing::AssertionFailure() << "the allocator hooks could not be installed";
    largestAllocation = 0;
    watching = true;
    bool outcome = work();
    watching = false;
    if (!outcome) return ::testing::AssertionFailure() << "unexpected outcome";
    if (largestAllocation > largestAllowed)
        return ::testing::AssertionFailure() << "an allocation of " << largestAllocation << " bytes, allowed "
                                             << largestAllowed;
    return ::testing::AssertionSuccess();
#else
    (void)largestAllowed;
    std::fflush(nullptr);
    pid_t child = fork();
    if (child < 0) return ::testing::AssertionFailure() << "fork failed";
    if (child == 0) {
        rlim_t limit = AddressSpaceBytes() + ChildGrowthAllowed;
        rlimit bound{limit, limit};
        if (setrlimit(RLIMIT_AS, &bound) != 0) _exit(4);
        errno = 0;
        bool outcome = work();
        _exit(!outcome ? 1 : errno == ENOMEM ? 3 : 0);
    }
    int status = 0;
    if (waitpid(child, &status, 0) != child) return ::testing::AssertionFailure() << "waitpid failed";
    if (WIFSIGNALED(status)) return ::testing::AssertionFailure() << "the child died of signal " << WTERMSIG(status);
    switch (WEXITSTATUS(status)) {
    case 0: return ::testing::AssertionSuccess();
    case 1: return ::testing::AssertionFailure() << "unexpected outcome";
    case 3: return ::testing::AssertionFailure() << "an allocation was refused for want of memory";
    default: return ::testing::AssertionFailure() << "the child exited with " << WEXITSTATUS(status);
    }
#endif
}

double SecondsTaken(const std::function<void()>& work)
{
    auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void Put(std::string* bytes, size_t at, uint64_t value, int count)
{
    for (int i = 0; i < count; ++i) (*bytes)[at + i] = static_cast<char>(value >> (8 * i));
}

// A BMP whose headers claim width x height at `bits` and a full palette, followed by
// `pixelBytes` bytes of 0x40: far fewer than the claim.
std::string ClaimingBmp(int64_t width, int64_t height, int bits, size_t pixelBytes)
{
    const size_t rowsAt = 14 + 40 + 256 * 4;
    std::string bytes(rowsAt + pixelBytes, '\x40');
    bytes[0] = 'B';
    bytes[1] = 'M';
    Put(&bytes, 2, bytes.size(), 4);
    Put(&bytes, 6, 0, 4);
    Put(&bytes, 10, rowsAt, 4);
    Put(&bytes, 14, 40, 4);
    Put(&bytes, 18, static_cast<uint64_t>(width), 4);
    Put(&bytes, 22, static_cast<uint64_t>(height), 4);
    Put(&bytes, 26, 1, 2);
    Put(&bytes, 28, static_cast<uint64_t>(bits), 2);
    std::fill(bytes.begin() + 30, bytes.begin() + 54, '\0'); // no compression, default resolution and palette
    for (int i = 0; i < 256; ++i) Put(&bytes, 54 + 4 * i, 0x00204060u, 4); // every entry 0x20,0x40,0x60 (BGR)
    return bytes;
}

uint32_t PictureRgb(int x, int y)
{
    int r, g, b;
    ReadColour(es.picBuf, 240, 320, x, y, &r, &g, &b);
    return static_cast<uint32_t>(r << 16 | g << 8 | b);
}

std::string MakeFolder()
{
    std::string folder = MakeTempFolder();
    EXPECT_FALSE(folder.empty());
    return folder;
}

void WriteString(const std::string& path, const std::string& bytes)
{
    ASSERT_TRUE(WriteTestFile(path, std::vector<uint8_t>(bytes.begin(), bytes.end()))) << path;
}

void SetUnits(char16_t* to, const std::string& utf8)
{
    std::u16string units = Utf8ToUtf16(utf8);
    std::memcpy(to, units.c_str(), (units.size() + 1) * sizeof(char16_t));
}

// ---------------------------------------------------------------------------------
// Pictures

struct BmpClaim {
    const char* name;
    int64_t width, height;
    int bits;
    size_t pixelBytes;
    bool drawsTopRow; // the file holds the first stored row's leftmost pixels: row 0 is drawn
};

const BmpClaim bmpClaims[] = {
    {"100000 x 100000 colour", 100000, 100000, 24, 65536, false},
    {"100000 x 100000 palette", 100000, 100000, 8, 65536, false},
    {"100000 wide, one line", 100000, 1, 24, 65536, true},
    {"width x bits x height past 64 bits", 0x7FFFFFFF, 0x7FFFFFFF, 24, 4096, false},
    {"widest and one line, one bit", 0x7FFFFFFF, 1, 1, 4096, true},
    {"narrow and 2^31 - 1 lines", 240, 0x7FFFFFFF, 24, 65536, false},
    {"negative width", -100000, 100000, 24, 4096, false},
};

// A fresh 240 x 320 surface, white, for picture 0 to be drawn on.
void FreshSurface(int depth)
{
    InitEngineState();
    MakeTestSurfaces(240, 320, depth);
    if (depth == 2) FillLevels(es.picBuf, 240, 320, 3);
    else FillColour(es.picBuf, 240, 320, 255, 255, 255);
}

// Draws the file as picture 0 at (0, 0); true when it returned.
bool DrawFile(const std::string& path)
{
    PictureSource source;
    source.file = FileOpenRead(path);
    if (!source.file) return false;
    source.size = FileSize(source.file);
    source.ownsFile = true;
    DecodeSourceShown(&source, 0);
    ClosePictureSource(&source);
    return true;
}

TEST_F(Bounds, PictureClaimingHugeDimensionsCostsOnlyWhatTheFileHolds)
{
    std::string folder = MakeFolder();
    for (const BmpClaim& claim : bmpClaims) {
        std::string bmp = ClaimingBmp(claim.width, claim.height, claim.bits, claim.pixelBytes);
        std::string path = folder + "claim.bmp";
        WriteString(path, bmp);
        for (int depth : {24, 2}) {
            SCOPED_TRACE(std::string(claim.name) + (depth == 2 ? ", grey" : ", colour"));
            // One row of what the file holds at the most (and never less than the decoder's row).
            FreshSurface(depth);
            EXPECT_TRUE(StaysBounded(std::max<size_t>(1920, bmp.size()), [&] { return DrawFile(path); }));
            FreshSurface(depth);
            double seconds = SecondsTaken([&] { DrawFile(path); });
            EXPECT_LT(seconds, SecondsAllowed);
            // What the file holds is drawn, and nothing that it only claims.
            bool topDrawn = depth == 2 ? ReadLevel(es.picBuf, 240, 320, 5, 0) != 3
                                       : PictureRgb(5, 0) != 0xFFFFFFu;
            bool secondDrawn = depth == 2 ? ReadLevel(es.picBuf, 240, 320, 5, 1) != 3
                                          : PictureRgb(5, 1) != 0xFFFFFFu;
            EXPECT_EQ(topDrawn, claim.drawsTopRow);
            EXPECT_FALSE(secondDrawn);
        }
    }
    InitEngineState();
    RemoveFolder(folder);
}

// ---------------------------------------------------------------------------------
// Compiled files

constexpr size_t SetTableAt = 16, OffsetTableAt = 416, ScriptLengthAt = 816, ScriptAt = 820;

// A compiled story: the script "a\r\n%n\r\n", graphic set 1 = picture 0, and picture 0's
// record holding `bmp`.
std::string CompiledStory(const std::string& bmp)
{
    std::string script = "a\r\n%n\r\n";
    std::string bytes(ScriptAt, '\0');
    std::memcpy(&bytes[0], "TVC", 4);
    Put(&bytes, 4, 240, 2);
    Put(&bytes, 6, 320, 2);
    bytes[8] = '\x33';
    for (size_t i = SetTableAt; i < OffsetTableAt; ++i) bytes[i] = '\xFF';
    bytes[SetTableAt + 4] = 0; // set 1, entry 0: picture 0
    Put(&bytes, ScriptLengthAt, script.size(), 4);
    for (char c : script) bytes.push_back(static_cast<char>(~c));
    Put(&bytes, OffsetTableAt, bytes.size(), 4);
    std::string head(10, '\0');
    Put(&head, 6, bmp.size(), 4);
    return bytes + head + bmp;
}

// Fresh state on a 240 x 320 colour surface, with folder/story.tvc the chosen scenario.
void ChooseCompiled(const std::string& folder)
{
    InitEngineState();
    MakeTestSurfaces(240, 320, 24);
    FillColour(es.picBuf, 240, 320, 255, 255, 255);
    SetUnits(es.programDir, folder);
    SetUnits(es.scenarioName, "story.tvc");
    es.isCompiled = 1;
    ClearShownMessages();
}

struct CompiledClaim {
    const char* name;
    size_t at;      // where the claim goes
    uint32_t value; // what it claims
    bool loads;     // the file is taken (the claim is only refused when the picture is drawn)
    const char* message;
};

TEST_F(Bounds, CompiledFileClaimingAHugeScriptOrPictureIsRefusedUnallocated)
{
    std::string folder = MakeFolder();
    std::string good = CompiledStory(ClaimingBmp(2, 2, 24, 16));
    size_t record = ScriptAt + 7;
    const CompiledClaim claims[] = {
        {"script of 4 GiB", ScriptLengthAt, 0xFFFFFFF0u, false, "File irregal (config)"},
        {"script of 2 GiB", ScriptLengthAt, 0x7FFFFFFFu, false, "File irregal (config)"},
        {"script one byte past the file", ScriptLengthAt, static_cast<uint32_t>(good.size() - ScriptAt + 1), false,
         "File irregal (config)"},
        {"picture of 4 GiB", record + 6, 0xFFFFFFFFu, true, "File Irregal"},
        {"picture one byte past the file", record + 6, static_cast<uint32_t>(good.size() - record - 10 + 1), true,
         "File Irregal"},
        {"picture record past the file", OffsetTableAt, 0xFFFFFFF0u, true, "File Irregal"},
    };
    for (const CompiledClaim& claim : claims) {
        SCOPED_TRACE(claim.name);
        std::string bytes = good;
        Put(&bytes, claim.at, claim.value, 4);
        WriteString(folder + "story.tvc", bytes);
        auto loadAndDraw = [&] {
            bool loaded = LoadCompiledScenarioShown();
            if (loaded) DrawGraphicSet(1);
            ShowStoryProblems();
            return loaded == claim.loads;
        };
        ChooseCompiled(folder);
        EXPECT_LT(SecondsTaken([&] { loadAndDraw(); }), SecondsAllowed);
        EXPECT_EQ(es.script != nullptr, claim.loads);
        ASSERT_EQ(ShownMessages().size(), 1u);
        EXPECT_EQ(ShownMessages()[0].caption, claim.message);
        // (After a first run, so that the platform's one-time buffers are made already.)
        ChooseCompiled(folder);
        EXPECT_TRUE(StaysBounded(bytes.size(), loadAndDraw));
    }
    // The good file itself loads and draws without a word.
    WriteString(folder + "story.tvc", good);
    ChooseCompiled(folder);
    EXPECT_TRUE(LoadCompiledScenarioShown());
    DrawGraphicSet(1);
    EXPECT_TRUE(ShownMessages().empty());
    EXPECT_EQ(PictureRgb(0, 0), 0x404040u) << "the picture was drawn";
    InitEngineState();
    RemoveFolder(folder);
}

TEST_F(Bounds, CompiledPictureClaimingHugeDimensionsDrawsWithinItsRecord)
{
    std::string folder = MakeFolder();
    std::string bmp = ClaimingBmp(100000, 1, 24, 65536);
    std::string bytes = CompiledStory(bmp);
    WriteString(folder + "story.tvc", bytes);
    auto loadAndDraw = [&] {
        if (!LoadCompiledScenarioShown()) return false;
        DrawGraphicSet(1);
        return ShownMessages().empty();
    };
    ChooseCompiled(folder);
    EXPECT_TRUE(StaysBounded(bmp.size(), loadAndDraw));
    ChooseCompiled(folder);
    EXPECT_LT(SecondsTaken([&] { loadAndDraw(); }), SecondsAllowed);
    EXPECT_EQ(PictureRgb(239, 0), 0x404040u) << "the first line the record holds";
    EXPECT_EQ(PictureRgb(0, 1), 0xFFFFFFu) << "nothing below it";
    InitEngineState();
    RemoveFolder(folder);
}

// ---------------------------------------------------------------------------------
// Save files


// The demo story started in-process from a copy in `folder`, a few pages in.
void StartDemo(const std::string& folder)
{
    CopyDemoStory(folder);
    StartStoryInProcess(folder + "demo.tvs");
    for (int i = 0; i < 3; ++i) {
        ReaderKeyStroke(KeyDown);
    }
}

std::string Utf16Le(const std::string& ascii)
{
    std::string bytes;
    for (char c : ascii) {
        bytes.push_back(c);
        bytes.push_back('\0');
    }
    return bytes;
}

// The fields beyond the history tables that no load may touch, as bytes.
std::string BeyondTheTables()
{
    const auto* from = reinterpret_cast<const char*>(&es.scenarioTitle);
    const auto* to = reinterpret_cast<const char*>(&es.pictureX);
    std::string bytes(from, to);
    // Fields in that span that a load and its replay may set.
    for (const void* field : {static_cast<const void*>(&es.cursorType), static_cast<const void*>(&es.cursorX),
                              static_cast<const void*>(&es.cursorY), static_cast<const void*>(&es.cursorPhase)})
        std::memset(&bytes[static_cast<const char*>(field) - from], 0, sizeof(int));
    return bytes;
}

struct SaveClaim {
    const char* name;
    std::string records;
};

TEST_F(Bounds, SaveFileClaimingAHugeHistoryStoresNothingOutsideTheTables)
{
    std::string folder = MakeFolder();
    std::string far;
    for (int k : {1999, 2000, 2001, 4096, 9998, 9999}) {
        char record[40];
        std::snprintf(record, sizeof record, "k:%04d,00000777,77%%", k);
        far += record;
    }
    std::string longRecord = "k:0001," + std::string(1 << 20, '7') + "%";
    const SaveClaim claims[] = {
        {"9999 pages", "p:00000000%m:9999%" + far + "*%"},
        {"1999 pages, indices past the table", "p:00000000%m:1999%" + far + "*%"},
        {"positions past the script", "p:99999999%m:0002%k:0001,99999999,12%k:0002,00000777,12%*%"},
        {"a record of a million units", "p:00000000%m:0001%" + longRecord + "*%"},
        {"no end and no record end", "p:00000000%m:1999%" + std::string(1 << 20, 'k')},
    };
    for (const SaveClaim& claim : claims) {
        SCOPED_TRACE(claim.name);
        StartDemo(folder);
        std::string beyond = BeyondTheTables();
        std::string bytes = Utf16Le(claim.records);
        WriteString(folder + "demo.sav", bytes);
        auto load = [&] {
            ClearShownMessages();
            ReaderCommand(CmdLoad);
            // Each claim is refused whole, with the Load box, once its end has been read.
            return ShownMessages().size() == 1 && ShownMessages()[0].caption == "Load";
        };
        // The reader's buffers are fixed: far less than the file, whatever it holds.
        EXPECT_TRUE(StaysBounded(256 * 1024, load));
        EXPECT_LT(SecondsTaken([&] { load(); }), SecondsAllowed);
        EXPECT_GE(es.historyLength, 0);
        EXPECT_LE(es.historyLength, HistoryCapacity - 1);
        EXPECT_LE(es.lookBackIndex, es.historyLength);
        EXPECT_GE(es.scriptPos, 0);
        EXPECT_LE(es.scriptPos, es.scriptLength);
        EXPECT_TRUE(BeyondTheTables() == beyond) << "a field past the history tables changed";
    }
    InitEngineState();
    RemoveFolder(folder);
}

} // namespace
