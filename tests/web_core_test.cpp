// The player's WebAssembly core under node, as the published page runs it: with the text
// data prepared natively, the frames after each step of a route are the native headless
// player's frames, byte for byte.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "platform/codepage.h"
#include "platform/image_out.h"
#include "platform/text.h"
#include "platform/text_data.h"
#include "platform/text_font.h"
#include "platform/web_player_blob.h"
#include "reader/resources.h"
#include "tests/player_run.h"

namespace {

// Its ASSERTs end only this helper, not the test that calls it.
void WriteBytes(const std::string& path, const void* bytes, size_t size)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_TRUE(f) << path;
    ASSERT_EQ(std::fwrite(bytes, 1, size, f), size);
    std::fclose(f);
}

// Every character of the demo's script, of ASCII and of the player's own label, at every
// height the script selects.
std::vector<uint8_t> DemoTextData()
{
    std::string script = ReadAll(TAVOLIN_SOURCE_DIR "/examples/demo/demo.txt");
    std::vector<char16_t> units(script.size() + 1);
    DeviceToUtf16(script.data(), static_cast<int>(script.size()), units.data(), static_cast<int>(units.size()));
    std::u32string chars;
    // Printable ASCII, 0x20 to 0x7E, always goes in, whatever the script holds.
    for (char32_t c = 0x20; c < 0x7F; ++c) chars += c;
    for (char16_t c : units) chars += c;
    // LoadStringResource's result is read up to its zero unit.
    for (const char16_t* p = LoadStringResource(LookBackLabelString); *p; ++p) chars += *p;
    // Heights start with SystemFontHeight and gain the number after each "%f" followed by a digit,
    // e.g. "%f24" adds 24; the set drops duplicates and keeps them sorted.
    std::set<int> heights = {SystemFontHeight};
    // The search resumes two past each hit; when "%f" ends the script, script[at + 2] is the
    // string's terminating zero, which isdigit rejects.
    for (size_t at = script.find("%f"); at != std::string::npos; at = script.find("%f", at + 2))
        if (std::isdigit(static_cast<unsigned char>(script[at + 2]))) heights.insert(std::atoi(script.c_str() + at + 2));
    std::vector<uint8_t> blob;
    std::string error;
    // EXPECT rather than ASSERT, so a failure prints the error and the blob is still returned.
    EXPECT_TRUE(PrepareTextData(chars, std::vector<int>(heights.begin(), heights.end()), "CP932", &blob, &error))
        << error;
    return blob;
}

// Each test gets its own TempFolder; SetUp puts the core, two copies of the demo story and the
// text data in it, and RunCore drives node over them.
class WebCoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Each missing prerequisite skips the test before anything is written.
        if (std::system("node --version >/dev/null 2>&1") != 0) GTEST_SKIP() << "no node";
        size_t size = 0;
        const uint8_t* core = WebPlayerWasm(&size);
        if (!core) GTEST_SKIP() << "built without the wasm32-wasi toolchain";
        int baseline = 0;
        if (!TextFontReady(12, &baseline)) GTEST_SKIP() << "no font installed";
        WriteBytes(folder / "tavolin.wasm", core, size);
        // The page's copy under root/story and the native copy under native/story are separate, so
        // each run's save lands in its own folder and the two can be compared.
        std::string copy = "mkdir -p '" + (folder / "root/tavolin") + "' '" + (folder / "native") + "' '" +
                           (folder / "frames") + "' && cp -r '" TAVOLIN_SOURCE_DIR "/examples/demo' '" +
                           (folder / "root/story") + "' && cp -r '" TAVOLIN_SOURCE_DIR "/examples/demo' '" +
                           (folder / "native/story") + "'";
        ASSERT_EQ(std::system(copy.c_str()), 0);
        std::vector<uint8_t> blob = DemoTextData();
        WriteBytes(folder / "root/tavolin/text.dat", blob.data(), blob.size());
    }

    // The core's run: tv_open with `args`, then each step through tv_events.
    PlayerRun RunCore(const std::string& args, const std::vector<std::string>& steps)
    {
        // Every argument is single-quoted for the shell: the wasm file, the root folder, the
        // arguments, the frames folder, then each step as its own argument.
        std::string command = "node '" TAVOLIN_SOURCE_DIR "/tests/web_core_harness.mjs' '" + (folder / "tavolin.wasm") +
                              "' '" + (folder / "root") + "' '" + args + "' '" + (folder / "frames") + "'";
        for (const std::string& step : steps) command += " '" + step + "'";
        std::string out = folder / "node.out", err = folder / "node.err";
        // Output goes to files read back afterwards; the code is node's exit status, or -1 when a
        // signal ended it.
        int status = std::system((command + " >'" + out + "' 2>'" + err + "'").c_str());
        return PlayerRun{WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadAll(out), ReadAll(err)};
    }

    TempFolder folder;
};

TEST_F(WebCoreTest, EachStepOfTheRouteGivesTheNativeHeadlessFrame)
{
    const std::vector<std::string> route = {
        "down",   "save",       "down,down",   "timer,timer", "tap:120:300", "space", "space", "up",
        "escape", "escape",     "key:Return",  "down,down",   "load",        "menu,timer",
        "tap:10:10,penmove:12:40,penup:12:40", "key:A,timer,timer,timer,timer", "key:A,down,down,down,down"};
    std::string events;
    // After each step a shot writes n.png, so native frame n follows route step n; the first pair
    // is "down,shot:<folder>/native/0.png".
    for (size_t n = 0; n < route.size(); ++n)
        events += route[n] + ",shot:" + (folder / ("native/" + std::to_string(n) + ".png")) + ",";
    // Drops the trailing comma.
    events.pop_back();
    PlayerRun native = Player(folder, "--headless --events '" + events + "' '" + (folder / "native/story") + "'");
    ASSERT_EQ(native.code, 0) << native.err;

    // The arguments are newline-separated words, giving the core "--screen", "240x320" and
    // "/story".
    PlayerRun core = RunCore("--screen\n240x320\n/story", route);
    ASSERT_EQ(core.code, 0) << core.err;
    EXPECT_EQ(core.err.find("text data"), std::string::npos) << "every glyph and height is in the data:\n" << core.err;
    // One 0 per step after the open's 0: for three steps the prefix would be
    // {"open":0,"steps":[0,0,0.
    std::string expected = "{\"open\":0,\"steps\":[";
    for (size_t n = 0; n < route.size(); ++n) expected += n ? ",0" : "0";
    EXPECT_EQ(core.out.substr(0, expected.size()), expected) << core.out;
    // The save the page's core wrote is the desktop's, byte for byte, where the desktop saves.
    std::string native_save = ReadAll(folder / "native/story/demo.sav");
    ASSERT_FALSE(native_save.empty()) << core.out;
    EXPECT_EQ(ReadAll(folder / "root/story/demo.sav"), native_save);
    EXPECT_NE(core.out.find("\"savePath\":\"/story/demo.sav\""), std::string::npos) << core.out;
    std::u16string saved;
    // The save is read as UTF-16 little-endian, low byte first; an odd last byte is dropped.
    for (size_t i = 0; i + 1 < native_save.size(); i += 2)
        saved += static_cast<char16_t>(static_cast<uint8_t>(native_save[i]) | static_cast<uint8_t>(native_save[i + 1]) << 8);
    size_t named = saved.find(u"n:");
    ASSERT_NE(named, std::u16string::npos);
    // The fingerprint is the 16 units after "n:", converted back to UTF-8 for the search in the
    // JSON line.
    std::string fingerprint = Utf16ToUtf8(saved.substr(named + 2, 16).c_str());
    EXPECT_NE(core.out.find("\"fingerprint\":\"" + fingerprint + "\""), std::string::npos) << core.out;
    for (size_t n = 0; n < route.size(); ++n) {
        SCOPED_TRACE("after " + route[n] + " (step " + std::to_string(n) + ")");
        std::vector<uint8_t> rgb;
        int width = 0, height = 0;
        ASSERT_TRUE(ReadPng(folder / ("native/" + std::to_string(n) + ".png"), &rgb, &width, &height));
        std::string frame = ReadAll(folder / ("frames/" + std::to_string(n) + ".rgb"));
        // The core's frame is raw RGB, so it must match the PNG's decoded size before the bytes
        // are compared.
        ASSERT_EQ(frame.size(), rgb.size());
        EXPECT_TRUE(std::equal(rgb.begin(), rgb.end(), reinterpret_cast<const uint8_t*>(frame.data())));
    }
}

// What each export answers: refused arguments and lists, an end told to the page once,
// and nothing played after it.
TEST_F(WebCoreTest, RefusalsAndTheEnd)
{
    // One run per case: the arguments, the steps, parts the harness's JSON line must contain and a
    // part standard error must contain.
    struct Case {
        const char* args;
        std::vector<std::string> steps;
        std::vector<std::string> report; // parts of the harness's JSON line
        const char* said;   // a part of standard error
    } cases[] = {
        {"--screen\n9x9\n/story", {}, {"\"open\":1,"}, "--screen"},
        {"--codepage\nCP1252\n/story", {}, {"\"open\":1,"}, "unknown code page"},
        {"--headless\n/story", {}, {"\"open\":1,"}, "no use in the page"},
        {"/nowhere", {}, {"\"open\":1,"}, "no such folder or file"},
        {"/story", {"down,shot:/x.png", "nonsense", "down"}, {"\"open\":0,\"steps\":[1,1,0]"}, "unknown event"},
        {"/story", {"end", "down"}, {"\"open\":0,\"steps\":[2,2]", "\"ended\":1,"}, ""},
    };
    // Each case starts a fresh node run over the same folder.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        PlayerRun core = RunCore(c.args, c.steps);
        ASSERT_EQ(core.code, 0) << core.err;
        for (const std::string& part : c.report) EXPECT_NE(core.out.find(part), std::string::npos) << core.out;
        // An empty `said` is found at position 0 of any string, so the last case checks nothing on
        // standard error.
        EXPECT_NE(core.err.find(c.said), std::string::npos) << core.err;
    }
}

} // namespace
