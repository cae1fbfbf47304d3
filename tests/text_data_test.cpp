// Text data: prepared from the desktop's FreeType, iconv and libunibreak, then loaded in
// their place, the text service and the code page give what the desktop's libraries give.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "platform/codepage.h"
#include "platform/line_break.h"
#include "platform/surface.h"
#include "platform/text.h"
#include "platform/text_data.h"
#include "platform/text_font.h"
#include "tests/player_run.h"

namespace {

constexpr int W = 240, H = 160;

// The demo's script, line by line, as the story shows it (the device code page's text).
std::vector<std::u16string> DemoTexts()
{
    std::string script = ReadAll(TAVOLIN_SOURCE_DIR "/examples/demo/demo.txt");
    std::vector<std::u16string> texts;
    size_t start = 0;
    while (start < script.size()) {
        size_t end = script.find('\n', start);
        if (end == std::string::npos) end = script.size();
        std::string line = script.substr(start, end - start);
        std::vector<char16_t> units(line.size() + 1);
        DeviceToUtf16(line.data(), static_cast<int>(line.size()), units.data(), static_cast<int>(units.size()));
        texts.push_back(units.data());
        start = end + 1;
    }
    return texts;
}

// Texts that go where layout and drawing are at their most particular.
const char* const TrickyTexts[] = {
    "", " ", "   leading and trailing spaces   ", "a\nb\r\nc\rd", "\xE3\x80\x80\xE5\x85\xA8\xE8\xA7\x92 \xE3\x80\x80",
    "word-joined\xE2\x80\x94" "dash (parenthesis) \"quoted\", 1,234.56% $7",
    "\xE3\x80\x8C\xE3\x81\x8B\xE3\x81\x8E\xE3\x80\x8D\xE3\x81\xA8\xE3\x80\x82\xE6\x9D\xB1\xE4\xBA\xAC\xE3\x83\xBC\xE3\x83\xBC",
    "Supercalifragilisticexpialidocious-is-wider-than-any-line-of-the-page", "tab\tand\x01" "control",
    "\xEF\xBD\xB1\xEF\xBD\xB2\xEF\xBD\xB3 half-width kana, \xE2\x91\xA0 circled, \xE2\x85\xA0 roman",
};

const int Heights[] = {SystemFontHeight, 16, 24};

struct Drawn {
    std::vector<uint8_t> bits;
    int height;
};

Drawn Draw(const std::u16string& text, int fontHeight, int right, int flags)
{
    Drawn d{std::vector<uint8_t>(W * H / 4, 0x55), 0};
    DrawingContext dc{d.bits.data(), W, H, fontHeight};
    d.height = TextDraw(&dc, text.c_str(), 3, 2, right, H - 5, flags);
    return d;
}

class TextDataTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        int baseline = 0;
        if (!TextFontReady(12, &baseline)) GTEST_SKIP() << "no font installed";
        texts = DemoTexts();
        for (const char* utf8 : TrickyTexts) texts.push_back(Utf8ToUtf16(utf8));
    }

    std::u32string CharactersOf(const std::vector<std::u16string>& all)
    {
        std::u32string chars;
        for (const std::u16string& text : all)
            for (char16_t c : text) chars += c;
        return chars;
    }

    std::vector<uint8_t> Prepare(const std::u32string& chars, const std::string& codePage = "CP932")
    {
        std::vector<uint8_t> blob;
        std::string error;
        EXPECT_TRUE(PrepareTextData(chars, std::vector<int>(std::begin(Heights), std::end(Heights)), codePage, &blob,
                                    &error))
            << error;
        return blob;
    }

    void Use(const std::vector<uint8_t>& blob)
    {
        std::string error;
        ASSERT_TRUE(UseTextData(blob, &error)) << error;
    }

    std::vector<std::u16string> texts;
};

// Every text, at every height, in a wide and a narrow rectangle, wrapped or not: the
// same pixels and the same measured height from the data as from FreeType and libunibreak.
TEST_F(TextDataTest, DrawsEveryTextAsTheDesktopDoes)
{
    std::vector<uint8_t> blob = Prepare(CharactersOf(texts));
    struct Layout {
        int right, flags;
    } layouts[] = {{W - 4, TextWordBreak}, {70, TextWordBreak}, {70, TextWordBreak | TextCentre}, {W, 0}};
    std::vector<Drawn> desktop;
    for (const std::u16string& text : texts)
        for (int height : Heights)
            for (const Layout& l : layouts) desktop.push_back(Draw(text, height, l.right, l.flags));
    Use(blob);
    size_t k = 0;
    for (const std::u16string& text : texts)
        for (int height : Heights)
            for (const Layout& l : layouts) {
                Drawn d = Draw(text, height, l.right, l.flags);
                SCOPED_TRACE(Utf16ToUtf8(text.c_str()) + " at " + std::to_string(height));
                EXPECT_EQ(d.height, desktop[k].height);
                EXPECT_TRUE(d.bits == desktop[k].bits);
                ++k;
            }
}

// A character the data lacks draws as the desktop draws one its font lacks (the missing
// glyph), and is reported once.
TEST_F(TextDataTest, AMissingCharacterDrawsTheMissingGlyphAndIsReportedOnce)
{
    const char16_t lacking[] = {0xE000, 0}; // a private-use character no font of the desktop has
    Drawn missingOnDesktop = Draw(lacking, 16, W, 0);
    std::vector<uint8_t> blob = Prepare(U"abc");
    Use(blob);
    testing::internal::CaptureStderr();
    Drawn first = Draw(u"Z", 16, W, 0);
    Drawn second = Draw(u"Z", 16, W, 0);
    std::string said = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(first.bits == missingOnDesktop.bits);
    EXPECT_TRUE(second.bits == missingOnDesktop.bits);
    EXPECT_NE(first.bits, Draw(u"", 16, W, 0).bits) << "the missing glyph has ink";
    EXPECT_EQ(said, "tavolin: text data: no glyph for U+005A; drawn as a missing glyph\n");
    // A height the data lacks draws boxes, as a desktop with no font does.
    testing::internal::CaptureStderr();
    Draw(u"abc", 30, W, 0);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("no font of height 30"), std::string::npos);
}

// Each character's break class, over all of Unicode, is libunibreak's.
TEST_F(TextDataTest, BreakClassesAreLibunibreaksForEveryCharacter)
{
    Use(Prepare(U"a"));
    int wrong = 0;
    for (char32_t c = 0; c <= 0x10FFFF && wrong < 5; ++c)
        if (TextDataBreakClass(c) != NativeBreakClass(c)) {
            ADD_FAILURE() << "U+" << std::hex << static_cast<unsigned>(c);
            ++wrong;
        }
}

// Conversions from the data's table equal iconv's: every single byte and byte pair, a
// table of awkward strings, and every UTF-16 unit back to the code page.
TEST_F(TextDataTest, TheCodePageConvertsAsIconvDoes)
{
    struct Result {
        std::u16string units;
        int invalid;
    };
    auto convert = [](const std::string& bytes) {
        std::vector<char16_t> out(bytes.size() + 2);
        int n = DeviceToUtf16(bytes.data(), static_cast<int>(bytes.size()), out.data(), static_cast<int>(out.size()));
        return Result{std::u16string(out.data(), n - 1),
                      FirstInvalidDeviceByte(bytes.data(), static_cast<int>(bytes.size()))};
    };
    std::vector<std::string> inputs = {"", "abc", "\x82", "a\x82", "\x82\xA0z", "\x82\x20", "a\0b", "\xFF\xFE",
                                       "\x81\x7F\x81\x40", "\xA0\xDF", "\x87\x40\xED\x40\xFA\x40"};
    inputs[6] = std::string("a\0b", 3); // the literal alone stops at its zero
    for (int a = 0; a < 256; ++a) {
        inputs.push_back(std::string(1, static_cast<char>(a)));
        for (int b = 0; b < 256; ++b) inputs.push_back({static_cast<char>(a), static_cast<char>(b)});
    }
    std::vector<Result> desktop;
    for (const std::string& in : inputs) desktop.push_back(convert(in));
    std::vector<std::string> back;
    for (char32_t u = 1; u < 0x10000; ++u) {
        char16_t unit[2] = {static_cast<char16_t>(u), 0};
        back.push_back(Utf16ToDevice(unit));
    }
    Use(Prepare(U"a"));
    for (size_t i = 0; i < inputs.size(); ++i) {
        Result r = convert(inputs[i]);
        ASSERT_EQ(r.units, desktop[i].units) << "input " << i;
        ASSERT_EQ(r.invalid, desktop[i].invalid) << "input " << i;
    }
    for (char32_t u = 1; u < 0x10000; ++u) {
        char16_t unit[2] = {static_cast<char16_t>(u), 0};
        ASSERT_EQ(Utf16ToDevice(unit), back[u - 1]) << "U+" << std::hex << static_cast<unsigned>(u);
    }
    EXPECT_TRUE(SetDeviceCodePage("CP932"));
    EXPECT_FALSE(SetDeviceCodePage("CP1252")) << "the data holds one code page";
}

TEST_F(TextDataTest, OtherCodePagesAndRefusals)
{
    std::vector<uint8_t> blob;
    std::string error;
    EXPECT_FALSE(PrepareTextData(U"a", {12}, "NO-SUCH-PAGE", &blob, &error));
    EXPECT_NE(error.find("unknown code page"), std::string::npos);
    EXPECT_FALSE(PrepareTextData(U"a", {12}, "UTF-8", &blob, &error)) << "sequences of three and four bytes";
    ASSERT_TRUE(PrepareTextData(U"a", {12}, "CP1252", &blob, &error)) << error;
    char16_t euro[2] = {};
    std::vector<uint8_t> keep = blob;
    Use(blob);
    DeviceToUtf16("\x80", 1, euro, 2);
    EXPECT_EQ(euro[0], 0x20AC);
    EXPECT_EQ(Utf16ToDevice(u"\x20AC"), "\x80");
}

// A blob cut short or not a blob at all is refused, and the data in use stays.
TEST_F(TextDataTest, DamagedDataIsRefusedAndChangesNothing)
{
    std::vector<uint8_t> good = Prepare(U"xy");
    Use(good);
    std::vector<std::vector<uint8_t>> bad = {{}, {'T', 'V', 'T', 'D'}, {'X', 'V', 'T', 'D', 1, 0, 0, 0}};
    for (size_t cut : {size_t(8), size_t(12), good.size() / 3, good.size() / 2, good.size() - 1})
        bad.push_back(std::vector<uint8_t>(good.begin(), good.begin() + cut));
    std::vector<uint8_t> longer = good;
    longer.push_back(0);
    bad.push_back(longer);
    std::vector<uint8_t> otherVersion = good;
    otherVersion[4] = 2;
    bad.push_back(otherVersion);
    Drawn before = Draw(u"xy", 12, W, 0);
    for (const std::vector<uint8_t>& blob : bad) {
        std::string error;
        EXPECT_FALSE(UseTextData(blob, &error)) << blob.size();
        EXPECT_FALSE(error.empty());
    }
    EXPECT_TRUE(TextDataInUse());
    EXPECT_TRUE(Draw(u"xy", 12, W, 0).bits == before.bits);
}

} // namespace
