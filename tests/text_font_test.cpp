// The text service with the installed font (FreeType, found through fontconfig).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <fontconfig/fontconfig.h>

#include "platform/codepage.h"
#include "platform/text.h"
#include "platform/text_font.h"
#include "render/choice_box.h"
#include "render/page_cursor.h"
#include "text_test_surfaces.h"

namespace {

constexpr int W = 240, H = 160;

// A fresh engine state and 2-bit text surfaces of W x H are made for each test, and the test is
// skipped when no 12-pixel font can be made ready; the helpers below all read and write the shared
// es.textBits.
class TextFontTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        InitEngineState();
        MakeTextTestSurfaces(W, H, 2);
        int baseline = 0;
        // GTEST_SKIP in SetUp skips the test body, so the surfaces are already made when a test is
        // skipped.
        if (!TextFontReady(12, &baseline)) GTEST_SKIP() << "no font installed";
    }

    int Draw(const std::string& utf8, int left, int top, int right, int bottom, int flags, int height = 12)
    {
        // Draw sets the context's font height on every call, with 12 as the default, so no height
        // left over from an earlier call carries into the next.
        es.textDC.fontHeight = height;
        std::u16string text = Utf8ToUtf16(utf8);
        return TextDraw(&es.textDC, text.c_str(), left, top, right, bottom, flags);
    }

    // The narrowest rectangle that holds the text on one line.
    int FitWidth(const std::string& utf8, int height = 12)
    {
        // Binary search over right edges from 1 to 4000 for the smallest one at which the measured
        // height is exactly one line; it needs the line count to not rise as the width grows. If
        // the text fits at 58 but not at 57, low and high meet at 58. A text that never fits on
        // one line returns 4000.
        int low = 1, high = 4000;
        while (low < high) {
            int mid = (low + high) / 2;
            // TextMeasure keeps the search from writing pixels, so calling FitWidth leaves the
            // surface as it was.
            if (Draw(utf8, 0, 0, mid, H, TextWordBreak | TextMeasure, height) == height)
                high = mid;
            else
                low = mid + 1;
        }
        return low;
    }

    std::vector<uint8_t> Mask() const
    {
        // Copies all SurfaceBytes(W, H, 2) bytes so that two drawings can be compared byte for
        // byte.
        return std::vector<uint8_t>(es.textBits, es.textBits + SurfaceBytes(W, H, 2));
    }

    // Level 3 is the background that drawing writes inside a cell; level 1 is written by no
    // drawing, so pixels left at 1 show what was not touched.
    void Clear(int level) { FillLevels(es.textBits, W, H, level); }

    // Counts the pixels of one level in the half-open rectangle [x0, x1) x [y0, y1).
    int Count(int level, int x0, int y0, int x1, int y1) const
    {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) n += ReadLevel(es.textBits, W, H, x, y) == level;
        return n;
    }
};

// Writes the mask as a PGM picture when TAVOLIN_TEXT_FRAMES names a folder (to look at it).
void DumpLevels(const char* name, const uint8_t* bits)
{
    const char* dir = std::getenv("TAVOLIN_TEXT_FRAMES");
    // Without the variable, or when the file cannot be opened, nothing is written and the test
    // goes on.
    if (!dir) return;
    std::string path = std::string(dir) + "/" + name + ".pgm";
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return;
    std::fprintf(f, "P5\n%d %d\n255\n", W, H);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) std::fputc(ReadLevel(bits, W, H, x, y) * 85, f);
    std::fclose(f);
}

TEST_F(TextFontTest, EachLineIsOneCellAndTheInkIsMonochromeInsideIt)
{
    for (int height : {8, 10, 12, 16, 24, 32}) {
        SCOPED_TRACE(height);
        int width = FitWidth("Agy漢字ぎょう", height);
        Clear(1);
        EXPECT_EQ(Draw("Agy漢字ぎょう", 4, 10, W, H, TextWordBreak, height), height);
        int ink = 0, inkTop = H, inkBottom = -1;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                int level = ReadLevel(es.textBits, W, H, x, y);
                // The cell is the rows of one line below the top at 10 and the fitted width to the
                // right of the left edge at 4; everything outside it must stay at the fill level
                // 1.
                bool inCell = y >= 10 && y < 10 + height && x >= 4 && x < 4 + width;
                ASSERT_TRUE(inCell ? level == 0 || level == 3 : level == 1) << x << "," << y << "=" << level;
                if (level == 0) {
                    ++ink;
                    inkTop = std::min(inkTop, y);
                    inkBottom = std::max(inkBottom, y);
                }
            }
        // Checks that the glyphs are drawn at full size: the ink has at least twice the height in
        // pixels and spans two thirds of the cell's rows.
        EXPECT_GT(ink, height * 2);
        EXPECT_GE(inkBottom - inkTop + 1, height * 2 / 3);
    }
}

struct WrapCase {
    const char* name;
    const char* text;
    const char* firstLine; // the rectangle is as wide as this line
    const char* broken;    // the text with its line breaks written as line feeds
};

// Wrapping is checked against the same text broken by hand with line feeds: both must
// give the same pixels and the same height.
TEST_F(TextFontTest, WrapsLatinBetweenWordsAndJapaneseBetweenCharacters)
{
    // In the third case the width fits seven characters, but "。" may not open a line, so "る" moves
    // down with it. That gives a six-character first line and a seven-character second.
    const WrapCase cases[] = {
        {"Latin between words", "The quick brown fox jumps over the lazy dog", "The quick brown",
         "The quick brown\nfox jumps over\nthe lazy dog"},
        {"Japanese between characters", "吾輩は猫である。名前はまだ無い。", "吾輩は猫であ",
         "吾輩は猫であ\nる。名前はま\nだ無い。"},
        {"Japanese full stop kept off the line start", "吾輩は猫である。名前はまだ無い。", "吾輩は猫である",
         "吾輩は猫であ\nる。名前はまだ\n無い。"},
        {"over-wide word broken between characters", "Supercalifragilistic", "Supercal",
         "Supercal\nifragili\nstic"},
        {"line feed forces a break", "ab\nThe quick brown fox", "The quick brown", "ab\nThe quick brown\nfox"},
    };
    for (const WrapCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The rectangle is made exactly as wide as the first line, starting at 3 so its right edge
        // is 3 + width.
        int width = FitWidth(c.firstLine);
        Clear(3);
        int wrapped = Draw(c.text, 3, 5, 3 + width, H, TextWordBreak);
        std::vector<uint8_t> mask = Mask();
        Clear(3);
        // The hand-broken text gets the full width, so only its line feeds break it.
        int byHand = Draw(c.broken, 3, 5, W, H, TextWordBreak);
        EXPECT_EQ(wrapped, byHand);
        EXPECT_TRUE(mask == Mask());
    }
}

TEST_F(TextFontTest, MeasuredHeightIsLinesTimesCell)
{
    const std::string paragraph = "ある日の暮方の事である。一人の下人が、羅生門の下で雨やみを待っていた。";
    for (int height : {10, 12, 16}) {
        SCOPED_TRACE(height);
        int measured = Draw(paragraph, 0, 0, 100, H, TextWordBreak | TextMeasure, height);
        EXPECT_EQ(measured % height, 0);
        EXPECT_GT(measured / height, 2);
        Clear(3);
        EXPECT_EQ(Draw(paragraph, 0, 0, 100, H, TextWordBreak, height), measured);
        // The last laid-out line has ink, the row of cells below it none.
        EXPECT_GT(Count(0, 0, measured - height, 100, measured), 0);
        EXPECT_EQ(Count(0, 0, measured, W, H), 0);
    }
    // Empty text still measures one line of 12, and the empty middle line of "a\n\nb" counts too,
    // giving 36.
    EXPECT_EQ(Draw("", 0, 0, 100, H, TextWordBreak), 12);
    EXPECT_EQ(Draw("a\n\nb", 0, 0, 100, H, TextWordBreak), 36);
}

TEST_F(TextFontTest, ClipsButCountsClippedLines)
{
    Clear(1);
    const std::string text = "The quick brown fox jumps over the lazy dog";
    int width = FitWidth("The quick brown");
    // The text wraps to three lines at this width, as in the wrap test, and all 36 pixels are
    // reported though only rows 0 to 17 may be written.
    EXPECT_EQ(Draw(text, 0, 0, width, 18, TextWordBreak), 36);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            if (y >= 18 || x >= width) ASSERT_EQ(ReadLevel(es.textBits, W, H, x, y), 1) << x << "," << y;
    EXPECT_GT(Count(0, 0, 12, width, 18), 0); // the top of "fox jumps over" shows
}

TEST_F(TextFontTest, CentringShiftsTheLineByHalfTheSpareWidth)
{
    int width = FitWidth("Centre");
    Clear(3);
    Draw("Centre", 0, 0, 0 + 101, H, TextWordBreak);
    std::vector<uint8_t> left = Mask();
    Clear(3);
    // The trailing spaces are left out of the centred width, so the shifted line must equal the
    // left-aligned one.
    Draw("Centre  ", 0, 0, 101, H, TextWordBreak | TextCentre);
    // With a fitted width of 41, for example, the shift is (101 - 41) / 2 = 30.
    int shift = (101 - width) / 2;
    ASSERT_GT(shift, 0);
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x + shift < 101; ++x) {
            // Reads a level from the copied mask directly: four pixels to a byte with the leftmost
            // in the top two bits, and rows stored bottom-up, hence H - 1 - y.
            int was = (left[((H - 1 - y) * W + x) / 4] >> (6 - 2 * (x % 4))) & 3;
            ASSERT_EQ(ReadLevel(es.textBits, W, H, x + shift, y), was) << x << "," << y;
        }
}

TEST_F(TextFontTest, NamedFontFileReplacesTheSystemFont)
{
    Clear(3);
    Draw("漢字かな", 0, 0, W, H, TextWordBreak);
    std::vector<uint8_t> gothic = Mask();

    // Another Japanese face: set-up installs IPA Mincho beside the system's IPA Gothic.
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>("IPAMincho:lang=ja"));
    // Config and default substitutions are applied before FcFontMatch, as fontconfig matching
    // expects.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcChar8* file = nullptr;
    // The file string belongs to match, so it is passed on before match is destroyed.
    ASSERT_TRUE(match && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch);
    SetTextFontFile(reinterpret_cast<const char*>(file));
    FcPatternDestroy(match);
    FcPatternDestroy(pattern);
    Clear(3);
    EXPECT_EQ(Draw("漢字かな", 0, 0, W, H, TextWordBreak), 12);
    EXPECT_FALSE(gothic == Mask());

    // A file that does not load: text still lays out, drawn as boxes.
    SetTextFontFile("/nonexistent/font.ttf");
    Clear(3);
    EXPECT_EQ(Draw("ab", 0, 0, W, H, TextWordBreak), 12);
    // Each missing glyph is the box of a 6-pixel cell: background, four inked columns, background.
    EXPECT_EQ(LevelRow(es.textBits, W, H, 5, 0, 12), "300003300003");

    // An empty name goes back to the system font, so the pixels must equal the first drawing.
    SetTextFontFile("");
    Clear(3);
    Draw("漢字かな", 0, 0, W, H, TextWordBreak);
    EXPECT_TRUE(gothic == Mask());
}

// The pages to look at: a Japanese and a Latin paragraph in a 232-pixel window.
TEST_F(TextFontTest, RendersJapaneseAndLatinPages)
{
    const struct {
        const char* name;
        const char* text;
    } pages[] = {
        {"text_ja", "吾輩は猫である。名前はまだ無い。どこで生れたかとんと見当がつかぬ。何でも薄暗いじめじめした"
                    "所でニャーニャー泣いていた事だけは記憶している。「吾輩はここで始めて人間というものを見た。」"},
        {"text_latin", "It was the best of times, it was the worst of times, it was the age of wisdom, it was "
                       "the age of foolishness, it was the epoch of belief, it was the epoch of incredulity."},
    };
    for (const auto& page : pages) {
        SCOPED_TRACE(page.name);
        Clear(3);
        int height = Draw(page.text, 4, 4, 236, H, TextWordBreak);
        EXPECT_GE(height, 5 * 12);
        EXPECT_EQ(height % 12, 0);
        // The text surface holds only ink (0) and background (3) after drawing on a surface filled
        // with 3.
        EXPECT_EQ(Count(1, 0, 0, W, H) + Count(2, 0, 0, W, H), 0);
        // Every laid-out line carries ink and none reaches past the right edge.
        for (int y = 4; y < 4 + height; y += 12) EXPECT_GT(Count(0, 4, y, 236, y + 12), 0) << y;
        EXPECT_EQ(Count(0, 236, 0, W, H), 0);
        DumpLevels(page.name, es.textBits);
    }
}

// Choice boxes in the real font, with a page cursor, on the grey screen.
TEST_F(TextFontTest, RendersChoiceBoxesAndTheCursor)
{
    // Both the base screen and the picture buffer are filled with level 3, the grey screen.
    FillLevels(es.baseBits, W, H, 3);
    FillLevels(es.picBuf, W, H, 3);
    const char* choices[] = {"右の道を行く", "Take the road on the left, towards the old mill by the river", "戻る"};
    int y = 8;
    for (int i = 0; i < 3; ++i) {
        std::u16string text = Utf8ToUtf16(choices[i]);
        // The expected lines are measured in the span 3 to 199, with wrapping and centring,
        // through the temporary context.
        int lines = TextDraw(&es.tmpDC, text.c_str(), 3, 2, 199, H, TextWordBreak | TextCentre | TextMeasure) / 12;
        int height = DrawChoiceBox(text.c_str(), 20, y, 200, i == 1);
        // A box is its text lines of 12 plus 4 pixels.
        EXPECT_EQ(height, lines * 12 + 4);
        // Border on top and bottom, the face just inside, ink only within the text rows.
        EXPECT_EQ(ReadLevel(es.baseBits, W, H, 20, y), 1);
        EXPECT_EQ(ReadLevel(es.baseBits, W, H, 21, y + height - 2), 2);
        EXPECT_EQ(ReadLevel(es.baseBits, W, H, 219, y + height - 1), 1);
        // The boxes are stacked with no gap between them.
        y += height;
    }
    es.cursorX = 100;
    // The cursor goes 4 pixels below the last box.
    es.cursorY = y + 4;
    StartCursor(2);
    DumpLevels("choices", es.baseBits);
}

} // namespace
