// The text service: layout by the Unicode line-breaking rules, and drawing of the laid-out
// lines as level-0 ink on level 3 into a 2-bit surface.
#include "platform/text.h"

#include <climits>
#include <vector>

#include "platform/line_break.h"
#include "platform/text_font.h"
#include "platform/surface.h"
#include "platform/utf8.h"

struct TextLine {
    int start;   // first character
    int end;     // one past the last character, trailing spaces excluded
    int width;   // pixels from start to end
};

// How one text is measured and drawn: a real face, or the fixed boxes.
struct TextMetrics {
    int height;    // cell height
    bool fixed;    // boxes of height x height / 2
    int baseline;  // row of the baseline in the cell (real face only)
};

void SetTextFontFile(const std::string& path) { SetFontFilePath(path); }

void UseFixedMetricsText(bool on) { textService.fixedMetrics = on; }

static bool IsLineEnd(char32_t c)
{
    return c == 0x0A || c == 0x0B || c == 0x0C || c == 0x0D || c == 0x85 || c == 0x2028 || c == 0x2029;
}

// Spaces that may hang past the right edge at the end of a line.
static bool IsSpace(char32_t c) { return c == 0x20 || c == 0x3000; }

static bool IsControl(char32_t c) { return c < 0x20 || c == 0x7F; }

static std::vector<char32_t> DecodeUtf16(const char16_t* text)
{
    std::vector<char32_t> out;
    for (const char16_t* p = text; *p;) out.push_back(TakeUtf16CodePoint(&p));
    return out;
}

static int Advance(const TextMetrics& m, char32_t c)
{
    if (IsControl(c) || IsLineEnd(c)) return 0;
    if (m.fixed) return m.height / 2;
    return TextFontGlyph(m.height, c).advance;
}

// Ends a line at `end` (exclusive), leaving its trailing spaces out of its width.
static TextLine CloseLine(const std::vector<char32_t>& text, const TextMetrics& m, int start, int end)
{
    while (end > start && IsSpace(text[end - 1])) --end;
    int width = 0;
    for (int i = start; i < end; ++i) width += Advance(m, text[i]);
    return TextLine{start, end, width};
}

// Greedy layout: a line takes characters until the next one would pass `width`; it then
// ends at the last break opportunity, or between characters when a word alone is wider
// than the line. Every line holds at least one character, so layout always advances.
static std::vector<TextLine> LayOut(const std::vector<char32_t>& text, const TextMetrics& m, int width)
{
    int n = static_cast<int>(text.size());
    std::vector<char> breaks(n);
    if (n > 0) TextLineBreaks(text.data(), n, breaks.data());

    std::vector<TextLine> lines;
    int start = 0;
    for (;;) {
        int x = 0, lastBreak = -1, i = start, next = -1;
        for (; i < n; ++i) {
            char32_t c = text[i];
            if (IsLineEnd(c)) {
                lines.push_back(CloseLine(text, m, start, i));
                next = c == 0x0D && i + 1 < n && text[i + 1] == 0x0A ? i + 2 : i + 1;
                break;
            }
            int w = Advance(m, c);
            if (x + w > width && !IsSpace(c) && i > start) {
                next = lastBreak >= start ? lastBreak + 1 : i;
                lines.push_back(CloseLine(text, m, start, next));
                break;
            }
            x += w;
            if (breaks[i] == BreakAllow) lastBreak = i;
        }
        if (i == n) {
            lines.push_back(CloseLine(text, m, start, n));
            return lines;
        }
        start = next;
    }
}

struct Clip {
    int left, top, right, bottom; // right and bottom exclusive
};

static void FillBox(DrawingContext* dc, const Clip& clip, int x0, int y0, int x1, int y1, int level)
{
    if (x0 < clip.left) x0 = clip.left;
    if (y0 < clip.top) y0 = clip.top;
    if (x1 > clip.right) x1 = clip.right;
    if (y1 > clip.bottom) y1 = clip.bottom;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) WriteLevel(dc->bits, dc->width, dc->height, x, y, level);
}

static void DrawGlyph(DrawingContext* dc, const Clip& clip, const TextMetrics& m, char32_t c, int penX, int cellTop)
{
    if (IsControl(c) || IsLineEnd(c) || IsSpace(c)) return;
    if (m.fixed) {
        FillBox(dc, clip, penX + 1, cellTop + 1, penX + m.height / 2 - 1, cellTop + m.height - 1, 0);
        return;
    }
    const TextGlyph& g = TextFontGlyph(m.height, c);
    int x0 = penX + g.left, y0 = cellTop + m.baseline - g.top;
    for (int r = 0; r < g.rows; ++r) {
        int y = y0 + r;
        if (y < clip.top || y >= clip.bottom) continue;
        for (int col = 0; col < g.width; ++col) {
            int x = x0 + col;
            if (x >= clip.left && x < clip.right && g.ink[static_cast<size_t>(r) * g.width + col])
                WriteLevel(dc->bits, dc->width, dc->height, x, y, 0);
        }
    }
}

// One line: its background opaque (level 3), its glyphs as ink, nothing outside its cell.
static void DrawLine(DrawingContext* dc, const Clip& area, const TextMetrics& m, const std::vector<char32_t>& text,
                     const TextLine& line, int x, int cellTop)
{
    Clip clip = area;
    if (clip.top < cellTop) clip.top = cellTop;
    if (clip.bottom > cellTop + m.height) clip.bottom = cellTop + m.height;
    FillBox(dc, clip, x, cellTop, x + line.width, cellTop + m.height, 3);
    for (int i = line.start; i < line.end; ++i) {
        DrawGlyph(dc, clip, m, text[i], x, cellTop);
        x += Advance(m, text[i]);
    }
}

int TextDraw(DrawingContext* dc, const char16_t* text, int left, int top, int right, int bottom, int flags)
{
    TextMetrics m = {dc->fontHeight > 0 ? dc->fontHeight : SystemFontHeight, textService.fixedMetrics, 0};
    if (!m.fixed && !TextFontReady(m.height, &m.baseline)) m.fixed = true;
    std::vector<char32_t> chars = text ? DecodeUtf16(text) : std::vector<char32_t>();
    int width = right - left;
    std::vector<TextLine> lines = LayOut(chars, m, (flags & TextWordBreak) ? width : INT_MAX);
    int height = static_cast<int>(lines.size()) * m.height;
    if ((flags & TextMeasure) || !dc->bits) return height;

    Clip area = {left < 0 ? 0 : left, top < 0 ? 0 : top, right < dc->width ? right : dc->width,
                 bottom < dc->height ? bottom : dc->height};
    for (size_t k = 0; k < lines.size(); ++k) {
        int cellTop = top + static_cast<int>(k) * m.height;
        if (cellTop >= area.bottom) break;
        int x = (flags & TextCentre) ? left + (width - lines[k].width) / 2 : left;
        DrawLine(dc, area, m, chars, lines[k], x, cellTop);
    }
    return height;
}
