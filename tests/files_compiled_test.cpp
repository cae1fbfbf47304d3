// The compiled scenario file: its byte layout, the load of its tables and script, its
// picture records, and files that are refused.
#include <gtest/gtest.h>

#include "tests/test_support.h"

#include <stdlib.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "state/engine_state.h"
#include "platform/codepage.h"
#include "platform/files.h"
#include "platform/window.h"
#include "scenario/compiled_file.h"
#include "tests/shown_calls.h"

namespace {

// Reads one byte of the compiled file as 0..255. at() throws on an offset past the end, so a file
// that is too short fails the test instead of being read beyond its end.
unsigned Byte(const std::string& bytes, size_t at) { return static_cast<unsigned char>(bytes.at(at)); }

// Reads a little-endian 32-bit word, the order the compiled file uses for its offsets, its script
// length and its record sizes. For example, the bytes 0x33 0x03 0 0 read as 0x0333 = 819.
unsigned Word32(const std::string& bytes, size_t at)
{
    return Byte(bytes, at) | (Byte(bytes, at + 1) << 8) | (Byte(bytes, at + 2) << 16) | (Byte(bytes, at + 3) << 24);
}

// Writes value as four little-endian bytes over at..at+3. Those bytes must already lie inside the
// string, because operator[] does no check. The tests use it to damage one length, offset or size
// in place.
void PutWord32(std::string* bytes, size_t at, unsigned value)
{
    for (int i = 0; i < 4; ++i) (*bytes)[at + i] = static_cast<char>(value >> (8 * i));
}

// The terminator is copied too, so the target must have room for from.size() + 1 units.
void CopyUnits(char16_t* to, const std::u16string& from)
{
    std::memcpy(to, from.c_str(), (from.size() + 1) * sizeof(char16_t));
}

// A picture file's bytes: a BMP signature and a recognisable body of `size` bytes.
std::string PictureBytes(int size, char fill)
{
    // Only the first two bytes are set. The fill character lets each picture's body be told apart
    // from the others in the output.
    std::string bytes(static_cast<size_t>(size), fill);
    bytes[0] = 'B';
    bytes[1] = 'M';
    return bytes;
}

// Each test gets its own temporary folder as the program directory. It holds a text scenario named
// story.tvs of 240 × 320 at level 0x33 with an 11-byte script. Compiling writes story.tvc into the
// same folder.
class CompiledFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        InitEngineState();
        ClearShownMessages();
        // mkdtemp replaces the six X's in place and creates a folder with a unique name. The
        // folder must exist before any file is written into it.
        char pattern[] = "/tmp/tavolin_tvc_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        // The trailing slash matters, because every file path is formed by appending a name to
        // this directory.
        dir = std::string(pattern) + "/";
        CopyUnits(es.programDir, Utf8ToUtf16(dir));
        CopyUnits(es.scenarioName, u"story.tvs");
        es.scenarioWidth = 240;
        es.scenarioHeight = 320;
        es.configLevel = 0x33;
        // Every set entry starts as -1 (empty), so only the entries set below show up in the
        // compiled set table.
        for (auto& set : es.graphicSet)
            for (int& entry : set) entry = -1;
        // 255 is the key index of a picture without transparency.
        for (uint8_t& key : es.pictureKeyIndex) key = 255;
        // Set 1 holds picture 0, and set 2 holds pictures 5 then 7. These are the three indexes
        // that AddThreePictures fills.
        es.graphicSet[1][0] = 0;
        es.graphicSet[2][0] = 5;
        es.graphicSet[2][1] = 7;
        // The script is 11 bytes: "hello", CR LF, "%n", CR LF.
        SetTestScript("hello\r\n%n\r\n");
    }
    void TearDown() override
    {
        InitEngineState();
        std::filesystem::remove_all(dir);
    }
    // A key of -1 means no transparent colour: the picture is marked opaque and gets key index
    // 255. Any other key marks it transparent with that index.
    void AddPicture(int index, const std::string& name, const std::string& bytes, int x, int y, int key)
    {
        WriteBytes(dir + name, bytes);
        CopyUnits(es.pictureName[index], Utf8ToUtf16(name));
        es.pictureX[index] = x;
        es.pictureY[index] = y;
        es.pictureTransparent[index] = key >= 0;
        es.pictureKeyIndex[index] = key >= 0 ? static_cast<uint8_t>(key) : 255;
    }
    void AddThreePictures()
    {
        // The three pictures differ in size, position and key. An x of 1000 lies beyond the
        // 240-wide scenario, and a y of 300 needs the high byte of its 16-bit field.
        AddPicture(0, "bg.bmp", PictureBytes(60, 'a'), 0, 16, -1);
        AddPicture(5, "girl.bmp", PictureBytes(300, 'b'), 70, 300, 0);
        AddPicture(7, "Sub Dir.bmp", PictureBytes(9, 'c'), 1000, 2, 200);
    }
    // Reloads the compiled file as the chosen scenario, from start values.
    bool LoadCompiled()
    {
        std::string programDir = dir;
        // es is reset so nothing from the compile carries over. Only the program directory, the
        // compiled name and the compiled flag are set again.
        InitEngineState();
        CopyUnits(es.programDir, Utf8ToUtf16(programDir));
        CopyUnits(es.scenarioName, u"story.tvc");
        es.isCompiled = 1;
        // These are the same start tables as in SetUp, so any entry a load does not set still
        // reads as -1 or 255.
        for (auto& set : es.graphicSet)
            for (int& entry : set) entry = -1;
        for (uint8_t& key : es.pictureKeyIndex) key = 255;
        // Clearing here leaves only the load's own messages for the caller to check.
        ClearShownMessages();
        return LoadCompiledScenarioShown();
    }
    std::string Compiled() { return ReadBytes(dir + "story.tvc"); }
    // No temporary file of a compile is left in the folder, whatever its name.
    bool NoTemporaryLeft()
    {
        // The check looks only at the extension, so any leftover ".tmp" file counts, whatever its
        // stem.
        for (const auto& entry : std::filesystem::directory_iterator(dir))
            if (entry.path().extension() == ".tmp") return false;
        return true;
    }

    std::string dir;
};

TEST_F(CompiledFile, LayoutOfHeaderTablesScriptAndRecords)
{
    AddThreePictures();
    ASSERT_TRUE(CompileScenarioShown());
    // A successful compile shows exactly one message, the done notice.
    ASSERT_EQ(ShownMessages().size(), 1u);
    EXPECT_EQ(ShownMessages()[0].text, "Compiling Scneario has Done.");
    EXPECT_EQ(ShownMessages()[0].caption, "Compile Done");
    EXPECT_TRUE(NoTemporaryLeft());

    std::string f = Compiled();
    const unsigned L = 11;
    // The header (16), the set table (400), the offset table (400) and the script length word (4)
    // make 820 bytes before the script. After it come 11 script bytes and three records, each a
    // 10-byte head plus its file: 820 + 11 + 70 + 310 + 19 = 1230.
    ASSERT_EQ(f.size(), 820 + L + (10 + 60) + (10 + 300) + (10 + 9));
    EXPECT_EQ(f.substr(0, 4), std::string("TVC\0", 4));
    // Width and height are stored as little-endian 16-bit values, so 320 = 0x0140 is stored as 64
    // then 1.
    EXPECT_EQ(Byte(f, 4), 240u); // 16-bit sizes: 240 = 240, 0; 320 = 64, 1
    EXPECT_EQ(Byte(f, 5), 0u);
    EXPECT_EQ(Byte(f, 6), 64u);
    EXPECT_EQ(Byte(f, 7), 1u);
    EXPECT_EQ(Byte(f, 8), 0x33u);
    // The set table starts at 16 with four bytes per set, so entry j of set s sits at 16 + 4s + j.
    EXPECT_EQ(Byte(f, 16 + 4 * 1), 0u);
    EXPECT_EQ(Byte(f, 16 + 4 * 1 + 1), 255u); // -1 is stored as 255
    EXPECT_EQ(Byte(f, 16 + 4 * 2), 5u);
    EXPECT_EQ(Byte(f, 16 + 4 * 2 + 1), 7u);
    // Offset 415 is the last entry of set 99 and the last byte of the set table.
    EXPECT_EQ(Byte(f, 16 + 4 * 99 + 3), 255u);
    // The script length word sits at 816, right after the 100 picture offsets that start at 416.
    EXPECT_EQ(Word32(f, 816), L);
    // Each script byte is stored XORed with 0xFF; for example, 'h' (0x68) is stored as 0x97.
    for (unsigned i = 0; i < L; ++i) EXPECT_EQ(Byte(f, 820 + i), 0xFFu ^ static_cast<uint8_t>(es.script[i]));
    EXPECT_EQ(std::memcmp(es.script, "hello\r\n%n\r\n", L), 0); // the script in memory is unchanged

    // Records follow the script in index order: at0 = 831, at5 = 831 + 70 = 901, at7 = 901 + 310 =
    // 1211.
    const unsigned at0 = 820 + L, at5 = at0 + 60 + 10, at7 = at5 + 300 + 10;
    // An index with no picture has offset 0 in the table.
    for (int i = 0; i < 100; ++i) {
        unsigned expected = i == 0 ? at0 : i == 5 ? at5 : i == 7 ? at7 : 0;
        EXPECT_EQ(Word32(f, 416 + 4 * i), expected) << "picture " << i;
    }
    // x, y, transparency, key index, size, then the file whole.
    EXPECT_EQ(f.substr(at0, 10), std::string("\0\0\x10\0\0\xff\x3c\0\0\0", 10));
    // The picture file follows its 10-byte head byte for byte, BMP signature included.
    EXPECT_EQ(f.substr(at0 + 10, 60), PictureBytes(60, 'a'));
    // Picture 5's head: x 0x0046 = 70, y 0x012C = 300, transparent 1, key 0, size 0x012C = 300.
    EXPECT_EQ(f.substr(at5, 10), std::string("\x46\0\x2c\x01\x01\0\x2c\x01\0\0", 10));
    // Picture 7's head: x 0x03E8 = 1000, y 2, transparent 1, key 0xC8 = 200, size 9.
    EXPECT_EQ(f.substr(at7, 10), std::string("\xe8\x03\x02\0\x01\xc8\x09\0\0\0", 10));
    EXPECT_EQ(f.substr(at7 + 10), PictureBytes(9, 'c'));
}

TEST_F(CompiledFile, EmptyScriptPutsTheFirstRecordAt820)
{
    // With no script bytes, the first record starts right after the length word.
    SetTestScript("");
    AddPicture(3, "only.bmp", PictureBytes(20, 'z'), 1, 2, -1);
    ASSERT_TRUE(CompileScenarioShown());
    std::string f = Compiled();
    EXPECT_EQ(Word32(f, 816), 0u);
    EXPECT_EQ(Word32(f, 416 + 4 * 3), 820u);
    // The file is 820 bytes, plus a 10-byte head, plus 20 bytes of picture: 850 in all.
    EXPECT_EQ(f.size(), 820u + 10 + 20);
}

TEST_F(CompiledFile, CompilingTwiceGivesTheSameFile)
{
    AddThreePictures();
    ASSERT_TRUE(CompileScenarioShown());
    std::string first = Compiled();
    // Whatever the old output holds must not change what the next compile writes.
    WriteBytes(dir + "story.tvc", "something else, longer than nothing at all");
    ASSERT_TRUE(CompileScenarioShown());
    EXPECT_EQ(Compiled(), first);
}

TEST_F(CompiledFile, LoadGivesBackTablesAndScript)
{
    AddThreePictures();
    ASSERT_TRUE(CompileScenarioShown());
    // Stored bytes 100..254 read back as "no picture", like 255.
    std::string f = Compiled();
    // Set 3 gets the stored bytes 100, 254 and 99. The first two are above 99 and read back as -1,
    // while 99 stays a picture index.
    f[16 + 4 * 3] = static_cast<char>(100);
    f[16 + 4 * 3 + 1] = static_cast<char>(254);
    f[16 + 4 * 3 + 2] = static_cast<char>(99);
    WriteBytes(dir + "story.tvc", f);

    ASSERT_TRUE(LoadCompiled());
    // A good load shows no message.
    EXPECT_TRUE(ShownMessages().empty());
    EXPECT_EQ(es.scenarioWidth, 240);
    EXPECT_EQ(es.scenarioHeight, 320);
    EXPECT_EQ(es.configLevel, 0x33);
    ASSERT_EQ(es.scriptLength, 11);
    EXPECT_EQ(std::memcmp(es.script, "hello\r\n%n\r\n", 11), 0);
    EXPECT_EQ(es.graphicSet[1][0], 0);
    EXPECT_EQ(es.graphicSet[1][1], -1);
    EXPECT_EQ(es.graphicSet[2][0], 5);
    EXPECT_EQ(es.graphicSet[2][1], 7);
    EXPECT_EQ(es.graphicSet[3][0], -1);
    EXPECT_EQ(es.graphicSet[3][1], -1);
    EXPECT_EQ(es.graphicSet[3][2], 99);
    EXPECT_EQ(es.graphicSet[99][3], -1);
    // The compiled file stays open after the load, because later picture reads seek within it.
    EXPECT_NE(es.compiledFile, nullptr);
    // The picture table keeps its start values until a picture is read.
    EXPECT_EQ(es.pictureName[0][0], 0);
    // The load reads no picture names or keys. These are filled from a picture's record only when
    // that picture is read.
    EXPECT_EQ(es.pictureKeyIndex[5], 255);
}

TEST_F(CompiledFile, PictureSourceStandsAtTheBmpBytes)
{
    AddThreePictures();
    ASSERT_TRUE(CompileScenarioShown());
    ASSERT_TRUE(LoadCompiled());
    // The cases read pictures 5, 0, 7 and then 5 again. Each read must therefore seek to its own
    // record rather than go on from where the last read stopped.
    struct Case { int index; int x, y, transparent, key; std::string bytes; } cases[] = {
        {5, 70, 300, 1, 0, PictureBytes(300, 'b')},
        {0, 0, 16, 0, 255, PictureBytes(60, 'a')},
        {7, 1000, 2, 1, 200, PictureBytes(9, 'c')},
        {5, 70, 300, 1, 0, PictureBytes(300, 'b')}, // again: each read sets the position afresh
    };
    for (const Case& c : cases) {
        PictureSource source;
        ASSERT_TRUE(OpenCompiledPictureShown(c.index, &source)) << c.index;
        // The source borrows the scenario's open file and does not own it.
        EXPECT_EQ(source.file, es.compiledFile);
        EXPECT_FALSE(source.ownsFile);
        EXPECT_EQ(source.x, c.x);
        EXPECT_EQ(source.y, c.y);
        EXPECT_EQ(es.pictureTransparent[c.index], c.transparent);
        EXPECT_EQ(es.pictureKeyIndex[c.index], c.key);
        ASSERT_EQ(source.size, static_cast<int64_t>(c.bytes.size()));
        std::string read(c.bytes.size(), '\0');
        // The file position stands just past the 10-byte head, so reading exactly size bytes gives
        // back the whole picture file.
        EXPECT_EQ(FileRead(source.file, read.data(), read.size()), read.size());
        EXPECT_EQ(read, c.bytes);
        // Messages about this source name the compiled file.
        EXPECT_EQ(Utf16ToUtf8(source.messagePath.c_str()), dir + "story.tvc");
    }
    EXPECT_TRUE(ShownMessages().empty());
}

// Damaged files are refused before anything is taken from them.
TEST_F(CompiledFile, DamagedFilesAreRefusedAtLoad)
{
    ASSERT_TRUE(CompileScenarioShown());
    std::string good = Compiled();
    std::string badMagic = good;
    // Byte 3 of the signature must be zero, and a space breaks it.
    badMagic[3] = ' ';
    std::string hugeScript = good;
    // 0xFFFFFFF0 plus the 820 bytes before the script does not fit in 32 bits, so an unchecked sum
    // would wrap to a small value.
    PutWord32(&hugeScript, 816, 0xFFFFFFF0u);
    std::string longScript = good;
    // This length is one byte more than what remains after offset 820.
    PutWord32(&longScript, 816, static_cast<unsigned>(good.size() - 820 + 1));
    struct Case { const char* what; std::string bytes; } cases[] = {
        {"TVC without its zero byte", badMagic},
        {"shorter than the header", good.substr(0, 12)},
        {"shorter than its tables", good.substr(0, 700)},
        {"script length beyond any file", hugeScript},
        {"script length one past the end", longScript},
        {"empty", ""},
    };
    // Each damaged form replaces story.tvc and is then loaded from start values.
    for (const Case& c : cases) {
        WriteBytes(dir + "story.tvc", c.bytes);
        ClearShownMessages();
        EXPECT_FALSE(LoadCompiled()) << c.what;
        ASSERT_EQ(ShownMessages().size(), 1u) << c.what;
        EXPECT_EQ(ShownMessages()[0].caption, "File irregal (config)");
        EXPECT_EQ(ShownMessages()[0].text, dir + "story.tvc");
        // A refused load leaves es at its start values: no script, width 0, no open file and an
        // untouched set table.
        EXPECT_EQ(es.script, nullptr);
        EXPECT_EQ(es.scenarioWidth, 0);
        EXPECT_EQ(es.compiledFile, nullptr);
        EXPECT_EQ(es.graphicSet[1][0], -1);
    }
    // A missing file gives a different caption from a damaged one.
    std::filesystem::remove(dir + "story.tvc");
    ClearShownMessages();
    EXPECT_FALSE(LoadCompiled());
    ASSERT_EQ(ShownMessages().size(), 1u);
    EXPECT_EQ(ShownMessages()[0].caption, "File not Open (config)");
    EXPECT_EQ(ShownMessages()[0].text, dir + "story.tvc");
}

TEST_F(CompiledFile, DamagedPictureRecordsAreRefused)
{
    // Two 40-byte pictures give at0 = 831 and at1 = 881, and the second record ends the file.
    AddPicture(0, "a.bmp", PictureBytes(40, 'a'), 3, 4, -1);
    AddPicture(1, "b.bmp", PictureBytes(40, 'b'), 3, 4, -1);
    ASSERT_TRUE(CompileScenarioShown());
    std::string f = Compiled();
    const unsigned at0 = Word32(f, 416), at1 = Word32(f, 420);
    // Each case patches one word and then reads one index. An at of 0 leaves the file unchanged,
    // so index 2 meets its zero offset. f.size() - 5 leaves only 5 of the 10 head bytes. Offsets
    // 820 and 16 point before the first record. at1 + 6 and at0 + 6 are the size words, and 41 is
    // one byte more than the 40 that remain.
    struct Case { const char* what; unsigned at; unsigned value; int index; } cases[] = {
        {"index without a record", 0, 0, 2},
        {"offset past the end", 420, static_cast<unsigned>(f.size()), 1},
        {"record head cut by the end", 420, static_cast<unsigned>(f.size() - 5), 1},
        {"offset inside the script", 416, 820, 0},
        {"offset inside the tables", 416, 16, 0},
        {"size past the end", at1 + 6, 41, 1},
        {"size far past the end", at0 + 6, 0xFFFFFFFFu, 0},
    };
    for (const Case& c : cases) {
        std::string damaged = f;
        if (c.at) PutWord32(&damaged, c.at, c.value);
        WriteBytes(dir + "story.tvc", damaged);
        // The load does not examine picture records, so it succeeds; the damage shows only when
        // the picture is read.
        ASSERT_TRUE(LoadCompiled()) << c.what;
        ClearShownMessages();
        PictureSource source;
        EXPECT_FALSE(OpenCompiledPictureShown(c.index, &source)) << c.what;
        ASSERT_EQ(ShownMessages().size(), 1u) << c.what;
        // Picture reads use the caption "File Irregal", which differs from the load's "File
        // irregal (config)".
        EXPECT_EQ(ShownMessages()[0].caption, "File Irregal");
        EXPECT_EQ(ShownMessages()[0].text, dir + "story.tvc");
    }
    // Out of the table's range, and with no compiled file open.
    PictureSource source;
    // Indexes 100 and -1 lie just outside the 100-entry table and are refused. So is any read
    // after InitEngineState, when no compiled file is open. The messages for these three reads are
    // not checked.
    EXPECT_FALSE(OpenCompiledPictureShown(100, &source));
    EXPECT_FALSE(OpenCompiledPictureShown(-1, &source));
    InitEngineState();
    EXPECT_FALSE(OpenCompiledPictureShown(0, &source));
}

TEST_F(CompiledFile, FailedCompileKeepsTheEarlierFile)
{
    AddThreePictures();
    ASSERT_TRUE(CompileScenarioShown());
    std::string good = Compiled();
    // Without girl.bmp the compile fails when it reaches picture 5.
    std::filesystem::remove(dir + "girl.bmp");
    ClearShownMessages();
    EXPECT_FALSE(CompileScenarioShown());
    ASSERT_EQ(ShownMessages().size(), 1u);
    EXPECT_EQ(ShownMessages()[0].caption, "File not Open (graphic)");
    // The message names the picture by its stored name, not by its full path.
    EXPECT_EQ(ShownMessages()[0].text, "girl.bmp");
    // The earlier output stays byte for byte, and no temporary file remains.
    EXPECT_EQ(Compiled(), good);
    EXPECT_TRUE(NoTemporaryLeft());

    // The output cannot be created where the program directory does not exist.
    CopyUnits(es.programDir, Utf8ToUtf16(dir + "missing/"));
    ClearShownMessages();
    EXPECT_FALSE(CompileScenarioShown());
    ASSERT_EQ(ShownMessages().size(), 1u);
    EXPECT_EQ(ShownMessages()[0].caption, "File cannot Create (compile)");
    EXPECT_EQ(ShownMessages()[0].text, dir + "missing/story.tvc");
}

} // namespace
