// tavolin extract: folders that compile back to the same bytes, the reader's view of
// hostile compiled files, and what the command refuses to do.
#include <gtest/gtest.h>

#include "tests/test_support.h"

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "state/fields.h"
#include "platform/codepage.h"
#include "scenario/compiled_reader.h"
#include "scenario/extracted_scenario.h"
#include "tools/tool_extract.h"

namespace {

namespace fs = std::filesystem;

// Builds the bytes of a test BMP through EncodeTestBmp, with the seed changing both palette and
// pixels so that different seeds give different files. Depths up to 8 bits get a palette of 1 <<
// bits entries masked to 24 bits, and pixels that index it. For example, Bmp(5, 3, 4, 2) has 16
// entries and 15 pixels with indices (2 + i) % 16, running 2 to 15 and then wrapping to 0. Deeper
// images get no palette and 24-bit colours.
std::string Bmp(int width, int height, int bits, uint32_t seed)
{
    TestBmp bmp;
    bmp.width = width;
    bmp.height = height;
    bmp.bits = bits;
    if (bits <= 8)
        for (int i = 0; i < (1 << bits); ++i) bmp.palette.push_back((seed * 2654435761u + i * 40503u) & 0xFFFFFF);
    for (int i = 0; i < width * height; ++i)
        bmp.pixels.push_back(bits <= 8 ? (seed + i) % (1u << bits) : (seed * 97u + i * 7919u) & 0xFFFFFF);
    std::vector<uint8_t> bytes = EncodeTestBmp(bmp);
    return std::string(bytes.begin(), bytes.end());
}

// A text scenario as an author writes it: the config "s.tvs" and the files it names.
struct Story {
    // Printed after failing expectations so that a failure names the story.
    const char* name;
    // The config names "s.txt" and "s.lst", and Compile writes script and list under those names.
    std::string config, script, list;
    std::map<std::string, std::string> files; // pictures and anything else, by name
};

// Tests pick stories by position, so the order must stay. [0] defines indices 1, 2, 7 and 9, which
// the damage table and the folder listings rely on. [1] is the redefinition case, and [3] is the
// smallest story.
std::vector<Story> Stories()
{
    // Three depths (8-bit 8x4, 4-bit 5x3, 24-bit 3x3), so that extraction meets both paletted and
    // direct pictures.
    std::string a = Bmp(8, 4, 8, 1), b = Bmp(5, 3, 4, 2), c = Bmp(3, 3, 24, 3);
    return {
        {"one picture file under several indices",
         "s.txt\r\ns.lst\r\n240,320\r\n3\r\n",
         "%g01\r\nhello\r\n%n\r\n",
         "#01 a.bmp,0,0\r\n#02 a.bmp,10,20,3\r\n#07 b.bmp,5,5\r\n#09 a.bmp,1,1,0\r\n%01 1 2 7\r\n%02 9 1\r\n*\r\n",
         {{"a.bmp", a}, {"b.bmp", b}}},
        {"indices and sets defined again",
         "s.txt\r\ns.lst\r\n240,320\r\nF\r\n",
         "%g01\r\n%n\r\n",
         // 3 keeps its transparency, 4 gets index 0 from the empty t, 5 gains one, 6 moves
         "#03 a.bmp,0,0,5\r\n#03 b.bmp,1,2\r\n#04 a.bmp,0,0,7\r\n#04 b.bmp,3,4,\r\n#05 a.bmp,0,0\r\n"
         "#05 c.bmp,9,9,200\r\n#06 a.bmp,1,1\r\n#06 c.bmp,2,2\r\n%01 3 4 5 6\r\n%01 6\r\n%02 3\r\n%02 4 5\r\n*\r\n",
         {{"a.bmp", a}, {"b.bmp", b}, {"c.bmp", c}}},
        {"odd config, script bytes and list values",
         // width (65-48)*100 = 1700, height 3*100 + 10*10 = 400, level c (204)
         "s.txt\r\ns.lst\r\nA00;3:0\r\nc\r\n",
         "\x82\xa0\x82\xa2\r\nLF only\nno end\\n%n",
         // a gap in a set, a set naming no picture, positions past 16 bits, a comment
         "// pictures\r\n#08 a.bmp,70000,65536\r\n#99 b.bmp,65535,0,255\r\n%05 150 8\r\n%06 42\r\n%99 8 8 8 8\r\n*\r\n",
         {{"a.bmp", a}, {"b.bmp", b}}},
        {"empty script, no pictures", "s.txt\r\ns.lst\r\n096,128\r\n0\r\n", "", "*\r\n", {}},
        {"a picture file of no bytes", "s.txt\r\ns.lst\r\n240,320\r\n1\r\n", "%n\r\n", "#00 e.bmp,0,0\r\n*\r\n",
         {{"e.bmp", ""}}},
    };
}

// Each test gets a fresh temporary folder and removes it afterwards. Paths are formed by appending
// names straight to root, so root is expected to end in a separator.
class ToolExtract : public ::testing::Test {
protected:
    void SetUp() override { root = MakeTempFolder(); }
    void TearDown() override { RemoveFolder(root); }

    // The story in a folder of its own, compiled by the player; its .tvc path.
    std::string Compile(const Story& story, const std::string& name = "story")
    {
        std::string folder = root + name + "/";
        fs::create_directory(folder);
        WriteBytes(folder + "s.tvs", story.config);
        WriteBytes(folder + "s.txt", story.script);
        WriteBytes(folder + "s.lst", story.list);
        for (const auto& [file, bytes] : story.files) WriteBytes(folder + file, bytes);
        // EXPECT rather than ASSERT: a failed compile is reported, but the returned path is still
        // given and may not exist.
        TavolinRun run = RunTavolin("--compile " + ShellQuoted(folder + "s.tvs"));
        EXPECT_EQ(run.code, 0) << story.name << ": " << run.err;
        return folder + "s.tvc";
    }
    TavolinRun Extract(const std::string& args) { return RunTavolin("extract " + args); }
    // Extracts into `folder`, compiles what came out, and gives the new .tvc's bytes.
    std::string ExtractAndCompile(const std::string& tvc, const std::string& folder, const std::string& config)
    {
        // Extraction of a player-written file must succeed with nothing on standard error, so no
        // warning may appear either.
        TavolinRun run = Extract(ShellQuoted(tvc) + " " + ShellQuoted(folder));
        EXPECT_EQ(run.code, 0) << run.err;
        EXPECT_EQ(run.err, "");
        TavolinRun compile = RunTavolin("--compile " + ShellQuoted(folder + "/" + config));
        EXPECT_EQ(compile.code, 0) << compile.err;
        // Swaps the last three characters for "tvc", so "demo.tvs" becomes "demo.tvc". The config
        // name is assumed to end in a three-letter extension.
        return ReadBytes(folder + "/" + config.substr(0, config.size() - 3) + "tvc");
    }

    std::string root;
};

TEST_F(ToolExtract, TheDemoCompilesBackByteForByte)
{
    std::string demo = root + "demo/";
    // Compiles a copy, so the .tvc is written inside the temporary folder rather than beside the
    // demo's sources.
    fs::copy(std::string(TAVOLIN_SOURCE_DIR) + "/examples/demo", demo, fs::copy_options::recursive);
    ASSERT_EQ(RunTavolin("--compile " + ShellQuoted(demo + "demo.tvs")).code, 0);
    std::string original = ReadBytes(demo + "demo.tvc");
    // The file must be longer than the 820-byte header the reader demands, so the comparison below
    // covers script and picture bytes too.
    ASSERT_GT(original.size(), 820u);
    EXPECT_EQ(ExtractAndCompile(demo + "demo.tvc", root + "out", "demo.tvs"), original);
    // The pictures come out whole, one file per index.
    EXPECT_EQ(ReadBytes(root + "out/pic00.bmp"), ReadBytes(demo + "sky24.bmp"));
    EXPECT_EQ(ReadBytes(root + "out/script.txt"), ReadBytes(demo + "demo.txt"));
}

TEST_F(ToolExtract, FixturesCompileBackByteForByte)
{
    for (const Story& story : Stories()) {
        std::string tvc = Compile(story);
        std::string original = ReadBytes(tvc);
        std::string out = root + "out";
        EXPECT_EQ(ExtractAndCompile(tvc, out, "s.tvs"), original) << story.name;
        EXPECT_EQ(ReadBytes(out + "/script.txt"), story.script) << story.name;
        // Clearing root lets the next story extract into a fresh "out" and compile into a fresh
        // "story" folder. A second extraction into existing files would fail without --force.
        RemoveFolder(root);
        fs::create_directory(root);
    }
}

// Traces Stories()[1]. Index 3 ends as b.bmp at 1,2 but keeps transparency 5. Index 4 gets 0 from
// the empty value. The second "%01 6" overwrites only the first entry of "3 4 5 6", giving "6 4 5
// 6". "%02 4 5" overwrites the single entry 3 and adds 5.
TEST_F(ToolExtract, SharedAndReplacedPicturesComeOutPerIndexWithTheirLastValues)
{
    std::vector<Story> stories = Stories();
    std::string tvc = Compile(stories[1]);
    ASSERT_EQ(Extract(ShellQuoted(tvc) + " " + ShellQuoted(root + "out")).code, 0);
    std::string list = ReadBytes(root + "out/graphics.lst");
    for (const char* line : {"#03 pic03.bmp,1,2,5\r\n", "#04 pic04.bmp,3,4,0\r\n", "#05 pic05.bmp,9,9,200\r\n",
                             "#06 pic06.bmp,2,2\r\n", "%01 6 4 5 6\r\n", "%02 4 5\r\n"})
        EXPECT_NE(list.find(line), std::string::npos) << line << " in\n" << list;
    EXPECT_EQ(ReadBytes(root + "out/pic03.bmp"), stories[1].files["b.bmp"]);
    EXPECT_EQ(ReadBytes(root + "out/pic06.bmp"), stories[1].files["c.bmp"]);
    // Story 1 never defines index 0, so no file is written for it.
    EXPECT_FALSE(fs::exists(root + "out/pic00.bmp"));
}

// Config line 3 reads three characters as digits, each its code minus '0'; every size a
// compiled file can hold that such characters reach must be spelled so that it reads back.
TEST(ExtractSpelling, DisplaySizesReadBackThroughTheCodePage)
{
    int spelled = 0;
    // Tries every 16-bit value. Values SpellDisplayNumber rejects are skipped and only counted
    // out.
    for (int value = 0; value < 65536; ++value) {
        std::string text;
        if (!SpellDisplayNumber(value, &text)) continue;
        ++spelled;
        ASSERT_EQ(text.size(), 3u);
        char16_t line[8] = {};
        // 4 counts the terminator after the three converted characters.
        ASSERT_EQ(DeviceToUtf16(text.data(), 3, line, 8), 4) << text; // with its terminator
        // The sum read back is compared through a 16-bit mask, so negative sums stand for values
        // near 65536.
        EXPECT_EQ(FieldNumber(line, 3, 0, 3) & 0xFFFF, value) << text;
        if (value <= 999) {
            // Up to 999 the spelling is the plain zero-padded number. For example, 42 gives
            // "1042".substr(1) = "042".
            EXPECT_EQ(text, std::to_string(1000 + value).substr(1));
        }
    }
    // Printable ASCII reaches 100 * -16 - 10 * 16 - 16 up to 100 * 77 + 10 * 77 + 77.
    EXPECT_EQ(spelled, (8547 + 1) + 1776);
    std::string text;
    // 1700 is the width Stories()[2] spells as "A00". 30000 is the width the damage table writes,
    // which no config line can give.
    EXPECT_TRUE(SpellDisplayNumber(1700, &text));
    EXPECT_EQ(text, "A00");
    EXPECT_FALSE(SpellDisplayNumber(30000, &text));
}

TEST(ExtractFolder, DefaultIsBesideTheFile)
{
    const char* cases[][2] = {
        {"story.tvc", "story-extracted"},       {"a/b/Story.TVC", "a/b/Story-extracted"},
        {"story", "story-extracted"},           {"dir.tvc/x.tvc", "dir.tvc/x-extracted"},
        {"dir/.tvc", "dir/story-extracted"},    {".TVC", "story-extracted"},
    };
    // Only the last path part loses a ".tvc" ending, matched in any case. A name that is nothing
    // but the ending becomes "story", and "-extracted" is appended to the result.
    for (auto& c : cases) EXPECT_EQ(DefaultExtractFolder(c[0]), c[1]) << c[0];
}

// Reads four little-endian bytes. For example, 35 03 00 00 gives 0x335 = 821. at() throws if the
// word runs past the end.
unsigned Word32(const std::string& bytes, size_t at)
{
    unsigned value = 0;
    for (int i = 3; i >= 0; --i) value = (value << 8) | static_cast<unsigned char>(bytes.at(at + i));
    return value;
}

// Writes little-endian without bounds checks, so at + 4 must lie within the string.
void PutWord32(std::string* bytes, size_t at, unsigned value)
{
    for (int i = 0; i < 4; ++i) (*bytes)[at + i] = static_cast<char>(value >> (8 * i));
}

// The record offsets form a table of 32-bit words from byte 416, one per picture index, so index
// 7's offset sits at 444.
size_t RecordOf(const std::string& bytes, int index) { return Word32(bytes, 416 + 4 * index); }

// What the player does with a damaged file: refuses it, cannot draw one picture, or
// plays it although its compiler would never have written it.
enum Kind { Refused, PictureBroken, NotWritten };

// The config caption marks a refusal. An empty caption marks a warning about bytes the compiler
// never writes. Any other caption is a picture that cannot be drawn.
Kind KindOf(const Problem& problem)
{
    if (problem.caption == u"File irregal (config)") return Refused;
    return problem.caption.empty() ? NotWritten : PictureBroken;
}

// A player-written file changed in one way, and the problem the reader or the composer
// must report for it (refusals stop before any picture is read).
struct Damage {
    const char* name;
    // Alters a copy of the good file in place.
    std::function<void(std::string*)> change;
    Kind kind;
    // Must appear both in the problem's reason and on the command's standard error.
    const char* says;
};

std::vector<Damage> Damages()
{
    // Offsets follow the header the damages name: width at 4–5, level at 8, a reserved byte at 12,
    // sets from 16, records from 416 and script length at 816. Offset 821 lies just past the
    // 820-byte header, inside the script. Writing 0x30, 0x75 at 4–5 gives 0x7530 = 30000.
    return {
        {"shorter than the header", [](std::string* f) { f->resize(819); }, Refused, "820-byte header"},
        {"no magic", [](std::string* f) { (*f)[1] = 'X'; }, Refused, "does not start"},
        {"script past the end", [](std::string* f) { PutWord32(f, 816, static_cast<unsigned>(f->size())); },
         Refused, "script length"},
        {"script length over 2 GiB", [](std::string* f) { PutWord32(f, 816, 0x80000000u); }, Refused,
         "script length"},
        {"record past the end", [](std::string* f) { PutWord32(f, 416 + 4 * 7, static_cast<unsigned>(f->size() - 9)); },
         PictureBroken, "lies outside"},
        {"record inside the script", [](std::string* f) { PutWord32(f, 416 + 4 * 1, 821); }, PictureBroken,
         "lies outside"},
        {"BMP longer than the file", [](std::string* f) { PutWord32(f, RecordOf(*f, 7) + 6, 0xFFFFFFF0u); },
         PictureBroken, "past the end of the file"},
        {"a byte after the records", [](std::string* f) { f->push_back('x'); }, NotWritten,
         "1 bytes follow the last picture record"},
        {"two indices share a record", [](std::string* f) { PutWord32(f, 416 + 4 * 2, Word32(*f, 416 + 4 * 1)); },
         NotWritten, "not right after"},
        {"records out of order",
         [](std::string* f) {
             // Swapping the offsets of indices 1 and 9 keeps every record in the file but breaks
             // their order.
             unsigned one = Word32(*f, 416 + 4 * 1);
             PutWord32(f, 416 + 4 * 1, Word32(*f, 416 + 4 * 9));
             PutWord32(f, 416 + 4 * 9, one);
         },
         NotWritten, "not right after"},
        {"reserved header byte", [](std::string* f) { (*f)[12] = 1; }, NotWritten, "reserved"},
        {"set entry 150", [](std::string* f) { (*f)[16 + 4 * 1 + 3] = static_cast<char>(150); }, NotWritten,
         "set 1 entry 3 holds 150"},
        {"transparency flag 2", [](std::string* f) { (*f)[RecordOf(*f, 1) + 4] = 2; }, NotWritten,
         "flag 2"},
        {"index without the flag", [](std::string* f) { (*f)[RecordOf(*f, 1) + 5] = 7; }, NotWritten,
         "flag 0 with index 7"},
        {"level no config line gives", [](std::string* f) { (*f)[8] = 5; }, NotWritten, "config level 5"},
        {"width no config line spells", [](std::string* f) { (*f)[4] = 0x30, (*f)[5] = 0x75; }, NotWritten,
         "width 30000"},
    };
}

// Composing runs only after a successful read, so a refusal yields the read's problems alone.
// Reports from both steps collect in one list.
Problems ProblemsOf(const std::string& bytes, bool* read)
{
    CompiledContents contents;
    Problems problems;
    *read = ReadCompiledContents(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), "d.tvc", &contents,
                                 &problems);
    ExtractedScenario scenario;
    if (*read) ComposeTextScenario(contents, "d.tvc", &scenario, &problems);
    return problems;
}

} // namespace

TEST_F(ToolExtract, ReaderNamesEachDamageAndNothingInAPlayerWrittenFile)
{
    std::string good = ReadBytes(Compile(Stories()[0]));
    bool read = false;
    EXPECT_TRUE(ProblemsOf(good, &read).empty());
    EXPECT_TRUE(read);
    for (const Damage& damage : Damages()) {
        std::string bytes = good;
        damage.change(&bytes);
        Problems problems = ProblemsOf(bytes, &read);
        EXPECT_EQ(read, damage.kind != Refused) << damage.name;
        bool found = false;
        // Any one matching problem suffices. Other problems may be reported beside it.
        for (const Problem& p : problems)
            found = found || (KindOf(p) == damage.kind && p.reason.find(damage.says) != std::string::npos &&
                              p.file == "d.tvc");
        EXPECT_TRUE(found) << damage.name << ": " << (problems.empty() ? "no problem" : problems[0].reason);
    }
}

// Every damaged file ends with code 1 and its reason on standard error; a refused file
// writes nothing, a broken picture is left out, and bytes the compiler never writes still
// give the folder, which plays the same.
TEST_F(ToolExtract, DamagedFilesEndWithOneAndSayWhy)
{
    std::string good = ReadBytes(Compile(Stories()[0]));
    for (const Damage& damage : Damages()) {
        std::string bytes = good;
        damage.change(&bytes);
        WriteBytes(root + "d.tvc", bytes);
        std::string out = root + "d-extracted";
        // With no folder argument the output goes to d-extracted beside d.tvc. That folder is
        // removed after each case, so existing files never block the next extraction.
        TavolinRun run = Extract(ShellQuoted(root + "d.tvc"));
        EXPECT_EQ(run.code, 1) << damage.name;
        EXPECT_NE(run.err.find(damage.says), std::string::npos) << damage.name << ": " << run.err;
        // Bytes the compiler never writes are warnings. Refusals and broken pictures are errors,
        // and all of them end with code 1.
        EXPECT_NE(run.err.find(damage.kind == NotWritten ? ": warning: " : ": error: "), std::string::npos);
        EXPECT_EQ(fs::exists(out), damage.kind != Refused) << damage.name;
        if (damage.kind == PictureBroken) {
            EXPECT_TRUE(fs::exists(out + "/pic02.bmp")) << damage.name;
            // The damaged pictures are index 7 or 1, so at least one of those files must be left
            // out, while index 2 is still written.
            EXPECT_FALSE(fs::exists(out + "/pic07.bmp") && fs::exists(out + "/pic01.bmp")) << damage.name;
        }
        RemoveFolder(out);
    }
}

TEST_F(ToolExtract, ExistingFilesAreReplacedOnlyWithForce)
{
    std::string tvc = Compile(Stories()[0]);
    std::string out = root + "out";
    ASSERT_EQ(Extract(ShellQuoted(tvc) + " " + ShellQuoted(out)).code, 0);
    WriteBytes(out + "/script.txt", "mine");
    // Removing pic07 shows whether anything was written. It must stay absent after the refused
    // run.
    fs::remove(out + "/pic07.bmp");
    TavolinRun again = Extract(ShellQuoted(tvc) + " " + ShellQuoted(out));
    EXPECT_EQ(again.code, 1);
    EXPECT_NE(again.err.find("script.txt: error: exists already"), std::string::npos) << again.err;
    EXPECT_EQ(ReadBytes(out + "/script.txt"), "mine");
    EXPECT_FALSE(fs::exists(out + "/pic07.bmp")) << "nothing is written while any file is in the way";

    // A link in the folder is replaced itself: what it points at, outside, stays as it was.
    WriteBytes(root + "outside.txt", "keep");
    fs::remove(out + "/graphics.lst");
    // A link to a file outside the folder, standing under an output name.
    fs::create_symlink(root + "outside.txt", out + "/graphics.lst");
    TavolinRun forced = Extract("--force " + ShellQuoted(tvc) + " " + ShellQuoted(out));
    EXPECT_EQ(forced.code, 0) << forced.err;
    EXPECT_EQ(ReadBytes(root + "outside.txt"), "keep");
    EXPECT_FALSE(fs::is_symlink(out + "/graphics.lst"));
    EXPECT_EQ(ReadBytes(out + "/script.txt"), Stories()[0].script);
    EXPECT_TRUE(fs::exists(out + "/pic07.bmp"));

    // Not even --force removes a folder in the way.
    fs::remove(out + "/pic09.bmp");
    // A directory under a picture's name, which even --force must leave standing and report.
    fs::create_directory(out + "/pic09.bmp");
    TavolinRun blocked = Extract("--force " + ShellQuoted(tvc) + " " + ShellQuoted(out));
    EXPECT_EQ(blocked.code, 1);
    EXPECT_NE(blocked.err.find("pic09.bmp: error: cannot be written: "), std::string::npos) << blocked.err;
    EXPECT_TRUE(fs::is_directory(out + "/pic09.bmp"));
}

TEST_F(ToolExtract, WithoutDirItWritesBesideTheFileAndNowhereElse)
{
    std::string tvc = Compile(Stories()[0], "in");
    TavolinRun run = Extract(ShellQuoted(tvc));
    EXPECT_EQ(run.code, 0) << run.err;
    std::vector<std::string> names;
    // Only the config keeps its own name. Script and list come out as script.txt and graphics.lst,
    // with one picture per index used.
    for (const auto& entry : fs::directory_iterator(root + "in/s-extracted")) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"graphics.lst", "pic01.bmp", "pic02.bmp", "pic07.bmp", "pic09.bmp",
                                               "s.tvs", "script.txt"}));
    size_t entries = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(root + "in")) ++entries;
    EXPECT_EQ(entries, 1u + 4u + 2u) << "the story's four files, its .tvc and the new folder";
}

TEST_F(ToolExtract, WrongArgumentsEndWithOneLineAndCodeTwo)
{
    std::string tvc = Compile(Stories()[3]);
    const std::string cases[] = {
        "", "--force", "--bogus " + ShellQuoted(tvc), ShellQuoted(tvc) + " a b",
        ShellQuoted(root + "no-such.tvc"), ShellQuoted(root),
    };
    for (const std::string& args : cases) {
        TavolinRun run = Extract(args);
        EXPECT_EQ(run.code, 2) << args;
        // Exactly one line on standard error and nothing on standard output.
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << args << ": " << run.err;
        EXPECT_EQ(run.out, "") << args;
    }
    // Help is no error: it exits 0 and prints to standard output.
    TavolinRun help = Extract("--help");
    EXPECT_EQ(help.code, 0);
    EXPECT_NE(help.out.find("usage: tavolin extract [--force] FILE.tvc [DIR]"), std::string::npos);
    EXPECT_NE(RunTavolin("--help").out.find("tavolin extract"), std::string::npos);
}

TEST_F(ToolExtract, AFolderThatCannotBeMadeIsAnError)
{
    std::string tvc = Compile(Stories()[3]);
    WriteBytes(root + "plain", "x");
    // A plain file where the folder should be, and a folder whose parent does not exist.
    const std::string folders[] = {root + "plain", root + "missing/parent"};
    for (const std::string& folder : folders) {
        TavolinRun run = Extract(ShellQuoted(tvc) + " " + ShellQuoted(folder));
        EXPECT_EQ(run.code, 1) << folder;
        EXPECT_NE(run.err.find(folder + ": error: "), std::string::npos) << run.err;
    }
    // The missing parent must not be created, unlike explore's --out, which makes the folders
    // above it.
    EXPECT_FALSE(fs::exists(root + "missing"));
}
