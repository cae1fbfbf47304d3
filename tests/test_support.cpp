// Helpers shared by the tests.
#include "tests/test_support.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include <sys/wait.h>

#include "state/engine_state.h"
#include "engine/engine_reports.h"
#include "platform/events.h"
#include "platform/files.h"
#include "platform/platform_settings.h"
#include "platform/single_instance.h"
#include "platform/text.h"
#include "platform/window.h"
#include "reader/reader_state.h"
#include "render/byte_shuffles.h"
#include "render/surfaces.h"
#include "scenario/discovery.h"

namespace {

// CTest runs each test in a process of its own; run together in one process (the test
// program started by hand), each test still starts from what a new process would hold.
class FreshProcessState : public testing::EmptyTestEventListener {
    // Called by the test framework before each test's SetUp, so every test, the first included,
    // sees the service records as a new process holds them. EngineState is not touched here; the
    // fixtures' own SetUp resets it.
    void OnTestStart(const testing::TestInfo&) override
    {
        ResetServices();
    }
};

// The lambda runs during static initialisation, before the tests run, so the listener is in place
// for the first test. The listener list takes ownership of the new object, which is why nothing
// here deletes it.
const bool freshStateListened = [] {
    testing::UnitTest::GetInstance()->listeners().Append(new FreshProcessState);
    return true;
}();

} // namespace

// Reads and clears in one step, so a second call with no drawing in between returns false.
bool TakeScreenChanged()
{
    bool changed = es.screenChanged != 0;
    es.screenChanged = 0;
    return changed;
}

void ResetServices()
{
    ResetPlayerServices();
    ResetInstanceListener();
}

// Frees the old block first, so repeated Make calls replace surfaces without piling them up. A
// zero size still gets a one-byte block so the pointer is a real allocation; the memset then
// writes nothing. With fill 0xFF every 2-bit pixel of a byte is level 3, whatever their order in
// the byte.
static uint8_t* NewSurface(uint8_t* old, int w, int h, int bits, int fill)
{
    std::free(old);
    size_t bytes = static_cast<size_t>(SurfaceBytes(w, h, bits));
    auto* memory = static_cast<uint8_t*>(std::malloc(bytes ? bytes : 1));
    std::memset(memory, fill, bytes);
    return memory;
}

void MakeRotatedTestSurfaces(int screenW, int screenH, int surfaceW, int surfaceH, int pivot, int depth)
{
    es.screenWidth = screenW;
    es.screenHeight = screenH;
    es.surfaceWidth = surfaceW;
    es.surfaceHeight = surfaceH;
    es.displayDepth = depth;
    es.rotated = 1;
    es.rotationPivot = pivot;
    // Only depth 2 takes 2-bit surfaces; any other depth, 8 or 16 included, gets 24-bit base and
    // picture surfaces.
    int bits = depth == 2 ? 2 : 24;
    es.baseBits = NewSurface(es.baseBits, screenW, screenH, bits, 0);
    es.picBuf = NewSurface(es.picBuf, surfaceW, surfaceH, bits, 0);
    // The text and temporary surfaces are 2 bits deep on both paths and are sized to the surface,
    // not the screen.
    es.textBits = NewSurface(es.textBits, surfaceW, surfaceH, 2, 0xFF);
    es.tmpBits = NewSurface(es.tmpBits, surfaceW, surfaceH, 2, 0xFF);
    es.baseBmp = es.textBmp = es.tmpBmp = 1;
    es.baseDC = DrawingContext{es.baseBits, screenW, screenH, 0};
    es.textDC = DrawingContext{es.textBits, surfaceW, surfaceH, 0};
    es.tmpDC = DrawingContext{es.tmpBits, surfaceW, surfaceH, 0};
}

void MakeTestSurfaces(int width, int height, int depth)
{
    // rotationPivot keeps the 480 passed here; only rotated is cleared afterwards.
    MakeRotatedTestSurfaces(width, height, width, height, 480, depth);
    es.rotated = 0;
}

std::string MakeTempFolder()
{
    // mkdtemp rewrites the XXXXXX in place, so the pattern is copied into a writable,
    // zero-terminated buffer. On failure the empty result is one that RemoveFolder skips.
    std::string pattern = ::testing::TempDir() + "tavolin_XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (!mkdtemp(name.data())) return "";
    return std::string(name.data()) + "/";
}

void RemoveFolder(const std::string& folder)
{
    // The error_code overload reports failures instead of throwing, and an empty name from a
    // failed MakeTempFolder is never passed on.
    std::error_code ignored;
    if (!folder.empty()) std::filesystem::remove_all(folder, ignored);
}

bool WriteTestFile(const std::string& path, const std::vector<uint8_t>& bytes)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    // The result of fclose counts too, since a buffered write can fail only when the file is
    // closed. The result is true only when every byte was written and the close succeeded.
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return std::fclose(file) == 0 && ok;
}

static void Put32(std::vector<uint8_t>* out, size_t at, uint32_t v)
{
    // Little-endian: 0x12345678 is stored as 78 56 34 12 at out[at..at+3], which must already
    // exist.
    for (int i = 0; i < 4; ++i) (*out)[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

// One stored row, packed from its leftmost pixel, before alignment.
static std::vector<uint8_t> PackRow(const TestBmp& bmp, int line)
{
    // Row bytes are width x bits rounded up to whole bytes: width 5 at 2 bits is 10 bits, so 2
    // bytes. Below 8 bits the leftmost pixel takes the high bits. At 2 bits pixel 1 goes to byte 0
    // with shift 8 - 2 x 2 = 4. Values are ORed in unmasked, so they must fit in `bits`. From 8
    // bits up, each pixel's low bytes are stored least significant first, so 0xRRGGBB at 24 bits
    // is written B, G, R.
    std::vector<uint8_t> row((static_cast<size_t>(bmp.width) * bmp.bits + 7) / 8, 0);
    for (int j = 0; j < bmp.width; ++j) {
        uint32_t v = bmp.pixels[static_cast<size_t>(line) * bmp.width + j];
        if (bmp.bits < 8) {
            int perByte = 8 / bmp.bits;
            int shift = 8 - bmp.bits * (j % perByte + 1);
            row[j / perByte] |= static_cast<uint8_t>(v << shift);
            continue;
        }
        for (int b = 0; b < bmp.bits / 8; ++b) row[static_cast<size_t>(j) * (bmp.bits / 8) + b] = static_cast<uint8_t>(v >> (8 * b));
    }
    return row;
}

std::vector<uint8_t> EncodeTestBmp(const TestBmp& bmp)
{
    // The 14-byte file header, the info header, 4 bytes per palette entry and the gap come before
    // the rows. For 8 bits with 256 entries and a 40-byte header, that is 14 + 40 + 1024 = 1078.
    size_t rowsAt = 14 + bmp.infoBytes + 4 * bmp.palette.size() + bmp.gapBytes;
    std::vector<uint8_t> out(rowsAt, 0);
    out[0] = 'B';
    out[1] = 'M';
    Put32(&out, 10, static_cast<uint32_t>(rowsAt));
    Put32(&out, 14, static_cast<uint32_t>(bmp.infoBytes));
    Put32(&out, 18, static_cast<uint32_t>(bmp.width));
    Put32(&out, 22, static_cast<uint32_t>(bmp.height));
    out[26] = 1;
    out[28] = static_cast<uint8_t>(bmp.bits);
    out[29] = static_cast<uint8_t>(bmp.bits >> 8);
    Put32(&out, 46, static_cast<uint32_t>(bmp.palette.size()));
    for (size_t i = 0; i < bmp.palette.size(); ++i) Put32(&out, 14 + bmp.infoBytes + 4 * i, bmp.palette[i] & 0xFFFFFF);
    // The height is stored positive, which in BMP means bottom-up rows, so the last line is
    // written first. Aligned rows are padded to a multiple of 4 bytes, for example 2 bytes to 4.
    for (int line = bmp.height - 1; line >= 0; --line) {
        std::vector<uint8_t> row = PackRow(bmp, line);
        if (!bmp.unaligned) row.resize((row.size() + 3) / 4 * 4, 0);
        out.insert(out.end(), row.begin(), row.end());
    }
    if (bmp.unaligned) out.resize(out.size() + 1008, 0);
    // The file size is written last so that it counts the rows and any trailing bytes.
    Put32(&out, 2, static_cast<uint32_t>(out.size()));
    return out;
}

std::string ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened leaves the stream failed, and the iterators then yield an empty
    // string.
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteBytes(const std::string& path, const std::string& bytes)
{
    // The temporary stream is closed at the end of this statement; write errors are not reported.
    std::ofstream(path, std::ios::binary) << bytes;
}

void SetTestScript(const std::string& bytes)
{
    std::free(es.script);
    // An empty script still gets a one-byte block so that es.script is not null, and scriptLength
    // 0 keeps reads out of it.
    es.script = static_cast<uint8_t*>(std::malloc(bytes.empty() ? 1 : bytes.size()));
    std::memcpy(es.script, bytes.data(), bytes.size());
    es.scriptLength = static_cast<int>(bytes.size());
    es.scriptPos = 0;
}

std::string ShellQuoted(const std::string& path)
{
    std::string quoted = "'";
    // Each quote becomes '\'' (close, escaped quote, reopen), so it's becomes 'it'\''s'.
    for (char c : path) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

TavolinRun RunTavolin(const std::string& args)
{
    std::string folder = MakeTempFolder();
    std::string out = folder + "stdout.txt", err = folder + "stderr.txt";
    // `args` goes in as given, so callers quote their own paths. Both streams go to files in a
    // fresh folder, which are read before the folder is removed.
    std::string command = ShellQuoted(TAVOLIN_BINARY) + " " + args + " >" + ShellQuoted(out) + " 2>" + ShellQuoted(err);
    int status = std::system(command.c_str());
    TavolinRun run{WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadBytes(out), ReadBytes(err)};
    RemoveFolder(folder);
    return run;
}

long EnvNumber(const char* name, long fallback)
{
    const char* text = std::getenv(name);
    // Base 0 lets strtol take 16, 0x10 or 020 alike; text with no leading number gives 0, and
    // trailing characters are ignored.
    return text && *text ? std::strtol(text, nullptr, 0) : fallback;
}
