// Pixel drawing for the shell's bar, menus and dialogs.
#include "reader/ui_paint.h"

#include <algorithm>
#include <vector>

#include "platform/text.h"
#include "render/surfaces.h"

// Right and bottom are excluded: {0, 0, 10, 10} contains (9, 9) but not (10, 10).
bool RectContains(const Rect& rect, int x, int y)
{
    return x >= rect.left && x < rect.right && y >= rect.top && y < rect.bottom;
}

void PutPixel(const Frame& frame, int x, int y, Colour8 colour)
{
    // Every drawing call ends here, so this check is what clips them all to the frame.
    if (x < 0 || y < 0 || x >= frame.width || y >= frame.height) return;
    // Three bytes per pixel, rows top first: in a frame 100 wide, (2, 1) starts at byte 3 * (100 +
    // 2) = 306.
    uint8_t* p = frame.rgb + 3 * (static_cast<size_t>(y) * frame.width + x);
    p[0] = colour.r;
    p[1] = colour.g;
    p[2] = colour.b;
}

void FillRect(const Frame& frame, const Rect& rect, Colour8 colour)
{
    // An empty or inverted rectangle draws nothing.
    for (int y = rect.top; y < rect.bottom; y++)
        for (int x = rect.left; x < rect.right; x++) PutPixel(frame, x, y, colour);
}

void FrameRect(const Frame& frame, const Rect& rect, Colour8 colour)
{
    // Four one-pixel strips inside the rectangle: top, bottom, left, right.
    FillRect(frame, {rect.left, rect.top, rect.right, rect.top + 1}, colour);
    FillRect(frame, {rect.left, rect.bottom - 1, rect.right, rect.bottom}, colour);
    FillRect(frame, {rect.left, rect.top, rect.left + 1, rect.bottom}, colour);
    FillRect(frame, {rect.right - 1, rect.top, rect.right, rect.bottom}, colour);
}

void DrawEdge(const Frame& frame, const Rect& rect, bool raised)
{
    Colour8 light = raised ? HighlightColour : ShadowColour;
    Colour8 dark = raised ? ShadowColour : HighlightColour;
    FillRect(frame, {rect.left, rect.top, rect.right, rect.top + 1}, light);
    FillRect(frame, {rect.left, rect.top, rect.left + 1, rect.bottom}, light);
    // The dark strips are drawn last, so they take the bottom-left and top-right corner pixels.
    FillRect(frame, {rect.left, rect.bottom - 1, rect.right, rect.bottom}, dark);
    FillRect(frame, {rect.right - 1, rect.top, rect.right, rect.bottom}, dark);
}

void FillChecked(const Frame& frame, const Rect& rect)
{
    for (int y = rect.top; y < rect.bottom; y++)
        for (int x = rect.left; x < rect.right; x++)
            PutPixel(frame, x, y, ((x + y) & 1) ? HighlightColour : FaceColour);
}

void DrawUiText(const Frame& frame, const char16_t* text, const Rect& rect, int flags, Colour8 ink,
                int* inkLeft, int* inkRight)
{
    if (inkLeft) *inkLeft = -1;
    if (inkRight) *inkRight = -1;
    int w = rect.right - rect.left, h = rect.bottom - rect.top;
    if (w <= 0 || h <= 0) return;
    // The 2-bit accessors pack rows whole only for widths that are multiples of 4.
    int stride = (w + 3) & ~3;
    // Four 2-bit pixels per byte; filling with 0xFF starts every level at 3, so a level of 0
    // afterwards is ink.
    std::vector<uint8_t> scratch(static_cast<size_t>(stride) * h / 4, 0xFF);
    DrawingContext dc{scratch.data(), stride, h, UiFontHeight};
    TextDraw(&dc, text, 0, 0, w, h, flags | TextWordBreak);
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            if (ReadLevel(scratch.data(), stride, h, x, y) != 0) continue;
            PutPixel(frame, rect.left + x, rect.top + y, ink);
            // The ink's ends are in frame coordinates and count pixels that PutPixel clipped away.
            if (inkLeft && (*inkLeft < 0 || rect.left + x < *inkLeft)) *inkLeft = rect.left + x;
            if (inkRight && rect.left + x > *inkRight) *inkRight = rect.left + x;
        }
}

int UiTextWidth(const char16_t* text)
{
    constexpr int Widest = 1024, Rows = 2 * UiFontHeight;
    std::vector<uint8_t> scratch(static_cast<size_t>(Widest) * Rows / 4, 0xFF);
    DrawingContext dc{scratch.data(), Widest, Rows, UiFontHeight};
    auto height = [&](int width) { return TextDraw(&dc, text, 0, 0, width, Rows, TextMeasure | TextWordBreak); };
    int oneLine = height(Widest);
    // Every width tried at or above `high` keeps the height of the 1024-wide line; `low` only
    // rises past widths that wrap, so the loop ends on the narrowest one-line width.
    int low = 1, high = Widest; // the narrowest width that keeps the text on one line
    while (low < high) {
        int mid = (low + high) / 2;
        if (height(mid) <= oneLine) high = mid;
        else low = mid + 1;
    }
    // A word wider than its line is clipped rather than broken, so the ink is measured too.
    std::vector<uint8_t> rgb(static_cast<size_t>(Widest) * Rows * 3);
    int inkLeft, inkRight;
    DrawUiText({rgb.data(), Widest, Rows}, text, {0, 0, Widest, Rows}, 0, InkColour, &inkLeft, &inkRight);
    // With no ink, inkRight stays -1 and the search's width is returned.
    return std::max(low, inkRight + 1);
}

void DrawGreyedText(const Frame& frame, const char16_t* text, const Rect& rect, int flags)
{
    // The white copy goes first so the grey text drawn over it covers all but its lower-right
    // edge.
    DrawUiText(frame, text, {rect.left + 1, rect.top + 1, rect.right + 1, rect.bottom + 1}, flags, HighlightColour);
    DrawUiText(frame, text, rect, flags, ShadowColour);
}

void DrawImage(const Frame& frame, const uint8_t* pixels, int width, int height, int bytesPerPixel, int x, int y)
{
    for (int row = 0; row < height; row++)
        for (int col = 0; col < width; col++) {
            const uint8_t* p = pixels + bytesPerPixel * (static_cast<size_t>(row) * width + col);
            // Only 4-byte pixels carry alpha; any other size is read as its first three bytes,
            // always drawn.
            if (bytesPerPixel == 4 && p[3] == 0) continue;
            PutPixel(frame, x + col, y + row, {p[0], p[1], p[2]});
        }
}

void DrawRaisedPanel(const Frame& frame, const Rect& rect)
{
    FillRect(frame, rect, FaceColour);
    FrameRect(frame, rect, InkColour);
    // The raised edge sits one pixel inside the ink outline.
    DrawEdge(frame, {rect.left + 1, rect.top + 1, rect.right - 1, rect.bottom - 1}, true);
}

int TrackButtonPress(ButtonPress* press, int phase, int partUnderPen)
{
    // A press on no part (0) records nothing to hold down.
    if (phase == PenPhaseDown) {
        press->part = partUnderPen;
        press->over = partUnderPen != 0;
        return 0;
    }
    if (phase == PenPhaseMove) {
        // Moving only changes whether the held part is shown down; the pen cannot pick up another
        // part mid-press.
        press->over = press->part != 0 && partUnderPen == press->part;
        return 0;
    }
    // Any phase other than Down or Move ends the press: it is cleared, and the part counts as
    // pressed only if the pen came up over it.
    int pressed = press->part;
    *press = ButtonPress{};
    return pressed != 0 && partUnderPen == pressed ? pressed : 0;
}
