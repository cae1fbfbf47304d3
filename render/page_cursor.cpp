// The page cursor: an 8 x 8 glyph after the last text that blinks while the script waits.
#include "render/page_cursor.h"

#include "render/dim.h"
#include "render/surfaces.h"

// Glyph rows by type and frame, '#' ink; type 0 is blank.
static constexpr const char* glyphRows[4][2][8] = {
    {{"........", "........", "........", "........", "........", "........", "........", "........"},
     {"........", "........", "........", "........", "........", "........", "........", "........"}},
    {{"........", "........", "#######.", ".#####..", ".#####..", "..###...", "..###...", "...#...."},
     {"#######.", ".#####..", ".#####..", "..###...", "..###...", "...#....", "........", "........"}},
    {{"..#####.", ".##...#.", ".#....#.", ".#....#.", ".#....#.", ".#....#.", ".#....#.", ".######."},
     {"....###.", "...##.#.", "..#.#.#.", ".####.#.", ".#....#.", ".#....#.", ".#....#.", ".######."}},
    {{"........", "........", "#######.", ".#...#..", ".#...#..", "..#.#...", "..#.#...", "...#...."},
     {"#######.", ".#...#..", ".#...#..", "..#.#...", "..#.#...", "...#....", "........", "........"}},
};

// One byte per pixel, 1 = ink, in the order type, frame, row, column.
struct CursorGlyphs {
    uint8_t ink[4][2][8][8];
};

// Turns the '#' rows into 0/1 bytes at compile time, so CursorGlyphPixel is a single table read.
static constexpr CursorGlyphs MakeGlyphs()
{
    CursorGlyphs g = {};
    for (int t = 0; t < 4; ++t)
        for (int f = 0; f < 2; ++f)
            for (int i = 0; i < 8; ++i)
                for (int j = 0; j < 8; ++j) g.ink[t][f][i][j] = glyphRows[t][f][i][j] == '#' ? 1 : 0;
    return g;
}

static constexpr CursorGlyphs glyphs = MakeGlyphs();

int CursorGlyphPixel(int type, int frame, int row, int column)
{
    // Types outside 0..3 draw blank. Frame, row and column are masked, so row 9 reads row 1 and
    // frame 2 reads frame 0.
    if (type < 0 || type > 3) type = 0;
    return glyphs.ink[type][frame & 1][row & 7][column & 7];
}

// What a non-ink pixel of the cell shows on the grey path: never the text mask.
static int BackgroundLevel(int x, int y)
{
    if (es.lookBackMode) return es.greyLookBackBackground;
    // Without picBuf the background is level 3. Display modes 0 and 2 dim it, as the composed
    // picture is dimmed.
    int level = es.picBuf ? ReadLevel(es.picBuf, es.surfaceWidth, es.surfaceHeight, x, y) : 3;
    return es.displayMode == 0 || es.displayMode == 2 ? DimLevel(level) : level;
}

static void BackgroundColour(int x, int y, int* r, int* g, int* b)
{
    if (es.lookBackMode) {
        *r = es.lookBackBackground.r, *g = es.lookBackBackground.g, *b = es.lookBackBackground.b;
        return;
    }
    *r = *g = *b = 255;
    if (es.picBuf) ReadColour(es.picBuf, es.surfaceWidth, es.surfaceHeight, x, y, r, g, b);
    if (es.displayMode == 0 || es.displayMode == 2) DimColour(r, g, b);
}

// Repaints one pixel as ink or as the background the composition shows there, so the blank glyph
// erases the cursor. The text mask is not consulted.
static void PutCursorPixel(int x, int y, bool ink)
{
    if (GreyPath()) {
        int level = ink ? (es.lookBackMode ? es.greyLookBackText : es.greyText) : BackgroundLevel(x, y);
        PutScreenLevel(es.baseBits, x, y, level);
        return;
    }
    int r, g, b;
    if (ink) {
        const Rgb& c = es.lookBackMode ? es.lookBackTextColour : es.textColour;
        r = c.r, g = c.g, b = c.b;
    } else {
        BackgroundColour(x, y, &r, &g, &b);
    }
    PutScreenColour(es.baseBits, x, y, r, g, b);
}

// Gives the cell in window rows. On the rotated display the axes swap and the cell's eight columns
// end at rotationPivot - cursorY: e.g. pivot 100 and cursorY 10 give left 83 and right 91.
// topOffset adds the bar's rows.
void CursorScreenCell(int* left, int* top, int* right, int* bottom)
{
    *left = es.rotated ? es.rotationPivot - es.cursorY - 7 : es.cursorX;
    *top = es.topOffset + (es.rotated ? es.cursorX : es.cursorY);
    *right = *left + 8;
    *bottom = *top + 8;
}

void DrawCursor(int type, int frame)
{
    if (es.baseBits) {
        for (int i = 0; i < 8; ++i)
            for (int j = 0; j < 8; ++j)
                PutCursorPixel(es.cursorX + j, es.cursorY + i, CursorGlyphPixel(type, frame, i, j) != 0);
    }
    // The change is flagged even when baseBmp is absent and nothing was drawn.
    es.screenChanged = 1;
}

void BlinkCursor()
{
    // The phase alternates between 0 and 1, choosing the glyph's frame.
    es.cursorPhase = es.cursorPhase == 0 ? 1 : 0;
    DrawCursor(es.cursorType, es.cursorPhase);
}

void StartCursor(int type)
{
    // CursorKeepType restarts the cursor with the stored type instead of replacing it.
    if (type != CursorKeepType)
        es.cursorType = type;
    else
        type = es.cursorType;
    es.cursorPhase = 0;
    // Each start shows frame 0 first, matching the phase reset above.
    DrawCursor(type, 0);
    es.cursorBlinking = 1;
    es.cursorBlinkRestarted = 1;
}

void StopCursor()
{
    es.cursorBlinking = 0;
    es.cursorBlinkRestarted = 1;
    // Type 0 is the blank glyph, so this paints the cell back to its background.
    DrawCursor(0, 0);
}
