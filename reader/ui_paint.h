// Drawing of the shell's own pieces (command bar, menus, dialogs) into an RGB frame
// (3 bytes per pixel, rows top first). Everything is clipped to the frame.
#pragma once

#include <cstdint>

struct Colour8 {
    uint8_t r, g, b;
};

constexpr Colour8 FaceColour = {192, 192, 192};
constexpr Colour8 ShadowColour = {128, 128, 128};
constexpr Colour8 HighlightColour = {255, 255, 255};
constexpr Colour8 InkColour = {0, 0, 0};
constexpr Colour8 SelectionColour = {0, 0, 128};

// The shell's text height: the 9-point font of the dialogs and the bar.
constexpr int UiFontHeight = 12;

struct Frame {
    uint8_t* rgb;
    int width;
    int height;
};

struct Rect {
    int left, top, right, bottom; // right and bottom exclusive
};

bool RectContains(const Rect& rect, int x, int y);

void PutPixel(const Frame& frame, int x, int y, Colour8 colour);
void FillRect(const Frame& frame, const Rect& rect, Colour8 colour);
// One-pixel outline.
void FrameRect(const Frame& frame, const Rect& rect, Colour8 colour);
// Light top-left and dark bottom-right edge (raised), or the other way round (sunken).
void DrawEdge(const Frame& frame, const Rect& rect, bool raised);
// A raised panel (a menu, a dialog's window): the face, an ink outline, a raised edge inside.
void DrawRaisedPanel(const Frame& frame, const Rect& rect);
// A checked button's face: light grey and white pixels alternating.
void FillChecked(const Frame& frame, const Rect& rect);

// Text through the text service, word-wrapped (TextWordBreak) and optionally centred
// (TextCentre); only the ink is copied, in the given colour. The ink's left and right
// ends come back in *inkLeft / *inkRight (both -1 when nothing was inked) when asked.
void DrawUiText(const Frame& frame, const char16_t* text, const Rect& rect, int flags, Colour8 ink,
                int* inkLeft = nullptr, int* inkRight = nullptr);
// The width that DrawUiText needs to show `text` on one line, unclipped, measured with
// the text service and its font as they stand.
int UiTextWidth(const char16_t* text);
// Text of a greyed item: a white copy one pixel down and right, then grey.
void DrawGreyedText(const Frame& frame, const char16_t* text, const Rect& rect, int flags);

// An RGB image (rows top first), or an RGBA one whose alpha 0 leaves the frame alone.
void DrawImage(const Frame& frame, const uint8_t* pixels, int width, int height, int bytesPerPixel, int x, int y);

// A button under the pen: held down while the pen that went down on it stays over it,
// pressed when the pen comes up over it again.
struct ButtonPress {
    int part = 0; // the part the pen went down on; 0 for none
    bool over = false;
};
enum PenPhase { PenPhaseDown, PenPhaseMove, PenPhaseUp };
// Follows the pen over `partUnderPen`; on the way up returns the part pressed (else 0).
int TrackButtonPress(ButtonPress* press, int phase, int partUnderPen);
inline bool ButtonShownDown(const ButtonPress& press, int part) { return press.part == part && press.over; }
