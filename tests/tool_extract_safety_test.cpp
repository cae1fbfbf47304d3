// tavolin extract against hostile compiled files and hostile folders: output bounded by
// the input, nothing written unless everything can be, names printed safely.
#include <gtest/gtest.h>

#include "tests/test_support.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <vector>

#include "scenario/compiled_reader.h"
#include "tools/printable_text.h"

namespace {

namespace fs = std::filesystem;

std::string Picture(int width, int height)
{
    TestBmp bmp;
    bmp.width = width;
    bmp.height = height;
    bmp.bits = 24;
    for (int i = 0; i < width * height; ++i) bmp.pixels.push_back((i * 2654435761u) & 0xFFFFFF);
    std::vector<uint8_t> bytes = EncodeTestBmp(bmp);
    return std::string(bytes.begin(), bytes.end());
}

void PutWord32(std::string* bytes, size_t at, uint32_t value)
{
    for (int i = 0; i < 4; ++i) (*bytes)[at + i] = static_cast<char>(value >> (8 * i));
}

uint32_t Word32(const std::string& bytes, size_t at)
{
    uint32_t value = 0;
    for (int i = 3; i >= 0; --i) value = (value << 8) | static_cast<unsigned char>(bytes.at(at + i));
    return value;
}

uintmax_t FolderBytes(const std::string& folder)
{
    uintmax_t total = 0;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file()) total += entry.file_size();
    return total;
}

std::vector<std::string> Entries(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

class ExtractSafety : public ::testing::Test {
protected:
    void SetUp() override { root = MakeTempFolder(); }
    void TearDown() override { RemoveFolder(root); }

    // A story of two pictures compiled by the player into `folder`/s.tvc; the .tvc's path.
    std::string Compile(const std::string& folder, int side = 16)
    {
        fs::create_directories(folder);
        WriteBytes(folder + "/s.tvs", "s.txt\r\ns.lst\r\n240,320\r\n3\r\n");
        WriteBytes(folder + "/s.txt", "%g01\r\nhello\r\n%n\r\n%z\r\n");
        WriteBytes(folder + "/s.lst", "#01 a.bmp,0,0\r\n#02 b.bmp,4,4\r\n%01 1 2\r\n*\r\n");
        WriteBytes(folder + "/a.bmp", Picture(side, side));
        WriteBytes(folder + "/b.bmp", Picture(5, 3));
        TavolinRun run = RunTavolin("--compile " + ShellQuoted(folder + "/s.tvs"));
        EXPECT_EQ(run.code, 0) << run.err;
        return folder + "/s.tvc";
    }

    std::string root;
};

// Every index may name one stored record, or records may overlap one another: the folder
// written stays about the size of the file (the story's text files add a few hundred bytes).
TEST_F(ExtractSafety, OutputNeverOutgrowsTheInput)
{
    std::string good = ReadBytes(Compile(root + "story", 60));
    uint32_t first = Word32(good, CompiledOffsetTableAt + 4 * 1);
    struct Layout {
        const char* name;
        uint32_t step; // offset added per index; 0: all share the first record
    } layouts[] = {{"all share one record", 0}, {"records overlap", 64}};
    for (const Layout& layout : layouts) {
        std::string bytes = good;
        for (int i = 0; i < 100; ++i) PutWord32(&bytes, CompiledOffsetTableAt + 4 * i, first + layout.step * i);
        // Each overlapping record claims every byte up to the end of the file.
        for (int i = 1; layout.step && i < 100; ++i) {
            uint32_t at = first + layout.step * i;
            PutWord32(&bytes, at + 6, static_cast<uint32_t>(bytes.size()) - at - 10);
        }
        WriteBytes(root + "d.tvc", bytes);
        std::string out = root + "out";
        TavolinRun run = RunTavolin("extract " + ShellQuoted(root + "d.tvc") + " " + ShellQuoted(out));
        EXPECT_EQ(run.code, 1) << layout.name << ": " << run.err;
        EXPECT_LT(FolderBytes(out), bytes.size() + 4096) << layout.name;
        std::string list = ReadBytes(out + "/graphics.lst");
        if (layout.step == 0) {
            EXPECT_EQ(Entries(out), (std::vector<std::string>{"d.tvs", "graphics.lst", "pic00.bmp", "script.txt"}));
            for (int i = 0; i < 100; ++i) {
                char line[32];
                std::snprintf(line, sizeof line, "#%02d pic00.bmp,", i);
                EXPECT_NE(list.find(line), std::string::npos) << line;
            }
            EXPECT_EQ(ReadBytes(out + "/pic00.bmp"), Picture(60, 60));
            // What came out still compiles: every index has its picture.
            TavolinRun compile = RunTavolin("--compile " + ShellQuoted(out + "/d.tvs"));
            EXPECT_EQ(compile.code, 0) << compile.err;
        } else {
            EXPECT_NE(run.err.find("overlaps picture 0's"), std::string::npos) << run.err;
        }
        RemoveFolder(out);
    }
}

// Whatever stands in the way is found before the first byte is written, a link that
// points nowhere included; so a refused extract leaves the folder as it was.
TEST_F(ExtractSafety, NothingIsWrittenWhenAnythingIsInTheWay)
{
    std::string tvc = Compile(root + "story");
    struct Case {
        const char* name;
        const char* force;
        const char* says;
        void (*plant)(const std::string& out, const std::string& root);
    } cases[] = {
        {"a link to nowhere", "", "script.txt: error: exists already",
         [](const std::string& out, const std::string& root) { fs::create_symlink(root + "nowhere", out + "/script.txt"); }},
        {"a folder, even under --force", "--force ", "pic02.bmp: error: cannot be written",
         [](const std::string& out, const std::string&) { fs::create_directory(out + "/pic02.bmp"); }},
    };
    for (const Case& c : cases) {
        std::string out = root + "out";
        fs::create_directory(out);
        c.plant(out, root);
        std::vector<std::string> before = Entries(out);
        TavolinRun run = RunTavolin("extract " + std::string(c.force) + ShellQuoted(tvc) + " " + ShellQuoted(out));
        EXPECT_EQ(run.code, 1) << c.name;
        EXPECT_NE(run.err.find(c.says), std::string::npos) << c.name << ": " << run.err;
        EXPECT_EQ(Entries(out), before) << c.name;
        EXPECT_FALSE(fs::exists(root + "nowhere")) << c.name;
        RemoveFolder(out);
    }
}

// A file named just ".tvc" is extracted beside itself, inside its folder, under a name.
TEST_F(ExtractSafety, AFileNamedJustTvcIsExtractedInsideItsFolder)
{
    std::string tvc = Compile(root + "story");
    fs::create_directory(root + "dir");
    fs::rename(tvc, root + "dir/.tvc");
    TavolinRun run = RunTavolin("extract " + ShellQuoted(root + "dir/.tvc"));
    EXPECT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(Entries(root), (std::vector<std::string>{"dir", "story"}));
    EXPECT_TRUE(fs::exists(root + "dir/story-extracted/story.tvs"));
}

// The re-compile command printed works when pasted into a shell, whatever the path holds;
// a name with control characters is shown escaped, never raw.
TEST_F(ExtractSafety, PrintedCommandWorksInAShellAndNamesAreEscaped)
{
    std::string tvc = Compile(root + "story");
    const std::string folders[] = {root + "my story's out", root + "tab\there", root + "esc\x1b[2Jx"};
    for (const std::string& out : folders) {
        TavolinRun run = RunTavolin("extract " + ShellQuoted(tvc) + " " + ShellQuoted(out));
        ASSERT_EQ(run.code, 0) << run.err;
        EXPECT_EQ(run.out.find_first_of("\t\x1b"), std::string::npos) << run.out;
        if (out.find_first_of("\t\x1b") != std::string::npos) {
            EXPECT_NE(run.out.find("\\x"), std::string::npos) << run.out;
            continue;
        }
        size_t from = run.out.find("(tavolin --compile "), to = run.out.find(" makes the .tvc again)");
        ASSERT_NE(from, std::string::npos) << run.out;
        ASSERT_NE(to, std::string::npos) << run.out;
        std::string command = ShellQuoted(TAVOLIN_BINARY) + run.out.substr(from + 8, to - from - 8);
        EXPECT_EQ(WEXITSTATUS(std::system((command + " >/dev/null 2>&1").c_str())), 0) << command;
        EXPECT_EQ(ReadBytes(out + "/s.tvc"), ReadBytes(tvc)) << command;
    }
    // An error about such a name is escaped too.
    WriteBytes(root + "bell\a", "x");
    TavolinRun refused = RunTavolin("extract " + ShellQuoted(tvc) + " " + ShellQuoted(root + "bell\a"));
    EXPECT_EQ(refused.code, 1);
    EXPECT_NE(refused.err.find("bell\\x07: error: not a folder"), std::string::npos) << refused.err;
}

// The system's own reason when the folder cannot be made, and a config file named as such.
TEST_F(ExtractSafety, RefusalsSayTheRealReason)
{
    std::string tvc = Compile(root + "story");
    std::string tooLong = root + std::string(300, 'n');
    TavolinRun run = RunTavolin("extract " + ShellQuoted(tvc) + " " + ShellQuoted(tooLong));
    EXPECT_EQ(run.code, 1);
    EXPECT_NE(run.err.find("File name too long"), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find("does its parent exist"), std::string::npos) << run.err;

    TavolinRun config = RunTavolin("extract " + ShellQuoted(root + "story/s.tvs"));
    EXPECT_EQ(config.code, 2);
    EXPECT_NE(config.err.find("is a story's config file, not a compiled one"), std::string::npos) << config.err;
    EXPECT_EQ(std::count(config.err.begin(), config.err.end(), '\n'), 1) << config.err;
}

// Terminal controls never pass, in any encoding a terminal acts on; text passes as it is.
TEST(PrintableText, EscapesControlsAndBytesThatAreNotUtf8)
{
    const char* cases[][2] = {
        {"plain/path with spaces.tvc", "plain/path with spaces.tvc"},
        {"\xe7\x89\xa9\xe8\xaa\x9e/story.tvc", "\xe7\x89\xa9\xe8\xaa\x9e/story.tvc"}, // Japanese in UTF-8
        {"a\x1b[2Jb", "a\\x1B[2Jb"},                                          // ESC
        {"tab\there\nnext\r", "tab\\x09here\\x0Anext\\x0D"},
        {"del\x7f", "del\\x7F"},
        {"csi\xc2\x9b" "31m", "csi\\xC2\\x9B31m"},                          // C1 CSI as UTF-8
        {"nbsp\xc2\xa0ok", "nbsp\xc2\xa0ok"},                                 // U+00A0 is text
        {"sjis\x82\xa0", "sjis\\x82\\xA0"},                                   // not UTF-8
        {"cut\xe7\x89", "cut\\xE7\\x89"},
    };
    for (auto& c : cases) EXPECT_EQ(PrintableText(c[0]), c[1]) << c[0];
    EXPECT_EQ(ShellWord("a/b.tvs"), "a/b.tvs");
    EXPECT_EQ(ShellWord("it's here"), "'it'\\''s here'");
    EXPECT_EQ(ShellWord(""), "''");
}

} // namespace
