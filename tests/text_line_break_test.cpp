// The line breaker without libunibreak against libunibreak itself: every short string of
// classes, random strings over every class, over the demo's characters and over the whole
// table, every text the explorer shows for the demo, and the class of characters all over
// the table. TAVOLIN_LINE_BREAK_STRINGS sets how many random strings each alphabet gets
// (the CI soak runs many more) and TAVOLIN_LINE_BREAK_SEED the seed, to replay a failure;
// TAVOLIN_LINE_BREAK_LENGTH the length up to which every string of classes is compared.
#include <gtest/gtest.h>

#include <linebreak.h>
extern "C" {
#include <linebreakdef.h>
}

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "platform/codepage.h"
#include "platform/line_break.h"
#include "platform/screen.h"
#include "platform/window.h"
#include "state/engine_state.h"
#include "tests/test_support.h"
#include "tools/explore_command.h"
#include "tools/story_explorer.h"

namespace {

// libunibreak reads U+FFFF as the end of the text, so it lays out nothing after one.
constexpr char32_t kLibraryEnd = 0xFFFF;

// Regional indicators stop libunibreak on an assertion: they cannot be compared.
bool LibraryCanLayOut(char32_t c)
{
    return c != kLibraryEnd && NativeBreakClass(c) != BreakRI;
}

std::string Classes(const std::u32string& text)
{
    std::string out;
    for (char32_t c : text) out += (out.empty() ? "" : " ") + std::to_string(NativeBreakClass(c));
    return out;
}

std::string Codes(const std::u32string& text)
{
    std::string out;
    char hex[16];
    for (char32_t c : text) {
        std::snprintf(hex, sizeof hex, "%sU+%04X", out.empty() ? "" : " ", static_cast<unsigned>(c));
        out += hex;
    }
    return out;
}

std::string Breaks(const std::vector<char>& breaks)
{
    std::string out;
    for (char b : breaks) out += static_cast<char>('0' + b);
    return out;
}

std::vector<char> LibraryBreaks(const std::u32string& text)
{
    std::vector<char> breaks(text.size());
    set_linebreaks_utf32(reinterpret_cast<const utf32_t*>(text.data()), text.size(), nullptr, breaks.data());
    return breaks;
}

std::vector<char> OurBreaks(const std::u32string& text)
{
    std::vector<BreakClass> classes;
    for (char32_t c : text) classes.push_back(NativeBreakClass(c));
    std::vector<char> breaks(text.size(), -1);
    ComputeLineBreaks(classes.data(), static_cast<int>(classes.size()), breaks.data());
    return breaks;
}

// Empty when both agree, otherwise the text, its classes and both answers.
std::string Difference(const std::u32string& text)
{
    std::vector<char> theirs = LibraryBreaks(text), ours = OurBreaks(text);
    if (theirs == ours) return "";
    size_t first = 0;
    while (theirs[first] == ours[first]) ++first;
    return "after character " + std::to_string(first) + " of " + Codes(text) + " (classes " + Classes(text) + "): libunibreak " + Breaks(theirs) + ", ours " +
           Breaks(ours);
}

// Counts the differences, reporting the first few in full.
struct DifferenceCount {
    long compared = 0;
    long differing = 0;
    void Check(const std::u32string& text, const std::string& where = "")
    {
        ++compared;
        std::string difference = Difference(text);
        if (difference.empty()) return;
        if (++differing <= 10) ADD_FAILURE() << where << difference;
    }
};

// libunibreak's init is needed once before its first call.
void InitLibrary()
{
    static bool done = [] {
        init_linebreak();
        return true;
    }();
    (void)done;
}

// The first character of each class the library can lay out, in class order.
const std::u32string& Representatives()
{
    static const std::u32string reps = [] {
        char32_t first[BreakXX + 1] = {};
        for (char32_t c = 1; c <= 0x10FFFF; ++c) {
            BreakClass k = NativeBreakClass(c);
            if (!first[k] && LibraryCanLayOut(c)) first[k] = c;
        }
        std::u32string out;
        for (char32_t c : first)
            if (c) out += c;
        return out;
    }();
    return reps;
}

std::u32string FromUtf16(const std::u16string& text)
{
    std::u32string out;
    for (size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size())
            c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
        out += c;
    }
    return out;
}

// The demo's script as the player decodes it.
std::u32string DemoScript()
{
    SetDeviceCodePage("CP932");
    std::string bytes = ReadBytes(TAVOLIN_SOURCE_DIR "/examples/demo/demo.txt");
    std::vector<char16_t> units(bytes.size() + 1);
    int n = DeviceToUtf16(bytes.data(), static_cast<int>(bytes.size()), units.data(), static_cast<int>(units.size()));
    return FromUtf16(std::u16string(units.data(), n > 0 ? n - 1 : 0));   // less the terminator
}

std::u32string DistinctCharacters(const std::u32string& text)
{
    std::u32string out;
    for (char32_t c : text)
        if (out.find(c) == std::u32string::npos) out += c;
    return out;
}

int TableRanges()
{
    static const int n = [] {
        int i = 0;
        while (lb_prop_default[i].prop != LBP_Undefined) ++i;
        return i;
    }();
    return n;
}

// A character of any range of the table (each range as likely as any other, so that every
// class comes up), now and then one from anywhere.
char32_t AnyCharacter(std::mt19937& random)
{
    for (;;) {
        char32_t c;
        if (random() % 16 == 0) {
            c = std::uniform_int_distribution<uint32_t>(0, 0x10FFFF)(random);
        } else {
            const LineBreakProperties& r = lb_prop_default[random() % TableRanges()];
            c = std::uniform_int_distribution<uint32_t>(r.start, r.end)(random);
        }
        if (LibraryCanLayOut(c)) return c;
    }
}

}  // namespace

TEST(TextLineBreak, ClassNumbersAreLibunibreaks)
{
    struct NumberCase {
        int ours, theirs;
        const char* name;
    };
    const NumberCase cases[] = {
        {BreakOP, LBP_OP, "OP"}, {BreakRI, LBP_RI, "RI"}, {BreakAI, LBP_AI, "AI"}, {BreakSP, LBP_SP, "SP"},
        {BreakXX, LBP_XX, "XX"}, {BreakMust, LINEBREAK_MUSTBREAK, "must"},
        {BreakAllow, LINEBREAK_ALLOWBREAK, "allow"}, {BreakNo, LINEBREAK_NOBREAK, "no"},
    };
    for (const NumberCase& c : cases) EXPECT_EQ(c.ours, c.theirs) << c.name;
}

// Each range of the table: its first, middle and last characters; each gap between ranges:
// its ends. The class must be the table's (unknown characters XX), and it must break as
// libunibreak breaks that very character beside one character of every class, with and
// without a space between.
TEST(TextLineBreak, EveryRangeOfTheTableHasItsClassAndBreaksAsTheLibrary)
{
    InitLibrary();
    const std::u32string& reps = Representatives();
    ASSERT_EQ(reps.size(), static_cast<size_t>(BreakXX - 1));   // every class but RI
    std::vector<std::pair<char32_t, BreakClass>> probes;
    char32_t next = 0;   // the first character not yet covered by a range or gap
    for (int i = 0; lb_prop_default[i].prop != LBP_Undefined; ++i) {
        const LineBreakProperties& r = lb_prop_default[i];
        if (r.start > next) {
            probes.push_back({next, BreakXX});
            probes.push_back({r.start - 1, BreakXX});
        }
        BreakClass k = static_cast<BreakClass>(r.prop);
        for (char32_t c : {r.start, r.start + (r.end - r.start) / 2, r.end}) probes.push_back({c, k});
        next = r.end + 1;
    }
    probes.push_back({next, BreakXX});
    probes.push_back({0x10FFFF, BreakXX});
    ASSERT_GT(probes.size(), 5000u);

    DifferenceCount count;
    for (auto [c, k] : probes) {
        EXPECT_EQ(NativeBreakClass(c), k) << Codes(std::u32string(1, c));
        if (!LibraryCanLayOut(c)) continue;
        for (char32_t other : reps)
            for (const std::u32string& text : {std::u32string{other, c}, std::u32string{c, other},
                                               std::u32string{other, U' ', c}, std::u32string{c, U' ', other}})
                count.Check(text);
    }
    EXPECT_EQ(count.differing, 0) << "of " << count.compared;
}

// Every string of one to four characters (or TAVOLIN_LINE_BREAK_LENGTH) over one character
// per class.
TEST(TextLineBreak, EveryShortStringOfClassesBreaksAsTheLibrary)
{
    InitLibrary();
    const std::u32string& reps = Representatives();
    const long k = static_cast<long>(reps.size());
    const int longest = static_cast<int>(EnvNumber("TAVOLIN_LINE_BREAK_LENGTH", 4));
    DifferenceCount count;
    long expected = 0;
    std::u32string text;
    for (int length = 1; length <= longest; ++length) {
        long strings = 1;
        for (int i = 0; i < length; ++i) strings *= k;
        expected += strings;
        text.resize(length);
        for (long index = 0; index < strings; ++index) {
            long rest = index;
            for (int i = 0; i < length; ++i, rest /= k) text[i] = reps[rest % k];
            count.Check(text);
        }
    }
    EXPECT_EQ(count.compared, expected);
    EXPECT_GE(count.compared, k * k * k * k);
    EXPECT_EQ(count.differing, 0) << "of " << count.compared;
}

// Random strings of 1 to 60 characters over each alphabet.
TEST(TextLineBreak, RandomStringsBreakAsTheLibrary)
{
    InitLibrary();
    const long strings = EnvNumber("TAVOLIN_LINE_BREAK_STRINGS", 20000);
    const uint32_t seed = static_cast<uint32_t>(EnvNumber("TAVOLIN_LINE_BREAK_SEED", 1));
    const std::u32string demo = DistinctCharacters(DemoScript());
    ASSERT_GT(demo.size(), 100u);   // ASCII, kana and kanji of the demo's script
    struct Alphabet {
        const char* name;
        std::u32string characters;   // empty: any character of the table
    };
    const Alphabet alphabets[] = {
        {"one character per class", Representatives()},
        {"the demo's characters", demo},
        {"the whole table", U""},
    };
    for (const Alphabet& alphabet : alphabets) {
        std::mt19937 random(seed);
        DifferenceCount count;
        std::u32string text;
        for (long n = 0; n < strings && count.differing < 10; ++n) {
            text.resize(1 + random() % 60);
            for (char32_t& c : text)
                c = alphabet.characters.empty() ? AnyCharacter(random)
                                                : alphabet.characters[random() % alphabet.characters.size()];
            count.Check(text, std::string(alphabet.name) + ", seed " + std::to_string(seed) + ", string " +
                                  std::to_string(n) + ": ");
        }
        EXPECT_EQ(count.differing, 0) << alphabet.name << ": of " << count.compared;
    }
}

// What the reader can be shown of the demo: each page's text (whole, and each text block
// of it) and each choice's text.
TEST(TextLineBreak, EveryTextTheExplorerShowsForTheDemoBreaksAsTheLibrary)
{
    InitLibrary();
    SetDeviceCodePage("CP932");
    SetMessagePrinting(false);
    InitEngineState();
    SetDeviceScreen(240, 320, 24);
    ASSERT_TRUE(SetUpStoryToExplore(TAVOLIN_SOURCE_DIR "/examples/demo/demo.tvs"));
    ExploreResult result;
    ASSERT_TRUE(ExploreStory(ExploreSettings(), &result));
    InitEngineState();
    ClearShownMessages();
    SetMessagePrinting(true);

    std::vector<std::u32string> texts;
    for (const ExplorePage& page : result.pages) {
        std::u32string text = FromUtf16(page.text);
        texts.push_back(text);
        for (size_t start = 0, end; start < text.size(); start = end + 1) {
            end = std::min(text.find(U'\n', start), text.size());
            texts.push_back(text.substr(start, end - start));
        }
    }
    int choices = 0;
    for (const ExploreLink& link : result.links)
        if (link.choice >= 0) {
            texts.push_back(FromUtf16(link.text));
            ++choices;
        }
    EXPECT_EQ(result.pages.size(), 10u);
    EXPECT_EQ(choices, 3);

    DifferenceCount count;
    size_t characters = 0;
    for (const std::u32string& text : texts) {
        if (text.empty()) continue;
        characters += text.size();
        count.Check(text);
    }
    EXPECT_GT(characters, 300u);
    EXPECT_EQ(count.differing, 0) << "of " << count.compared;
}

// libunibreak cannot lay out regional indicators; ours pairs them into flags, a break
// allowed between two flags and not inside one, and otherwise breaks around them as
// around an ideograph.
TEST(TextLineBreak, RegionalIndicatorsStayTogetherWhereTheLibraryCannotGo)
{
    const char32_t ri = 0x1F1E6;
    ASSERT_EQ(NativeBreakClass(ri), BreakRI);
    struct RegionalCase {
        std::u32string text;
        const char* breaks;
    };
    const RegionalCase cases[] = {
        {{ri, ri + 1}, "20"},          // a flag
        {{U'a', ri, ri}, "120"},       // a letter, then a flag
        {{ri, ri, U'a'}, "210"},
        {{ri, ri, U')'}, "220"},       // no break before closing punctuation
        {{U'(', ri, ri}, "220"},       // nor after opening punctuation
        {{ri, U' ', ri}, "210"},       // a space lets the line break
        {{0x4E00, ri, ri, 0x3002}, "1220"},
        {{ri, ri, ri, ri}, "2120"},    // two flags
        {{U'a', ri, ri, ri}, "1210"},  // a flag, then a lone indicator
    };
    for (const RegionalCase& c : cases) EXPECT_EQ(Breaks(OurBreaks(c.text)), c.breaks) << Codes(c.text);
    std::string pairs;
    for (int flag = 0; flag < 25; ++flag) pairs += "21";
    pairs.back() = '0';
    EXPECT_EQ(Breaks(OurBreaks(std::u32string(50, ri))), pairs);
}
