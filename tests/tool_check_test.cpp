// tavolin check run as the built binary on small stories, one fault each, and on the demo.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/scenario_folder.h"
#include "tests/test_support.h"

namespace {

// Writes the low 16 bits of v as two bytes, low byte first, the byte order BMP fields use; 0x1234
// gives 0x34 then 0x12, and a negative v such as -8 keeps its two's-complement low bits 0xF8,
// 0xFF.
void Put16(std::string* b, int v) { b->push_back(char(v & 0xFF)), b->push_back(char(v >> 8 & 0xFF)); }
// Writes a 32-bit value as two little-endian halves, low half first, so 0x00000436 becomes 36 04
// 00 00.
void Put32(std::string* b, uint32_t v) { Put16(b, v & 0xFFFF), Put16(b, v >> 16); }

// A BMP of `bits` per pixel; `infoBytes` 12 writes an OS/2 header.
std::string Bmp(int width, int height, int bits, uint32_t compression = 0, uint32_t infoBytes = 40)
{
    // Only pictures of 8 bits or fewer carry a palette, of 2^bits entries at 4 bytes each: 8 bits
    // gives 256 * 4 = 1024 bytes, while 16, 24 and 32 bits give none.
    int palette = bits <= 8 ? (1 << bits) * 4 : 0;
    // Each row is padded up to a whole number of 4-byte words: width 8 at 8 bits is (64 + 31) / 32
    // * 4 = 8 bytes, and width 5 at 24 bits is (120 + 31) / 32 * 4 = 16 bytes.
    int rowBytes = (width * bits + 31) / 32 * 4;
    // Pixel data starts after the 14-byte file header, the info header and the palette; for the
    // default 8-bit picture that is 14 + 40 + 1024 = 1078.
    uint32_t offset = 14 + infoBytes + palette;
    std::string b = "BM";
    // The file size counts rows by the absolute height, so a top-down picture with a negative
    // height still declares its true length; 8x8 at 8 bits gives 1078 + 8 * 8 = 1142.
    Put32(&b, offset + rowBytes * std::abs(height));
    // Two reserved 16-bit fields, both zero.
    Put32(&b, 0);
    Put32(&b, offset);
    Put32(&b, infoBytes);
    // The 12-byte OS/2 header holds width, height, planes and bits as 16-bit fields and has no
    // compression field, so the compression argument is dropped here.
    if (infoBytes == 12) {
        Put16(&b, width), Put16(&b, height), Put16(&b, 1), Put16(&b, bits);
    } else {
        // The 40-byte header stores width and height as 32-bit values, so a height of -8 is
        // written as 0xFFFFFFF8, then one plane, the bit count and the compression code (1 is
        // passed for RLE8).
        Put32(&b, width), Put32(&b, height), Put16(&b, 1), Put16(&b, bits), Put32(&b, compression);
        // The five remaining 32-bit fields make up the rest of the 40 bytes (4 + 4 + 4 + 2 + 2 + 4
        // + 20) and are left zero.
        for (int i = 0; i < 5; ++i) Put32(&b, 0);
    }
    // Palette entries are filler bytes; the checks only read the headers.
    b.append(palette, '\x7f');
    // Pixel rows are all zero; only their length matters, abs(height) rows of rowBytes each.
    b.append(static_cast<size_t>(rowBytes) * std::abs(height), '\0');
    return b;
}

// A story that checks clean; each case replaces some of its files.
std::map<std::string, std::string> CleanStory()
{
    // Config lines name the script, the graphic list, the size 240,320 and level 3; the script
    // shows set 01, waits and ends; the list defines picture 00 and set 01 made of picture 0.
    // Every line ends in CR LF, which several cases break on purpose.
    return {
        {"story.tvs", "s.txt\r\ng.lst\r\n240,320\r\n3\r\n"},
        {"s.txt", "%g01\r\nHello.\r\n%n\r\n%z\r\n"},
        {"g.lst", "#00 a.bmp,0,0\r\n%01 0\r\n*\r\n"},
        {"a.bmp", Bmp(8, 8, 8)},
    };
}


// The clean story with some files replaced or added.
void WriteStory(const ScenarioFolder& folder, const std::map<std::string, std::string>& changes)
{
    // Starts from the clean story so each case only has to name the files its fault lives in.
    std::map<std::string, std::string> files = CleanStory();
    // A name already present is replaced and a new name such as story.sav is added; an empty map
    // writes the clean story unchanged.
    for (const auto& [name, bytes] : changes) files[name] = bytes;
    for (const auto& [name, bytes] : files) folder.Write(name, bytes);
}

struct Case {
    const char* name;
    std::map<std::string, std::string> files; // replaced or added
    // Each expected string must begin some output line once the folder path is put in front of it;
    // text after it, such as a hint, may differ.
    std::vector<std::string> expected;          // the start of a whole output line each
    // The exit code the checker must return for this case.
    int code;                                   // 1 for errors, 0 for warnings only
};

// Every line, the last included, gets CR LF, matching the line ends the checker demands of story
// files.
std::string Lines(std::initializer_list<const char*> lines)
{
    std::string text;
    for (const char* line : lines) text += std::string(line) + "\r\n";
    return text;
}

std::vector<Case> Cases()
{
    // The choice text is 300 characters, past the 255 the player keeps, and the script line is
    // 1200 bytes, past the 999 it keeps, which is why that finding points at column 1000.
    std::string longChoice = "%s0 " + std::string(300, 'c') + ",END";
    std::string longLine(1200, 'x');
    // Each case changes as few files as it can so that only its own fault is reported. The save
    // files are built with an explicit length because they hold NUL bytes: the first two are 26
    // bytes (4 + 8 * 2 + 2 + 4) and the cut-short one only 8.
    return {
        {"config missing lines", {{"story.tvs", "s.txt\r\ng.lst\r\n"}},
         {"story.tvs: error: has 2 of its 4 lines"}, 1},
        {"config size not W,H", {{"story.tvs", "s.txt\r\ng.lst\r\n2a0,320\r\n3\r\n"}},
         {"story.tvs:3:1: error: the size must be W,H"}, 1},
        {"config LF only", {{"story.tvs", "s.txt\ng.lst\n240,320\n3\n"}},
         {"story.tvs: error: has 1 of its 4 lines (script, graphic list, size W,H, level) "
          "(story files use CR LF line ends; this file has LF only)",
          "story.tvs:1: error: story files use CR LF line ends; this file has LF only"}, 1},
        {"names swapped", {{"story.tvs", "g.lst\r\ns.txt\r\n240,320\r\n3\r\n"}},
         {"story.tvs:1:1: error: line 1 names a graphic list, not a script"}, 1},
        {"story larger than the screen", {{"story.tvs", "s.txt\r\ng.lst\r\n240,400\r\n3\r\n"}},
         {"story.tvs:3: warning: the story (240x400) is larger than the screen (240x320)"}, 0},
        {"script LF only", {{"s.txt", "%g01\nHello.\n%n\n%z\n"}},
         {"s.txt:1: error: story files use CR LF line ends; this file has LF only"}, 1},
        {"script mixed line ends", {{"s.txt", "%g01\r\nHello.\n%n\r\n%z\r\n"}},
         {"s.txt:2: error: story files use CR LF line ends; 1 line of this file ends with LF alone"}, 1},
        {"bytes not in the code page", {{"s.txt", "%g01\r\nab\x81\x7f" "c\r\n%n\r\n%z\r\n"}},
         {"s.txt:2:3: error: bytes that are not CP932 text show as U+FFFD"}, 1},
        {"UTF-8 meant", {{"s.txt", "%g01\r\nCaf\xc3\xa9 cr\xc3\xa8me\r\n%n\r\n%z\r\n"}},
         {"s.txt:2:4: error: this text is UTF-8, not CP932: it shows as other characters (the text looks like UTF-8: play it with --codepage UTF-8"}, 1},
        {"jump to no label", {{"s.txt", Lines({"%g01", "Hi.", "%n", "%jtXYZ"})}},
         {"s.txt:4:4: error: no %tXYZ defines label XYZ"}, 1},
        {"choice and %v to no label", {{"s.txt", Lines({"%s0 Go,ABC", "%v1 DEF", "", "%js0", "%jv1"})}},
         {"s.txt:1:8: error: no %tABC defines label ABC", "s.txt:2:5: error: no %tDEF defines label DEF"}, 1},
        {"label twice and unused", {{"s.txt", Lines({"%tAAA", "Hi.", "%n", "%tAAA", "%jtAAA"})}},
         {"s.txt:4:3: error: label AAA is defined again: jumps go to line 1, never here"}, 1},
        {"label nothing jumps to", {{"s.txt", Lines({"Hi.", "%n", "%tBBB", "%z"})}},
         {"s.txt:3:3: warning: nothing jumps to label BBB"}, 0},
        {"malformed and unknown commands", {{"s.txt", Lines({"%mg7", "%g1", "%q", "%f1x", "%bc FFF, 0G0, 3, 0", "%z"})}},
         {"s.txt:1:4: error: display mode must be 0, 1 or 2", "s.txt:2:4: error: line too short for %g1",
          "s.txt:3:2: error: unknown command %q", "s.txt:4:4: error: the font height is not 2 digits",
          "s.txt:5:11: error: a colour digit is not hex"}, 1},
        {"line over 999 bytes", {{"s.txt", Lines({longLine.c_str(), "%n", "%z"})}},
         {"s.txt:1:1000: error: line of 1200 bytes: the player keeps 999 bytes of a line"}, 1},
        {"runs off the end", {{"s.txt", Lines({"Hi.", "%n", "Bye."})}},
         {"s.txt:3:1: error: the script can run off its end after this line"}, 1},
        {"undefined graphic set", {{"s.txt", Lines({"%g05", "Hi.", "%n", "%z"})}},
         {"s.txt:1:3: error: graphic set 05 is not defined in the graphic list"}, 1},
        {"choices never defined", {{"s.txt", Lines({"%tEND", "%s0 Go,END", "", "%js2"})}},
         {"s.txt:4:4: error: offers choice 1, which no %s1 defines",
          "s.txt:4:4: error: offers choice 2, which no %s2 defines"}, 1},
        {"choice text over 255", {{"s.txt", Lines({"%tEND", longChoice.c_str(), "", "%js0"})}},
         {"s.txt:2:5: error: choice text of 300 characters: the player keeps 255"}, 1},
        {"text below its window", {{"s.txt", Lines({"%d000,000,240,030", "One.", "Two.", "Three.", "%n", "%z"})}},
         {"s.txt:4: error: text runs below its text window: rows 24 to 35, but the window ends at row 29"}, 1},
        {"question covered by the menu", {{"s.txt", Lines({"%tEND", "%s0 Go,END", "Where now?", "%js0"})}},
         {"s.txt:4: warning: the first choice box covers the last line of the question (put an empty line before %js)"},
         0},
        {"boxes off the screen", {{"s.txt", Lines({"%tEND", "%s0 Go,END", "%s1 Stay,END", "%d000,290,240,030", "",
                                                   "%js1"})}},
         {"s.txt:6: error: the choice boxes run off the screen"}, 1},
        {"graphic list lines ignored", {{"g.lst", Lines({"#0a a.bmp,0,0", "#01 a.bmp", "#02 a.bmp,5", "#00 a.bmp,0,0",
                                                        "%01 0", "%xx 1", "*"})}},
         {"g.lst:1:1: error: ignored: the picture number after \"#\" is not two digits",
          "g.lst:2:1: error: ignored: no comma after the file name", "g.lst:3:1: error: ignored: no y position after x",
          "g.lst:6:1: error: ignored: the set number after \"%\" is not two digits"}, 1},
        {"set names an undefined picture", {{"g.lst", Lines({"#00 a.bmp,0,0", "%01 0 7", "*"})}},
         {"g.lst:2:5: error: set 01 names picture 7, which no # line defines"}, 1},
        {"picture missing", {{"g.lst", Lines({"#00 gone.bmp,0,0", "%01 0", "*"})}},
         {"g.lst:1: error: gone.bmp does not open: No such file or directory"}, 1},
        {"picture not BMP", {{"a.bmp", "GIF89a not a bitmap at all, honestly; long enough to read"}},
         {"g.lst:1: error: a.bmp: not a BMP file (it does not begin with \"BM\")"}, 1},
        {"16-bit picture", {{"a.bmp", Bmp(8, 8, 16)}},
         {"g.lst:1: error: a.bmp: 16-bit pictures are not drawn (the player draws 1, 2, 4, 8 and 24 bits)"}, 1},
        {"32-bit picture", {{"a.bmp", Bmp(8, 8, 32)}}, {"g.lst:1: error: a.bmp: 32-bit pictures are not drawn"}, 1},
        {"OS/2 picture", {{"a.bmp", Bmp(8, 8, 8, 0, 12)}},
         {"g.lst:1: error: a.bmp: an OS/2 BMP header (12 bytes) is not read"}, 1},
        {"compressed picture", {{"a.bmp", Bmp(8, 8, 8, 1)}},
         {"g.lst:1: error: a.bmp: compressed (RLE8) pictures are drawn as plain rows and come out garbled"}, 1},
        {"top-down picture", {{"a.bmp", Bmp(8, -8, 8)}},
         {"g.lst:1: error: a.bmp: top-down rows (a negative height) are not drawn"}, 1},
        {"picture outside the screen", {{"g.lst", Lines({"#00 a.bmp,236,316", "%01 0", "*"})}},
         {"g.lst:1: warning: a.bmp (8x8 at 236,316) reaches outside the 240x320 screen and is cut off"}, 0},
        {"save for a longer script", {{"story.sav", std::string("p\0:\0" "9\0" "9\0" "9\0" "9\0" "9\0" "9\0" "9\0" "9\0" "%\0" "*\0%\0", 26)}},
         {"story.sav: error: This save file belongs to another story: its positions lie past the end"}, 1},
        {"saved position no stop", {{"story.sav", std::string("p\0:\0" "0\0" "0\0" "0\0" "0\0" "0\0" "0\0" "0\0" "8\0" "%\0" "*\0%\0", 26)}},
         {"story.sav: error: This save file belongs to another story: the saved position (byte 8) is no stop"}, 1},
        {"save cut short", {{"story.sav", std::string("p\0:\0" "0\0" "0\0", 8)}},
         {"story.sav: error: This save file is damaged: the file is cut short"}, 1},
        {"empty save", {{"story.sav", ""}}, {"story.sav: error: This save file is damaged: the file is empty"}, 1},
    };
}

// Splits on '\n' with the newline dropped; a final newline adds no empty line, and empty output
// gives no lines.
std::vector<std::string> OutputLines(const std::string& out)
{
    std::vector<std::string> lines;
    std::stringstream in(out);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

} // namespace

// A story with no faults must give exit 0 and print nothing at all, warnings included.
TEST(CheckTool, CleanStoryHasNoFindings)
{
    ScenarioFolder folder;
    WriteStory(folder, {});
    // The folder path is joined straight to file names elsewhere, so it carries its trailing
    // separator; the single quotes keep the shell from splitting it.
    TavolinRun run = RunTavolin("check '" + folder.path + "'");
    EXPECT_EQ(run.code, 0) << run.out << run.err;
    EXPECT_EQ(run.out, "");
}

TEST(CheckTool, EachFaultIsFoundAtItsLine)
{
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.name);
        // A fresh folder per case, so files changed by one case never leak into the next.
        ScenarioFolder folder;
        WriteStory(folder, c.files);
        TavolinRun run = RunTavolin("check '" + folder.path + "'");
        EXPECT_EQ(run.code, c.code) << run.out << run.err;
        std::vector<std::string> lines = OutputLines(run.out);
        for (const std::string& expected : c.expected) {
            // Output lines start with the full path of the file, so the expected text, which
            // starts at the file name, is prefixed with the folder.
            std::string want = folder.path + expected;
            bool found = false;
            // rfind(want, 0) == 0 is a prefix test. Any output line may match, so order is not
            // checked and extra findings are allowed.
            for (const std::string& line : lines) found = found || line.rfind(want, 0) == 0;
            EXPECT_TRUE(found) << "expected a line starting\n  " << want << "\ngot:\n" << run.out;
        }
    }
}

namespace {
struct DetailCase {
    const char* name;
    std::map<std::string, std::string> files;
    std::string detail;  // a whole line of standard error, after "tavolin: " and the folder
    // An empty message means the player's standard error must contain no "message: " at all.
    std::string message; // the message box's line, or empty when no box may show
};
} // namespace

// The player keeps its message boxes as the handheld had them and says on standard error,
// for the author, what the box cannot: the same findings the checker makes.
TEST(CheckTool, PlayerPrintsTheDetailsOfAStoryThatLoadsWrong)
{
    const DetailCase cases[] = {
        {"name with a trailing space", {{"story.tvs", "s.txt \r\ng.lst\r\n240,320\r\n3\r\n"}},
         "s.txt: No such file or directory (the name in the config file ends with a space)", "message: "},
        {"config with LF only", {{"story.tvs", "s.txt\ng.lst\n240,320\n3\n"}},
         "story.tvs: has 1 of its 4 lines (script, graphic list, size W,H, level) (story files use CR LF line ends; "
         "this file has LF only)",
         "message: "},
        {"script with LF only", {{"s.txt", "%g01\nHello.\n%n\n%z\n"}},
         "s.txt: story files use CR LF line ends; this file has LF only", ""},
        {"graphic list with LF only", {{"g.lst", "#00 a.bmp,0,0\n%01 0\n*\n"}},
         "g.lst: story files use CR LF line ends; this file has LF only", ""},
        {"script in UTF-8", {{"s.txt", "%g01\r\nCaf\xc3\xa9 cr\xc3\xa8me\r\n%n\r\n%z\r\n"}},
         "s.txt: this text is UTF-8, not CP932 (the text looks like UTF-8: play it with --codepage UTF-8, or save it "
         "in CP932)",
         ""},
        {"16-bit picture", {{"a.bmp", Bmp(8, 8, 16)}},
         "a.bmp: 16-bit pictures are not drawn (the player draws 1, 2, 4, 8 and 24 bits)", ""},
        {"compressed picture", {{"a.bmp", Bmp(8, 8, 8, 1)}},
         "a.bmp: compressed (RLE8) pictures are drawn as plain rows and come out garbled", ""},
        {"OS/2 picture", {{"a.bmp", Bmp(8, 8, 8, 0, 12)}},
         "a.bmp: an OS/2 BMP header (12 bytes) is not read; save it as a Windows BMP", "message: "},
        {"top-down picture", {{"a.bmp", Bmp(8, -8, 8)}}, "a.bmp: top-down rows (a negative height) are not drawn", ""},
    };
    for (const DetailCase& c : cases) {
        SCOPED_TRACE(c.name);
        ScenarioFolder folder;
        WriteStory(folder, c.files);
        // The player runs without a window and is fed a "down" event; only its standard error is
        // examined.
        TavolinRun run = RunTavolin("--headless --events down '" + folder.path + "'");
        std::vector<std::string> lines = OutputLines(run.err);
        // The detail must match a whole line exactly, after "tavolin: " and the folder path,
        // unlike the prefix match used for the checker.
        EXPECT_NE(std::find(lines.begin(), lines.end(), "tavolin: " + folder.path + c.detail), lines.end())
            << run.err;
        // A box counts as shown if "message: " appears anywhere on standard error.
        bool box = run.err.find("message: ") != std::string::npos;
        EXPECT_EQ(box, !c.message.empty()) << run.err;
    }
}

TEST(CheckTool, DemoChecksClean)
{
    for (const char* options : {"", "--json "}) {
        // TAVOLIN_SOURCE_DIR sits between string literals, so it has to expand to a string literal
        // for the concatenation to compile.
        TavolinRun run = RunTavolin(std::string("check ") + options + "'" TAVOLIN_SOURCE_DIR "/examples/demo'");
        EXPECT_EQ(run.code, 0) << run.out << run.err;
        // A non-empty option means --json, whose clean result is an empty array and a newline;
        // plain text prints nothing.
        EXPECT_EQ(run.out, *options ? "[]\n" : "");
    }
}

TEST(CheckTool, UsageAndHelp)
{
    // Exit code 2 marks a usage fault: no folder, an unknown option, a path that does not exist,
    // or an unknown code page.
    EXPECT_EQ(RunTavolin("check").code, 2);
    EXPECT_EQ(RunTavolin("check --bogus /").code, 2);
    EXPECT_EQ(RunTavolin("check /no/such/story").code, 2);
    EXPECT_EQ(RunTavolin("check --codepage NO-SUCH-PAGE /").code, 2);
    TavolinRun help = RunTavolin("check --help");
    EXPECT_EQ(help.code, 0);
    EXPECT_NE(help.out.find("usage: tavolin check"), std::string::npos);
    EXPECT_NE(RunTavolin("--help").out.find("tavolin check"), std::string::npos);
}

namespace {
// Just enough JSON for the checker's output: an array of flat objects of strings and
// whole numbers. Any other text fails the parse.
struct JsonReader {
    // Only a reference is kept, so the reader must not outlive the string it reads.
    const std::string& text;
    size_t pos = 0;
    // Once false it stays false: later steps only AND into it, and the loops stop on it.
    bool ok = true;

    void Space()
    {
        while (pos < text.size() && std::isspace(static_cast<unsigned char>(text[pos]))) ++pos;
    }
    // Skips whitespace first, then consumes c only if it is next; on a mismatch pos stays after
    // the skipped space.
    bool Take(char c)
    {
        Space();
        if (pos < text.size() && text[pos] == c) return ++pos, true;
        return false;
    }
    std::string String()
    {
        std::string out;
        if (!Take('"')) return ok = false, out;
        while (pos < text.size() && text[pos] != '"') {
            char c = text[pos++];
            if (c == '\\' && pos < text.size()) {
                char e = text[pos++];
                if (e == 'u') out += static_cast<char>(std::stoi(text.substr(pos, 4), nullptr, 16)), pos += 4;
                else out += e == 'n' ? '\n' : e;
            } else {
                out += c;
            }
        }
        ok = ok && Take('"');
        return out;
    }
    std::string Value()
    {
        Space();
        if (pos < text.size() && text[pos] == '"') return String();
        size_t start = pos;
        while (pos < text.size() && std::isdigit(static_cast<unsigned char>(text[pos]))) ++pos;
        if (start == pos) ok = false;
        return text.substr(start, pos - start);
    }
    // Accepts "[]" or objects separated by commas; each object needs at least one key, since
    // String fails on '}'. A repeated key keeps its last value.
    std::vector<std::map<std::string, std::string>> Array()
    {
        std::vector<std::map<std::string, std::string>> items;
        if (!Take('[')) return ok = false, items;
        if (Take(']')) return items;
        do {
            std::map<std::string, std::string> item;
            if (!Take('{')) return ok = false, items;
            do {
                std::string key = String();
                if (!Take(':')) return ok = false, items;
                item[key] = Value();
            } while (ok && Take(','));
            if (!Take('}')) return ok = false, items;
            items.push_back(item);
        } while (ok && Take(','));
        // After the closing bracket only whitespace may remain, so trailing text fails the parse.
        ok = ok && Take(']');
        Space();
        ok = ok && pos == text.size();
        return items;
    }
};
} // namespace

TEST(CheckTool, JsonHoldsTheSameFindingsAsTheLines)
{
    ScenarioFolder folder;
    // The script sets up several findings at once: the undefined set 05, a jump to the missing
    // label XYZ and the unused label BBB. The quotes and backslash in the text make the JSON
    // writer escape them.
    WriteStory(folder, {{"s.txt", Lines({"%g05", "Say \"hi\" \\ there.", "%jtXYZ", "%tBBB"})}});
    TavolinRun text = RunTavolin("check '" + folder.path + "'");
    TavolinRun json = RunTavolin("check --json '" + folder.path + "'");
    EXPECT_EQ(json.code, text.code);
    JsonReader reader{json.out};
    auto items = reader.Array();
    ASSERT_TRUE(reader.ok) << json.out;
    std::vector<std::string> lines = OutputLines(text.out);
    // The JSON items must be the text findings one for one and in the same order, which the loop
    // below relies on by index.
    ASSERT_EQ(items.size(), lines.size()) << json.out << text.out;
    ASSERT_GE(items.size(), 3u);
    for (size_t i = 0; i < items.size(); ++i) {
        auto& item = items[i];
        std::string at = item["file"];
        if (item["line"] != "0") at += ":" + item["line"];
        if (item["line"] != "0" && item["column"] != "0") at += ":" + item["column"];
        // A hint, when present, follows the message in parentheses, as in the text lines.
        std::string message = item["message"] + (item["hint"].empty() ? "" : " (" + item["hint"] + ")");
        // The text line is rebuilt from the JSON fields, so the two forms must agree character for
        // character.
        EXPECT_EQ(at + ": " + item["severity"] + ": " + message, lines[i]);
    }
}

TEST(CheckTool, CompiledStoryIsCheckedFromItsOwnBytes)
{
    ScenarioFolder folder;
    WriteStory(folder, {{"s.txt", Lines({"%g05", "Hi.", "%n", "%jtXYZ"})}});
    // Compiling story.tvs writes story.tvc beside it, which is the path checked below.
    ASSERT_EQ(RunTavolin("--compile '" + folder.path + "story.tvs'").code, 0);
    // With the script source gone, the findings can only come from the bytes stored in the
    // compiled file.
    std::remove((folder.path + "s.txt").c_str());
    TavolinRun run = RunTavolin("check '" + folder.path + "story.tvc'");
    EXPECT_EQ(run.code, 1);
    // Findings in a compiled story name the file as "story.tvc (script)" and keep the script's own
    // line and column numbers.
    std::string script = folder.path + "story.tvc (script):";
    EXPECT_NE(run.out.find(script + "1:3: error: graphic set 05 is not defined"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find(script + "4:4: error: no %tXYZ defines label XYZ"), std::string::npos) << run.out;
}
