// tavolin check on what play gets wrong that a first reading missed: endless label loops,
// pictures the player does not draw, stale compiled files and folders it cannot read.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "render/bmp_header.h"
#include "render/pictures.h"
#include "tests/scenario_folder.h"
#include "tests/test_support.h"

namespace {

namespace fs = std::filesystem;

// Runs the built `tavolin check` on small story folders and tests its exit code and output lines,
// and for pictures tests the BMP decoder and the checker's header reader directly. CheckStory
// writes a baseline story that checks clean, replaces whichever files a case names, and runs the
// check. Script lines are joined with CRLF, and pictures are built in memory and then patched
// field by field. The picture cases pass the same bytes to DecodeBmp, to ReadBmpFacts through the
// in-memory ByteReader, and to the check, and all three must agree on whether the picture is
// drawn.
std::string Lines(std::initializer_list<const char*> lines)
{
    std::string text;
    for (const char* line : lines) text += std::string(line) + "\r\n";
    return text;
}

// Pictures of 8 bits or fewer get a full palette of 2^bits entries and pixels that cycle through
// its indices; deeper pictures get a distinct colour per pixel.
std::string Bmp(int bits, int width = 8, int height = 8)
{
    TestBmp bmp;
    bmp.width = width;
    bmp.height = height;
    bmp.bits = bits;
    if (bits <= 8)
        for (int i = 0; i < (1 << bits); ++i) bmp.palette.push_back(0x102030u * i);
    for (int i = 0; i < width * height; ++i) bmp.pixels.push_back(bits <= 8 ? i % (1 << bits) : 0x804020u + i);
    std::vector<uint8_t> bytes = EncodeTestBmp(bmp);
    return std::string(bytes.begin(), bytes.end());
}

// Writes v little-endian, so 0x7FFFFFFF becomes the bytes FF FF FF 7F; the caller must give an
// offset with four bytes after it.
void Put32(std::string* b, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i) (*b)[at + i] = static_cast<char>(v >> (8 * i));
}

// A story that checks clean, with some files replaced; the check's output.
TavolinRun CheckStory(const ScenarioFolder& folder, const std::map<std::string, std::string>& changes)
{
    // ACompiledFileOlderThanItsSourcesIsAWarning asserts exit code 0 for this baseline, so any
    // finding in a case comes from its changed files.
    std::map<std::string, std::string> files = {
        {"story.tvs", "s.txt\r\ng.lst\r\n240,320\r\n3\r\n"},
        {"s.txt", Lines({"%g01", "Hello.", "%n", "%z"})},
        {"g.lst", Lines({"#00 a.bmp,0,0", "%01 0", "*"})},
        {"a.bmp", Bmp(8)},
    };
    // A changed file wholly replaces the baseline one of the same name before anything is written.
    for (const auto& [name, bytes] : changes) files[name] = bytes;
    for (const auto& [name, bytes] : files) folder.Write(name, bytes);
    return RunTavolin("check " + ShellQuoted(folder.path));
}

struct Case {
    const char* name;
    std::map<std::string, std::string> files;
    // code is the exit status the case expects: 1 where an error is reported, 0 where there is
    // none or only a warning.
    const char* expected; // the start of a whole output line after the folder; empty: no finding
    int code;
};

TEST(CheckFaults, LoopsWithoutAStopAreErrorsAndOthersAreNot)
{
    const Case cases[] = {
        {"a label jumped to from the next line", {{"s.txt", Lines({"Hi.", "%n", "%tAAA", "%jtAAA"})}},
         "s.txt:4:1: error: the script jumps round a loop with no stop (%w, %n or %js) in it: line 4 repeats", 1},
        {"two labels jumping to each other",
         {{"s.txt", Lines({"Hi.", "%n", "%jtBBB", "%tAAA", "Text.", "%jtBBB", "%tBBB", "%v1 AAA", "%jtAAA"})}},
         "s.txt:6:1: error: the script jumps round a loop with no stop (%w, %n or %js) in it: lines 5 to 9 repeat", 1},
        {"a stop inside the loop", {{"s.txt", Lines({"%tAAA", "Hi.", "%w", "%jtAAA"})}}, "", 0},
        {"a menu inside the loop", {{"s.txt", Lines({"%tAAA", "%s0 Again,AAA", "Hi.", "", "%js0", "%jtAAA"})}}, "", 0},
        {"a picture alone may stop", {{"s.txt", Lines({"%tAAA", "%g01", "%jtAAA"})}}, "", 0},
        {"a variable decides", {{"s.txt", Lines({"%v0 AAA", "%tAAA", "Hi.", "%n", "%jv0"})}}, "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScenarioFolder folder;
        TavolinRun run = CheckStory(folder, c.files);
        EXPECT_EQ(run.code, c.code) << run.out << run.err;
        // The phrase is searched for on its own, so a case that expects no finding also fails if
        // any loop message appears.
        bool loop = run.out.find("loop with no stop") != std::string::npos;
        EXPECT_EQ(loop, *c.expected != 0) << run.out;
        if (*c.expected) {
            // Each finding line begins with the folder path, followed by file, line and column.
            EXPECT_NE(run.out.find(folder.path + c.expected), std::string::npos) << run.out;
        }
    }
}

TEST(CheckFaults, TransparencyOfA24BitPictureIsAWarning)
{
    const Case cases[] = {
        {"24-bit with an index", {{"a.bmp", Bmp(24)}, {"g.lst", Lines({"#00 a.bmp,0,0,5", "%01 0", "*"})}},
         "g.lst:1: warning: a.bmp is a 24-bit picture: its transparent index 5 is not used", 0},
        {"8-bit with an index", {{"g.lst", Lines({"#00 a.bmp,0,0,5", "%01 0", "*"})}}, "", 0},
        {"24-bit without", {{"a.bmp", Bmp(24)}}, "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScenarioFolder folder;
        TavolinRun run = CheckStory(folder, c.files);
        EXPECT_EQ(run.code, c.code) << run.out << run.err;
        if (*c.expected) {
            EXPECT_NE(run.out.find(folder.path + c.expected), std::string::npos) << run.out;
        } else {
            // With no expected finding the whole output must be empty, so a stray warning also
            // fails.
            EXPECT_EQ(run.out, "");
        }
    }
}

// A file name with terminal controls in it is printed escaped.
TEST(CheckFaults, ControlCharactersInNamesAreEscaped)
{
    ScenarioFolder folder;
    // The name carries an escape sequence ending in BEL. The file cannot open, so the check exits
    // 1, and its output may hold neither raw byte, only the \x1B and \x07 escapes.
    TavolinRun run = CheckStory(folder, {{"g.lst", Lines({"#00 a\x1b]0;title\a.bmp,0,0", "%01 0", "*"})}});
    EXPECT_EQ(run.code, 1);
    EXPECT_EQ(run.out.find_first_of("\x1b\a"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("a\\x1B]0;title\\x07.bmp does not open"), std::string::npos) << run.out;
}

// A compiled file older than any file it is made from plays the story as it was.
TEST(CheckFaults, ACompiledFileOlderThanItsSourcesIsAWarning)
{
    // The empty name is the control case: no file is touched, and the output must be empty.
    for (const char* changed : {"", "story.tvs", "s.txt", "g.lst", "a.bmp"}) {
        SCOPED_TRACE(changed);
        ScenarioFolder folder;
        ASSERT_EQ(CheckStory(folder, {}).code, 0);
        ASSERT_EQ(RunTavolin("--compile " + ShellQuoted(folder.path + "story.tvs")).code, 0);
        auto compiled = fs::last_write_time(folder.path + "story.tvc");
        // Setting the source five seconds after the compiled file's time makes it strictly newer.
        if (*changed) fs::last_write_time(folder.path + changed, compiled + std::chrono::seconds(5));
        TavolinRun run = RunTavolin("check " + ShellQuoted(folder.path));
        // Staleness is only a warning, so the exit code stays 0.
        EXPECT_EQ(run.code, 0) << run.out << run.err;
        std::string expected = folder.path + "story.tvc: warning: older than " + changed + ", which it is compiled from";
        if (*changed) {
            size_t at = run.out.find(expected);
            EXPECT_NE(at, std::string::npos) << run.out;
            // Searching again from just past the first match shows that the warning is printed
            // once.
            EXPECT_EQ(run.out.find(expected, at + 1), std::string::npos) << "said once:\n" << run.out;
        } else {
            EXPECT_EQ(run.out, "");
        }
        // Checked alone, the compiled file looks for its text form beside it (pictures apart).
        TavolinRun alone = RunTavolin("check " + ShellQuoted(folder.path + "story.tvc"));
        // Checked alone, the compiled file is compared only with its text sources, so a newer
        // a.bmp must give no warning there.
        bool stale = *changed && std::string(changed) != "a.bmp";
        EXPECT_EQ(alone.out.find(expected) != std::string::npos, stale) << alone.out;
    }
}

// The built player, run as a user who may not read the folder. Root reads every folder,
// so a root run drops to "nobody" with setpriv (util-linux) first.
TavolinRun RunAsReader(const std::string& args, const std::string& scratch)
{
    // Under root, the command is prefixed with setpriv, so the player runs without root's right to
    // read every folder.
    std::string prefix = geteuid() == 0 ? "setpriv --reuid=65534 --regid=65534 --clear-groups " : "";
    std::string out = scratch + "out.txt", err = scratch + "err.txt";
    // The shell opens both redirections before setpriv changes user, so the output files are
    // written with the test's own rights.
    std::string command = prefix + ShellQuoted(TAVOLIN_BINARY) + " " + args + " >" + ShellQuoted(out) + " 2>" +
                          ShellQuoted(err);
    int status = std::system(command.c_str());
    // A run ended by a signal reports -1 as its code.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadBytes(out), ReadBytes(err)};
}

TEST(CheckFaults, AFolderThatCannotBeReadIsAnErrorWithTheSystemsReason)
{
    std::string root = MakeTempFolder();
    // Others may pass through the scratch folder but not list it, so the story folder can be
    // reached by path.
    fs::permissions(root, fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
    std::string story = root + "story";
    if (geteuid() == 0) {
        std::string reader = "setpriv --reuid=65534 --regid=65534 --clear-groups ";
        std::string reach = reader + "test -d " + ShellQuoted(root) + " && " + reader + ShellQuoted(TAVOLIN_BINARY) +
                            " --version >/dev/null 2>&1";
        // If nobody cannot reach the scratch folder or run the built player, the test is skipped
        // rather than failing for an unrelated reason.
        if (std::system(reach.c_str()) != 0) {
            RemoveFolder(root);
            GTEST_SKIP() << "user nobody cannot reach " << root << " or the built player";
        }
    }
    fs::create_directory(story);
    WriteBytes(story + "/story.tvs", "s.txt\r\ng.lst\r\n240,320\r\n3\r\n");
    // With no permission bits at all, even a non-root owner cannot read the folder.
    fs::permissions(story, fs::perms::none);
    // Plain and JSON output must both carry the system's reason.
    for (const char* json : {"", "--json "}) {
        TavolinRun run = RunAsReader(std::string("check ") + json + ShellQuoted(story), root);
        EXPECT_EQ(run.code, 1) << run.out << run.err;
        EXPECT_NE(run.out.find("the folder cannot be read: Permission denied"), std::string::npos) << run.out << run.err;
    }
    // Owner rights come back first so that RemoveFolder can delete the folder.
    fs::permissions(story, fs::perms::owner_all);
    RemoveFolder(root);
}

// A ByteReader over bytes in memory.
int64_t ReadString(void* context, int64_t pos, void* buffer, int64_t count)
{
    auto* bytes = static_cast<const std::string*>(context);
    // A position outside the bytes reads nothing. Otherwise the read is cut at the end, so size
    // 10, pos 8 and count 4 copy 2 bytes.
    if (pos < 0 || pos >= static_cast<int64_t>(bytes->size())) return 0;
    int64_t n = std::min<int64_t>(count, static_cast<int64_t>(bytes->size()) - pos);
    std::memcpy(buffer, bytes->data() + pos, static_cast<size_t>(n));
    return n;
}

struct Picture {
    const char* name;
    std::function<void(std::string*)> change;
    bool drawn; // what the player does with it
};

// One decision of what the player draws: the checker says "not drawn" exactly when the
// decoder draws nothing, for headers that lie in every way found so far.
TEST(CheckFaults, TheCheckerAndTheDecoderAgreeOnWhatIsDrawn)
{
    // These are the standard BMP offsets of the pixel-data offset, the information header's size,
    // the height and the colours-used count.
    const size_t offsetAt = 10, infoAt = 14, heightAt = 22, coloursAt = 46;
    const std::string plain = Bmp(8);
    // File header 14 + information header 40 + 256 palette entries of 4 = 1078, where the rows of
    // Bmp(8) begin.
    const size_t rowsAt = 14 + 40 + 256 * 4;
    const Picture pictures[] = {
        {"plain", [](std::string*) {}, true},
        {"pixel offset 0xFFFFFFFF", [&](std::string* b) { Put32(b, offsetAt, 0xFFFFFFFFu); }, false},
        {"pixel offset at the end", [&](std::string* b) { Put32(b, offsetAt, static_cast<uint32_t>(b->size())); }, false},
        {"headers and palette, no pixel data", [&](std::string* b) { b->resize(rowsAt); }, false},
        {"fewer bytes than rows", [&](std::string* b) { b->resize(rowsAt + 7); }, false},
        {"colour count 2^31-1", [&](std::string* b) { Put32(b, coloursAt, 0x7FFFFFFFu); }, true},
        {"information header longer than the file", [&](std::string* b) { Put32(b, infoAt, 2000); }, false},
        {"height 2^31-1", [&](std::string* b) { Put32(b, heightAt, 0x7FFFFFFFu); }, false},
        {"negative height", [&](std::string* b) { Put32(b, heightAt, static_cast<uint32_t>(-8)); }, false},
    };
    // The decoder draws onto the test surfaces, so they are made once before any case.
    MakeTestSurfaces(240, 320, 24);
    for (const Picture& p : pictures) {
        SCOPED_TRACE(p.name);
        std::string bytes = plain;
        // Each case changes one thing in a fresh copy of the plain picture.
        p.change(&bytes);
        ByteReader source{&bytes, static_cast<int64_t>(bytes.size()), ReadString};
        BmpOutcome outcome = DecodeBmp(source, 0, 0, -1);
        BmpFacts facts = ReadBmpFacts(source);
        EXPECT_EQ(outcome == BmpDrawn, p.drawn);
        EXPECT_EQ(facts.drawn, p.drawn) << facts.reason;
        // A reason is given exactly when the picture is not drawn.
        EXPECT_EQ(facts.reason.empty(), p.drawn) << facts.reason;

        ScenarioFolder folder;
        TavolinRun run = CheckStory(folder, {{"a.bmp", bytes}});
        EXPECT_EQ(run.code, p.drawn ? 0 : 1) << run.out;
        if (!p.drawn) {
            EXPECT_NE(run.out.find(folder.path + "g.lst:1: error: a.bmp: "), std::string::npos) << run.out;
        }
    }
}

// The same over the public BMP suite, when it is there: a picture the checker passes is
// one the decoder draws, and one the decoder leaves out always has the checker's reason.
TEST(CheckFaults, TheCheckerAndTheDecoderAgreeOverTheSharedBmpSuite)
{
    fs::path suite = fs::path(TAVOLIN_SOURCE_DIR) / ".." / "shared" / "bmp";
    // TAVOLIN_BMP_SUITE replaces the default location, and the test is skipped when no such folder
    // exists.
    if (const char* other = std::getenv("TAVOLIN_BMP_SUITE")) suite = other;
    if (!fs::is_directory(suite)) GTEST_SKIP() << "no BMP suite at " << suite;
    MakeTestSurfaces(240, 320, 24);
    int files = 0;
    for (const auto& entry : fs::recursive_directory_iterator(suite)) {
        if (!entry.is_regular_file() || entry.path().extension() != ".bmp") continue;
        std::string bytes = ReadBytes(entry.path());
        ByteReader source{&bytes, static_cast<int64_t>(bytes.size()), ReadString};
        BmpOutcome outcome = DecodeBmp(source, 0, 0, -1);
        BmpFacts facts = ReadBmpFacts(source);
        // The checks run one way only. A passed picture must be drawn, and an undrawn one must
        // have the checker's refusal and reason. A picture the checker refuses but the decoder
        // draws does not fail here.
        if (facts.drawn) {
            EXPECT_EQ(outcome, BmpDrawn) << entry.path();
        }
        if (outcome != BmpDrawn) {
            EXPECT_FALSE(facts.drawn || facts.reason.empty()) << entry.path();
        }
        ++files;
    }
    // At least one .bmp must have been found, so an empty suite folder fails.
    EXPECT_GT(files, 0);
}

} // namespace
