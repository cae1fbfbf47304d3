// The text window: story text laid out block by block into the text mask, painted through
// it onto the screen, and the page cursor placed after the last character.
#include "engine/text_window.h"

#include <algorithm>
#include <cstdint>

#include "engine/engine_reports.h"
#include "platform/text.h"
#include "render/composition.h"
#include "render/surfaces.h"

static void ClearPage()
{
    if (es.textBits) FillLevels(es.textBits, es.surfaceWidth, es.surfaceHeight, 3);
    es.textY = 0;
    ComposeScreen();
}

// The rightmost column of the window holding ink in the `rows` rows above `below`, or
// the window's left edge when there is none. Points outside the mask hold no ink, so only
// the part of the window inside the surface is scanned: a window far wider than the
// surface (a damaged %d or save file) costs no more than one the size of the surface.
static int LastInkColumn(int below, int rows)
{
    int left = es.textWindowX;
    if (!es.textBits) return left;
    int64_t right = static_cast<int64_t>(left) + es.textWindowWidth - 1;
    int xFirst = static_cast<int>(std::min<int64_t>(right, es.surfaceWidth - 1));
    int xLast = std::max(left, 0);
    int yFirst = std::max(below - rows, 0), yEnd = std::min(below, es.surfaceHeight);
    for (int x = xFirst; x >= xLast; --x)
        for (int y = yFirst; y < yEnd; ++y)
            if (ReadLevel(es.textBits, es.surfaceWidth, es.surfaceHeight, x, y) == 0) return x;
    return left;
}

static void PlaceCursorAfterBlock()
{
    int tx = es.textWindowX, tw = es.textWindowWidth, fh = es.fontHeight;
    int below = es.textWindowY + es.textY;
    int lastX = LastInkColumn(below, fh);
    int x, y;
    if (lastX >= tx + tw - 9 || lastX == tx) {
        x = tx;
        y = below + fh - 10;
    } else {
        x = lastX + 4;
        y = below - 10;
    }
    if (y >= es.surfaceHeight - 8) y = es.surfaceHeight - 9;
    PlaceCursor(x, y);
}

void CollectTextBlocks(std::u16string* sink) { engineReports.textSink = sink; }

void DrawTextBlock(const char16_t* text)
{
    if (!text) {
        ClearPage();
        return;
    }
    if (std::u16string* sink = engineReports.textSink) {
        if (!sink->empty()) sink->push_back(u'\n');
        sink->append(text);
    }
    int left = es.textWindowX, top = es.textWindowY + es.textY;
    int right = es.textWindowX + es.textWindowWidth - 1;
    int bottom = es.textWindowY + es.textWindowHeight - 1;
    for (const char16_t* c = text; *c; c++) es.shownCharacters += (*c & 0xFC00) != 0xDC00; // pairs count once
    int height = TextDraw(&es.textDC, text, left, top, right, bottom, TextWordBreak);
    ApplyTextMask(left, top, right, top + height);
    es.textY += height;
    PlaceCursorAfterBlock();
}

void SetFontHeight(int height)
{
    int h = height & 0xFF;
    es.fontRecord.height = h;
    es.textDC.fontHeight = h;
    es.tmpDC.fontHeight = h;
    es.fontHeight = static_cast<uint8_t>(h);
}

void PlaceCursor(int x, int y)
{
    es.cursorX = x;
    es.cursorY = y;
}
