// tavolin publish: the files, characters and font heights a page takes from a story, the
// page's own records, and what the command refuses.
#include <gtest/gtest.h>

#include "tests/scenario_folder.h"
#include "tests/test_support.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "platform/codepage.h"
#include "player/story_open.h"
#include "state/engine_state.h"
#include "tools/publish.h"
#include "tools/publish_story.h"

namespace {

// Each test starts from a reset engine state and reset services, and leaves a reset engine state
// behind, so a story opened by one test is never seen by the next.
class Publish : public ::testing::Test {
protected:
    void SetUp() override
    {
        InitEngineState();
        ResetServices();
    }
    void TearDown() override { InitEngineState(); }

    // The files publish takes from the story at `path`, by name.
    std::map<std::string, std::string> FilesOf(const std::string& path)
    {
        // FindStory loads the story into the engine state and StoryFiles then reads that state, so
        // the two calls must come in this order. EXPECT rather than ASSERT is used because gtest's
        // ASSERT macros only work in functions returning void.
        Problems problems;
        EXPECT_TRUE(FindStory(path, &problems)) << path;
        std::map<std::string, std::string> files;
        for (const PublishedFile& file : StoryFiles()) files[file.name] = file.bytes;
        return files;
    }
};

// Every line gets CR LF, the last one too; an empty list gives an empty string.
std::string Crlf(std::initializer_list<const char*> lines)
{
    std::string text;
    for (const char* line : lines) text += std::string(line) + "\r\n";
    return text;
}

// The expected map holds only the config, script, list and pictures that both exist and are named
// before the list's "*". "pics\Sky.bmp" is found as the written "pics/sky.bmp" and keyed by that
// name. Neither "sky.BMP" in the top folder nor "gone.bmp" was written, so both are absent.
TEST_F(Publish, TakesExactlyTheFilesTheStoryUses)
{
    ScenarioFolder story;
    // Names as a Windows author writes them: folders with "\", letters in another case.
    std::map<std::string, std::string> written = {
        {"tale.tvs", Crlf({"tale.txt", "Tale.LST", "240,320", "3"})},
        {"tale.txt", Crlf({"%g01", "Hello.", "%n"})},
        {"tale.lst", Crlf({"#00 pics\\Sky.bmp,0,0", "#01 sea.bmp,0,0", "#02 sky.BMP,0,0", "#03 gone.bmp,0,0",
                           "%01 0 1", "*", "#04 after.bmp,0,0"})},
        {"pics/sky.bmp", "BM-sky"},
        {"sea.bmp", "BM-sea"},
        {"after.bmp", "BM-after"},   // past the list's end: never loaded
        {"unused.bmp", "BM-unused"}, // named by nothing
        {"tale.sav", "a save"},      // the reader's own, not the story's
    };
    for (const auto& [name, bytes] : written) story.Write(name, bytes);
    std::map<std::string, std::string> expected = {
        {"tale.tvs", written["tale.tvs"]}, {"tale.txt", written["tale.txt"]}, {"tale.lst", written["tale.lst"]},
        {"pics/sky.bmp", written["pics/sky.bmp"]}, {"sea.bmp", written["sea.bmp"]},
    };
    EXPECT_EQ(FilesOf(story.path + "tale.tvs"), expected);
}

// Each case lists the files written and the subset publish should take: only files that exist and
// that the config names, with the config itself always taken.
TEST_F(Publish, ADamagedStoryGivesWhatItHas)
{
    struct Case {
        const char* what;
        std::map<std::string, std::string> files;
        std::set<std::string> taken;
    };
    const Case cases[] = {
        {"no script", {{"s.tvs", Crlf({"s.txt", "s.lst", "240,320", "3"})}, {"s.lst", Crlf({"*"})}},
         {"s.tvs", "s.lst"}},
        {"no graphic list", {{"s.tvs", Crlf({"s.txt", "s.lst", "240,320", "3"})}, {"s.txt", "x\r\n"}},
         {"s.tvs", "s.txt"}},
        {"a config of one line", {{"s.tvs", "s.txt\r\n"}, {"s.txt", "x\r\n"}}, {"s.tvs", "s.txt"}},
        {"an empty config", {{"s.tvs", ""}}, {"s.tvs"}},
        {"names that climb out", {{"s.tvs", Crlf({"..\\s.txt", "/etc/passwd", "240,320", "3"})}}, {"s.tvs"}},
    };
    for (const Case& c : cases) {
        // The state is reset per case because FindStory fills it and StoryFiles reads it; without
        // the reset a case could see the files of the one before.
        InitEngineState();
        ScenarioFolder story;
        for (const auto& [name, bytes] : c.files) story.Write(name, bytes);
        std::set<std::string> taken;
        // The folder is given here, not the config, so publish has to find the one .tvs inside it
        // itself.
        for (const auto& [name, bytes] : FilesOf(story.path)) taken.insert(name);
        EXPECT_EQ(taken, c.taken) << c.what;
    }
}

// The compiled .tvc is moved out of src so it sits alone; publish must take exactly that one file,
// byte for byte.
TEST_F(Publish, ACompiledStoryIsItsOneFile)
{
    ScenarioFolder story;
    std::filesystem::copy(TAVOLIN_SOURCE_DIR "/examples/demo", story.path + "src");
    TavolinRun run = RunTavolin("--compile " + ShellQuoted(story.path + "src/demo.tvs"));
    ASSERT_EQ(run.code, 0) << run.err;
    std::filesystem::rename(story.path + "src/demo.tvc", story.path + "demo.tvc");
    std::map<std::string, std::string> files = FilesOf(story.path + "demo.tvc");
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files["demo.tvc"], ReadBytes(story.path + "demo.tvc"));
}

// Height 12 is in every result even when the script selects none. Results are sorted and hold each
// height once, as with "%f16" twice giving a single 16. "%f30" in the middle of a line selects
// nothing.
TEST_F(Publish, FontHeightsAreEveryOneTheScriptSelects)
{
    struct Case {
        std::string script;
        std::vector<int> heights;
    };
    const Case cases[] = {
        {Crlf({"Plain text."}), {12}},
        {Crlf({"%f16", "a", "%f08", "%f16", "%f24"}), {8, 12, 16, 24}},
        // Colours are no height; a field is read as play reads it, digits unchecked:
        // "1" and the line's end: 10 - 48 = -38, 218 in a byte; " 9": -160 + 9 = -151, 105.
        {Crlf({"%fc 000, FFF, 0, 3", "%f1", "%f 9"}), {12, 105, 218}},
        {Crlf({"%f99", "text %f30 is text"}), {12, 99}},
        {"%f20", {12, 20}},                                     // a last line with no line end
    };
    for (const Case& c : cases) EXPECT_EQ(ScriptFontHeights(c.script), c.heights) << c.script;
}

// Every string literal of the product's sources, as UTF-8 text: comments and character
// literals skipped.
std::vector<std::string> SourceLiterals(const std::string& source)
{
    std::vector<std::string> literals;
    for (size_t i = 0; i < source.size(); ++i) {
        if (source.compare(i, 2, "//") == 0) i = source.find('\n', i);
        else if (source.compare(i, 2, "/*") == 0) i = source.find("*/", i) + 1;
        else if (source[i] == '"' || source[i] == '\'') {
            char quote = source[i];
            size_t end = i + 1;
            while (end < source.size() && source[end] != quote) end += source[end] == '\\' ? 2 : 1;
            if (quote == '"') literals.push_back(source.substr(i + 1, end - i - 1));
            // i lands on the closing quote, and the loop's ++i moves past it.
            i = end;
        }
        // A "//" on a last line with no newline leaves npos, which ends the scan.
        if (i == std::string::npos) break;
    }
    return literals;
}

std::vector<char32_t> Utf8Characters(const std::string& text)
{
    // Decoding is left to Utf8ToUtf16; the loop then joins surrogate pairs back into code points.
    std::u16string units = Utf8ToUtf16(text);
    std::vector<char32_t> out;
    for (size_t i = 0; i < units.size(); ++i) {
        char32_t c = units[i];
        // Only a high surrogate (D800–DBFF) with a unit after it is joined. For example D83D DE00
        // gives 0x10000 + (0x3D << 10) + 0x200 = U+1F600. A high surrogate that is the last unit
        // is pushed as it is.
        if ((c & 0xFC00) == 0xD800 && i + 1 < units.size()) c = 0x10000 + ((c - 0xD800) << 10) + (units[++i] - 0xDC00);
        out.push_back(c);
    }
    return out;
}

// The player's own character list must cover printable ASCII, U+FFFD and every non-ASCII character
// found in a string literal of any product source folder.
TEST_F(Publish, ThePlayersOwnTextsHaveEveryCharacterTheSourcesHold)
{
    std::vector<char32_t> list = PlayerTextCharacters();
    std::set<char32_t> have(list.begin(), list.end());
    for (char32_t c = 0x20; c < 0x7F; ++c) EXPECT_TRUE(have.count(c)) << "ASCII " << static_cast<int>(c);
    EXPECT_TRUE(have.count(0xFFFD));
    int scanned = 0, nonAscii = 0;
    for (const char* folder : {"platform", "state", "render", "scenario", "engine", "player", "reader", "tools", "app"}) {
        for (const auto& entry : std::filesystem::directory_iterator(std::string(TAVOLIN_SOURCE_DIR "/") + folder)) {
            std::string ext = entry.path().extension().string();
            if (ext != ".cpp" && ext != ".h") continue;
            ++scanned;
            for (const std::string& literal : SourceLiterals(ReadBytes(entry.path().string())))
                for (char32_t c : Utf8Characters(literal)) {
                    if (c < 0x80) continue;
                    ++nonAscii;
                    EXPECT_TRUE(have.count(c)) << entry.path() << " holds U+" << std::hex << static_cast<uint32_t>(c);
                }
        }
    }
    // Both lower bounds make the test fail when the scan reads the wrong place and so finds
    // nothing to check.
    EXPECT_GT(scanned, 100);
    EXPECT_GT(nonAscii, 0); // the scan sees the texts it is there for
}

TEST_F(Publish, CharactersComeFromTheStoryFilesAndItsNames)
{
    // The code page decides how the story's bytes are decoded into characters, so it must be set
    // before the story is read.
    ASSERT_TRUE(SetDeviceCodePage("CP932"));
    ScenarioFolder story;
    // "\x82\xa0" is HIRAGANA A in CP932, "\x93\xfa" the kanji for day; "\xb1" a half-width KATAKANA A.
    story.Write("s.tvs", Crlf({"s.txt", "s.lst", "240,320", "3"}));
    story.Write("s.txt", Crlf({"\x82\xa0\x93\xfa", "%s0 \xb1,L01"}));
    story.Write("s.lst", Crlf({"#00 \x83\x41.bmp,0,0", "*"})); // KATAKANA A in a picture's name
    Problems problems;
    ASSERT_TRUE(FindStory(story.path, &problems));
    std::vector<PublishedFile> files = StoryFiles();
    // Characters come from the published files, picture names included, and from the script bytes.
    std::vector<char32_t> characters = StoryCharacters(files, ReadBytes(story.path + "s.txt"));
    std::set<char32_t> have(characters.begin(), characters.end());
    for (char32_t c : {U'\u3042', U'\u65E5', U'\uFF71', U'\u30A2', U'\uFFFD', U'\u56DE', U'A', U'~'})
        EXPECT_TRUE(have.count(c)) << std::hex << static_cast<uint32_t>(c);
    // The list is sorted and holds each character once, since the set is the same size as the
    // list; CR from the line ends is not among them.
    EXPECT_TRUE(std::is_sorted(characters.begin(), characters.end()));
    EXPECT_EQ(have.size(), characters.size());
    EXPECT_FALSE(have.count(U'\r'));
}

// Each pair maps a story file name to its page name. The extension and any folder are dropped, and
// characters unfit for file names become '_'. Leading dots and trailing dots and spaces go, and
// "story" is used when nothing is left.
TEST_F(Publish, PageNamesAreSafeFileNames)
{
    const std::pair<const char*, const char*> cases[] = {
        {"demo.tvs", "demo"},
        {"My Story.tvc", "My Story"},
        {"a:b*c?.tvs", "a_b_c_"},
        {"..hidden.tvs", "hidden"},
        {".tvc", "story"},
        {"..tvs", "story"},
        {"tab\there.tvs", "tab_here"},
        {"\xe7\x89\xa9\xe8\xaa\x9e.tvs", "\xe7\x89\xa9\xe8\xaa\x9e"},
        {"dir/inner.tvs", "inner"},
        {"trailing. .tvs", "trailing"},
    };
    for (const auto& [scenario, name] : cases) EXPECT_EQ(PublishedName(scenario), name) << scenario;
    std::string longName(300, 'x');
    // The three-byte character fills bytes 199 to 201. The result is 199 x's, so the cut falls
    // inside the character, and the whole character and everything after it are dropped rather
    // than leaving a partial UTF-8 sequence.
    longName.replace(199, 3, "\xe7\x89\xa9"); // a character across the cut is dropped whole
    EXPECT_EQ(PublishedName(longName + ".tvs"), std::string(199, 'x'));
}

TEST_F(Publish, Base64IsTheStandardOne)
{
    // The standard alphabet with '=' padding; the last case shows zero and high bytes encoded like
    // any others.
    const std::pair<std::string, std::string> cases[] = {
        {"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"}, {std::string("\0\xff\xfe", 3), "AP/+"},
    };
    for (const auto& [bytes, text] : cases) EXPECT_EQ(Base64(bytes), text);
}

// The text between `open` and the next "</script>".
std::string ScriptBlock(const std::string& html, const std::string& open)
{
    // Gives "" when `open` is absent. When no "</script>" follows, find returns npos and substr
    // takes the rest of the text.
    size_t from = html.find(open);
    if (from == std::string::npos) return "";
    from += open.size();
    return html.substr(from, html.find("</script>", from) - from);
}

// The name, file names, arguments and bytes hold characters that would break HTML or JSON if
// copied raw. The page must escape them, keep to its content policy, and embed everything it
// needs.
TEST_F(Publish, ThePageIsOneFileThatReachesNothingOutside)
{
    PublishedPage page;
    page.name = "</script><b>";
    page.args = {"--screen", "240x320", "/story/a\"b.tvs"};
    page.files = {{"</script>.bmp", std::string("\0<>&\xff", 5)}, {"s.tvs", "x"}};
    page.fingerprint = "0123456789abcdef";
    page.savePath = "/story/a\"b.sav";
    page.wasm = "\0asm";
    page.textData = "text";
    std::string html = ComposePage(page);
    EXPECT_NE(html.find("<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; script-src "
                        "'unsafe-inline' 'wasm-unsafe-eval'; style-src 'unsafe-inline'; img-src data: blob:;\">"),
              std::string::npos);
    // Nothing is fetched: no element takes an address, and no script or style comes from elsewhere.
    for (const char* outside : {"src=", "href=", "http:", "https:", "@import", "url("})
        EXPECT_EQ(html.find(outside), std::string::npos) << outside;
    std::string data = ScriptBlock(html, "<script type=\"application/json\" id=\"tavolin-data\">");
    // Without any '<' in the JSON, no text inside it can end the script element early.
    EXPECT_EQ(data.find('<'), std::string::npos) << "the data could close its element";
    EXPECT_NE(data.find("\"data\":\"" + Base64(page.files[0].bytes) + "\""), std::string::npos);
    EXPECT_NE(data.find("\"wasm\":\"" + Base64(page.wasm) + "\""), std::string::npos);
    // The quote in the argument appears escaped as \" inside the JSON string.
    EXPECT_NE(data.find("\"/story/a\\\"b.tvs\""), std::string::npos);
    EXPECT_NE(html.find("<title>&lt;/script&gt;&lt;b&gt;</title>"), std::string::npos);
    // The shim and the front end are inline, each once.
    for (const char* part : {"class MemoryWasi", "function Present("}) {
        // Searching again from just past the first match makes sure each part is inlined exactly
        // once.
        size_t at = html.find(part);
        EXPECT_NE(at, std::string::npos) << part;
        EXPECT_EQ(html.find(part, at + 1), std::string::npos) << part;
    }
    // None of the template's placeholders may be left unfilled.
    for (const char* mark : {"@TITLE@", "@DATA@", "@WASI@", "@PLAYER@"}) EXPECT_EQ(html.find(mark), std::string::npos);
}

// What publish hands to the core's maker, and the core it gives back.
struct MadeCore {
    std::vector<char32_t> characters;
    std::vector<int> heights;
    std::string codePage;
};
// Holds the inputs of the most recent core-making call; tests read it after PublishWith returns.
MadeCore made;

// Passed to PublishToolWith in place of the real core maker. It records its inputs in `made` and
// hands back fixed wasm and text bytes that tests can look for in the page; the last output is
// left untouched.
bool RecordingCore(const std::vector<char32_t>& characters, const std::vector<int>& heights,
                   const std::string& codePage, std::string* wasm, std::string* textData, std::string*)
{
    made = {characters, heights, codePage};
    *wasm = "stand-in core";
    *textData = "stand-in text data";
    return true;
}

int PublishWith(std::vector<std::string> args, std::string* out)
{
    // "publish" becomes argv[0], as a command line would have it. The pointers in argv point into
    // `args`, which outlives the call.
    args.insert(args.begin(), "publish");
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    ::testing::internal::CaptureStdout();
    int code = PublishToolWith(static_cast<int>(argv.size()), argv.data(), RecordingCore);
    *out = ::testing::internal::GetCapturedStdout();
    return code;
}

TEST_F(Publish, WritesOnePageNamedAfterTheStoryHoldingItsFiles)
{
    ScenarioFolder story;
    std::filesystem::copy(TAVOLIN_SOURCE_DIR "/examples/demo", story.path + "src");
    std::filesystem::create_directory(story.path + "site");
    std::string out;
    // Only the source folder, output folder and code page are given, so the page's arguments show
    // the defaults: a 240x320 screen and depth 24.
    ASSERT_EQ(PublishWith({story.path + "src", "--out", story.path + "site", "--codepage", "CP1252"}, &out), 0);
    std::string page = story.path + "site/demo.html";
    // On success the tool prints the page's path and a newline to stdout.
    EXPECT_EQ(out, page + "\n");
    std::string html = ReadBytes(page);
    for (const auto& entry : std::filesystem::directory_iterator(story.path + "src"))
        EXPECT_NE(html.find("\"data\":\"" + Base64(ReadBytes(entry.path())) + "\""), std::string::npos) << entry.path();
    EXPECT_NE(html.find("\"wasm\":\"" + Base64("stand-in core") + "\""), std::string::npos);
    EXPECT_NE(html.find("\"textData\":\"" + Base64("stand-in text data") + "\""), std::string::npos);
    EXPECT_NE(html.find("\"args\":[\"--screen\",\"240x320\",\"--depth\",\"24\",\"--codepage\",\"CP1252\",\"/story/demo.tvs\"]"),
              std::string::npos);
    EXPECT_NE(html.find("\"savePath\":\"/story/demo.sav\""), std::string::npos);
    EXPECT_EQ(made.codePage, "CP1252");
    // The heights handed to the core maker are those of the story's own script.
    EXPECT_EQ(made.heights, ScriptFontHeights(ReadBytes(story.path + "src/demo.txt")));
    EXPECT_TRUE(std::binary_search(made.characters.begin(), made.characters.end(), U'\uFFFD'));
    // Published again, the page is replaced whole, and nothing else is left in the folder.
    ASSERT_EQ(PublishWith({story.path + "src/demo.tvs", "--out", story.path + "site", "--depth", "2"}, &out), 0);
    EXPECT_NE(ReadBytes(page).find("\"--depth\",\"2\""), std::string::npos);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(story.path + "site"), {}), 1);
}

TEST_F(Publish, ADamagedStoryIsPublishedAllTheSame)
{
    ScenarioFolder story;
    story.Write("s.tvs", Crlf({"s.txt", "s.lst", "240,320", "3"})); // neither file is there
    std::string out;
    // A config whose script and list are missing still publishes, with exit code 0.
    ASSERT_EQ(PublishWith({story.path, "--out", story.path}, &out), 0);
    std::string html = ReadBytes(story.path + "s.html");
    EXPECT_NE(html.find("\"path\":\"/story/s.tvs\""), std::string::npos);
    // With no script to read, the heights given are those of an empty script.
    EXPECT_EQ(made.heights, ScriptFontHeights(""));
}

TEST_F(Publish, RefusesWhatItCannotPublish)
{
    ScenarioFolder story;
    story.Write("a/a.tvs", Crlf({"a.txt", "a.lst", "240,320", "3"}));
    story.Write("a/b.tvs", Crlf({"b.txt", "b.lst", "240,320", "3"}));
    story.Write("notes.txt", "x");
    std::string a = ShellQuoted(story.path + "a");
    struct Case {
        std::string args;
        int code;
        const char* says;
    };
    // Usage mistakes exit with 2 and other refusals with 1. "several" is for the folder a, which
    // holds two .tvs files, so the story cannot be chosen.
    const Case cases[] = {
        {"publish", 2, "needs the PATH"},
        {"publish --depth 3 " + a, 2, "--depth"},
        {"publish --what " + a, 2, "unknown option --what"},
        {"publish " + ShellQuoted(story.path + "none"), 1, "no such folder or file"},
        {"publish " + ShellQuoted(story.path + "notes.txt"), 1, "not a story"},
        {"publish " + a, 1, "several"},
        {"publish --codepage NOPE-9 " + ShellQuoted(story.path + "a/a.tvs"), 1, "unknown code page"},
        {"publish --out " + ShellQuoted(story.path + "notes.txt") + " " + ShellQuoted(story.path + "a/a.tvs"), 1,
         "no folder"},
        {"publish --font " + ShellQuoted(story.path + "nofont") + " " + ShellQuoted(story.path + "a/a.tvs"), 1,
         "no font file"},
    };
    // Each refusal reports on stderr and prints nothing on stdout.
    for (const Case& c : cases) {
        TavolinRun run = RunTavolin(c.args);
        EXPECT_EQ(run.code, c.code) << c.args << "\n" << run.err;
        EXPECT_NE(run.err.find(c.says), std::string::npos) << c.args << "\n" << run.err;
        EXPECT_EQ(run.out, "") << c.args;
    }
    // No refused run may leave a page anywhere under the folder.
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(story.path))
        if (entry.path().extension() == ".html") left.push_back(entry.path());
    EXPECT_TRUE(left.empty());
}

TEST_F(Publish, HelpNamesEveryOption)
{
    // Help exits 0 and lists every option with its argument name on stdout; the top-level help
    // must mention the publish command.
    TavolinRun run = RunTavolin("publish --help");
    EXPECT_EQ(run.code, 0);
    for (const char* option : {"--out DIR", "--screen WxH", "--depth N", "--codepage NAME", "--font FILE"})
        EXPECT_NE(run.out.find(option), std::string::npos) << option;
    EXPECT_NE(RunTavolin("--help").out.find("tavolin publish"), std::string::npos);
}

} // namespace
