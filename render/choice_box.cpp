// Choice boxes: a framed box with the choice's text centred in it, rendered in the
// scratch surface and copied onto the screen.
#include "render/choice_box.h"

#include "platform/text.h"
#include "render/surfaces.h"

// The greys that levels 0..3 of a box show on the colour path.
static const int boxGrey[4] = {0, 128, 192, 255};

static void SetTmp(int x, int y, int level) { WriteLevel(es.tmpBits, es.surfaceWidth, es.surfaceHeight, x, y, level); }

// The loops below stop at the scratch surface's edge: points beyond it are dropped by the
// writer anyway, and a box as wide as a damaged text window (millions of columns) must
// cost no more than one as wide as the surface.
static int InsideWidth(int width) { return width < es.surfaceWidth ? width : es.surfaceWidth; }
static int InsideRows(int rows) { return rows < es.surfaceHeight ? rows : es.surfaceHeight; }

// Inside the box every pixel but the text ink becomes the face; then the border.
static void PaintFaceAndBorder(int width, int rows)
{
    int w = es.surfaceWidth, h = es.surfaceHeight;
    for (int y = 0; y < InsideRows(rows); ++y)
        for (int x = 0; x < InsideWidth(width); ++x)
            if (ReadLevel(es.tmpBits, w, h, x, y) != 0) SetTmp(x, y, 2);
    for (int y = 0; y < InsideRows(rows); ++y) {
        SetTmp(0, y, 1);
        SetTmp(width - 1, y, 1);
    }
    for (int x = 0; x < InsideWidth(width); ++x) {
        SetTmp(x, 0, 1);
        SetTmp(x, rows - 1, 1);
    }
}

// The selected box's dotted frame, two pixels inside the border, dots at even positions.
static void PaintDots(int width, int rows)
{
    for (int y = 2; y <= rows - 3 && y < es.surfaceHeight; y += 2) {
        SetTmp(2, y, 0);
        SetTmp(width - 3, y, 0);
    }
    for (int x = 2; x <= width - 3 && x < es.surfaceWidth; x += 2) {
        SetTmp(x, 2, 0);
        SetTmp(x, rows - 3, 0);
    }
}

// Points of the box outside the scratch surface have no pixels of their own: skipped.
static void CopyToScreen(int x, int y, int width, int rows)
{
    int w = es.surfaceWidth, h = es.surfaceHeight;
    for (int i = 0; i < rows && i < h; ++i)
        for (int j = 0; j < width && j < w; ++j) {
            int level = ReadLevel(es.tmpBits, w, h, j, i);
            if (GreyPath())
                PutScreenLevel(es.baseBits, x + j, y + i, level);
            else
                PutScreenColour(es.baseBits, x + j, y + i, boxGrey[level], boxGrey[level], boxGrey[level]);
        }
}

int DrawChoiceBox(const char16_t* text, int x, int y, int width, int selected)
{
    int h = es.surfaceHeight;
    int n = TextDraw(&es.tmpDC, text, 3, 2, width - 1, h, TextMeasure | TextWordBreak | TextCentre);
    if (!es.tmpBits || !es.baseBits) return n + 4;
    FillLevels(es.tmpBits, es.surfaceWidth, h, 1);
    TextDraw(&es.tmpDC, text, 3, 2, width - 1, h, TextWordBreak | TextCentre);
    PaintFaceAndBorder(width, n + 4);
    if (selected) PaintDots(width, n + 4);
    CopyToScreen(x, y, width, n + 4);
    return n + 4;
}
