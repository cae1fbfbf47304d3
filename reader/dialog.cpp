// Dialogs in the window. Only one is open at a time; it paints itself over the frame and
// takes every event the loop hands over until it ends, apart from the main window's timer.
#include "reader/dialog.h"

#include <algorithm>
#include <chrono>

#include "state/engine_state.h"
#include "platform/events.h"
#include "platform/text.h"
#include "platform/window.h"
#include "reader/reader_state.h"
#include "reader/resources.h"

constexpr int DialogBorder = 2;
constexpr int CaptionHeight = 18;
constexpr int ListRowHeight = 14;
constexpr int ScrollBarWidth = 13;
// Two taps on the same list row less than this many milliseconds apart count as a double tap.
constexpr int DoubleTapMs = 500;

// A dialog unit is 1.5 pixels both ways, truncated. For example, 129 units become 193 pixels
// across and 105 units become 157 pixels down.
int DialogUnitsX(int units) { return units * 6 / 4; }
int DialogUnitsY(int units) { return units * 12 / 8; }

static DialogControl* FindControl(Dialog* dialog, int id)
{
    // Id -1 never matches here, so a control with id -1 cannot be found or changed by id.
    for (DialogControl& control : dialog->controls)
        if (control.id == id && id != -1) return &control;
    return nullptr;
}

static const DialogControl* FindControl(const Dialog& dialog, int kind, int id)
{
    // An id of -1 switches to finding the first control of `kind`; any other id ignores kind.
    for (const DialogControl& control : dialog.controls)
        if ((id != -1 && control.id == id) || (id == -1 && control.kind == kind)) return &control;
    return nullptr;
}

void SetDialogItemText(Dialog* dialog, int id, const char16_t* text)
{
    // A null text becomes empty, and an unknown id is ignored.
    if (DialogControl* control = FindControl(dialog, id)) control->text = text ? text : u"";
}

const std::u16string* DialogItemText(const Dialog* dialog, int id)
{
    const DialogControl* control = FindControl(*dialog, 0, id);
    return control ? &control->text : nullptr;
}

void SetDialogFocus(Dialog* dialog, int id) { dialog->focus = id; }

void EndDialog(Dialog* dialog, int result)
{
    // Only marks the dialog. DialogEvent checks the mark after the handler returns and closes the
    // dialog then, so a handler may end its own dialog from inside its call.
    dialog->ended = true;
    dialog->result = result;
}

// ---- Layout ---------------------------------------------------------------------

Rect DialogWindowRect(const Dialog& dialog)
{
    // The client size plus border and caption, centred on the screen and pinned to 0 when larger
    // than it. For example, the chooser's 129×105 units on a 240×320 screen give 197×179 pixels at
    // left 21, top 70.
    int w = DialogUnitsX(dialog.cx) + 2 * DialogBorder;
    int h = DialogUnitsY(dialog.cy) + 2 * DialogBorder + CaptionHeight;
    int left = std::max(0, (es.screenWidth - w) / 2);
    int top = std::max(0, (es.screenHeight - h) / 2);
    return {left, top, left + w, top + h};
}

Rect DialogClientRect(const Dialog& dialog)
{
    Rect window = DialogWindowRect(dialog);
    return {window.left + DialogBorder, window.top + DialogBorder + CaptionHeight, window.right - DialogBorder,
            window.bottom - DialogBorder};
}

static Rect ControlRect(const Dialog& dialog, const DialogControl& control)
{
    Rect window = DialogWindowRect(dialog);
    int x = window.left + DialogBorder, y = window.top + DialogBorder + CaptionHeight;
    // Each edge is converted from units separately, so controls that share an edge in units also
    // share it in pixels, with no rounding gaps.
    return {x + DialogUnitsX(control.x), y + DialogUnitsY(control.y), x + DialogUnitsX(control.x + control.cx),
            y + DialogUnitsY(control.y + control.cy)};
}

static Rect CaptionPartRect(const Dialog& dialog, int part)
{
    Rect window = DialogWindowRect(dialog);
    int top = window.top + DialogBorder + 2, bottom = top + CaptionHeight - 4;
    int closeRight = window.right - DialogBorder - 2;
    // The close part is 16 wide at the caption's right end, and any other part gets the 24-wide OK
    // slot just left of it. Both sit 2 pixels in from the caption's top and bottom.
    if (part == CaptionClosePart) return {closeRight - 16, top, closeRight, bottom};
    return {closeRight - 42, top, closeRight - 18, bottom};
}

bool DialogPartRect(const Dialog& dialog, int id, Rect* rect)
{
    // The caption OK part counts only when okInCaption is set.
    if (id == CaptionClosePart || (id == CaptionOkPart && dialog.okInCaption)) {
        *rect = CaptionPartRect(dialog, id);
        return true;
    }
    const DialogControl* control = FindControl(dialog, 0, id);
    // A negative id other than the two caption parts is refused, even if a control carries it.
    if (!control || id < 0) return false;
    *rect = ControlRect(dialog, *control);
    return true;
}

static Rect ListInner(const Dialog& dialog)
{
    const DialogControl* list = FindControl(dialog, ControlList, -1);
    // A dialog without a list gets an empty rect; otherwise the result is the list's inside, less
    // its 2-pixel border.
    if (!list) return {0, 0, 0, 0};
    Rect r = ControlRect(dialog, *list);
    return {r.left + 2, r.top + 2, r.right - 2, r.bottom - 2};
}

int DialogListRows(const Dialog& dialog)
{
    Rect inner = ListInner(dialog);
    // Never fewer than one row. The chooser's list is 143 pixels tall, 139 inside, which gives 9
    // rows of 14.
    return std::max(1, (inner.bottom - inner.top) / ListRowHeight);
}

static bool ListScrolls(const Dialog& dialog)
{
    return static_cast<int>(dialog.listItems.size()) > DialogListRows(dialog);
}

Rect DialogListItemRect(const Dialog& dialog, int row)
{
    Rect inner = ListInner(dialog);
    // Rows lose the scroll bar's width only when the list scrolls, and the last row is clipped to
    // the list's bottom.
    int right = inner.right - (ListScrolls(dialog) ? ScrollBarWidth : 0);
    int top = inner.top + row * ListRowHeight;
    return {inner.left, top, right, std::min(top + ListRowHeight, inner.bottom)};
}

static void KeepSelectionOnView(Dialog* dialog)
{
    int rows = DialogListRows(*dialog);
    int count = static_cast<int>(dialog->listItems.size());
    // Scrolls the least amount that brings the selection into view, then clamps listTop to
    // 0..count-rows. For example, with 20 items, 9 rows and selection 12 from top 0, the top
    // becomes 4, showing items 4 to 12. A selection of -1 ends with top 0.
    if (dialog->listSelection < dialog->listTop) dialog->listTop = dialog->listSelection;
    if (dialog->listSelection >= dialog->listTop + rows) dialog->listTop = dialog->listSelection - rows + 1;
    dialog->listTop = std::max(0, std::min(dialog->listTop, count - rows));
}

// ---- Painting -------------------------------------------------------------------

static void PaintButton(const Frame& frame, const Rect& r, const std::u16string& text, bool isDefault, bool down)
{
    FillRect(frame, r, FaceColour);
    Rect face = r;
    // A default button gets an ink outline with its edge one pixel inside it. A pressed button
    // draws the edge sunken and shifts the label one pixel right and down.
    if (isDefault) {
        FrameRect(frame, r, InkColour);
        face = {r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
    }
    DrawEdge(frame, face, !down);
    int shift = down ? 1 : 0;
    int top = r.top + (r.bottom - r.top - UiFontHeight) / 2 + shift;
    DrawUiText(frame, text.c_str(), {r.left + shift, top, r.right + shift, top + UiFontHeight}, TextCentre, InkColour);
}

static void PaintGroup(const Frame& frame, const Rect& r, const std::u16string& title)
{
    // The frame starts half a font height down, so its top line runs through the title. The title
    // is first drawn into a frame with no pixels only to learn its ink extent. That span, with a
    // small margin, is filled with the face colour to break the line behind the title, and no gap
    // is cut when inkLeft is negative.
    int line = r.top + UiFontHeight / 2;
    FrameRect(frame, {r.left, line, r.right - 1, r.bottom - 1}, ShadowColour);
    FrameRect(frame, {r.left + 1, line + 1, r.right, r.bottom}, HighlightColour);
    Rect titleRect = {r.left, r.top, r.right, r.top + UiFontHeight};
    int inkLeft, inkRight;
    DrawUiText({nullptr, 0, 0}, title.c_str(), titleRect, TextCentre, InkColour, &inkLeft, &inkRight);
    if (inkLeft >= 0) FillRect(frame, {inkLeft - 3, r.top, inkRight + 4, r.top + UiFontHeight}, FaceColour);
    DrawUiText(frame, title.c_str(), titleRect, TextCentre, InkColour);
}

static void PaintScrollBar(const Frame& frame, const Dialog& dialog)
{
    Rect inner = ListInner(dialog);
    int left = inner.right - ScrollBarWidth;
    FillChecked(frame, {left, inner.top, inner.right, inner.bottom});
    Rect up = {left, inner.top, inner.right, inner.top + ScrollBarWidth};
    Rect down = {left, inner.bottom - ScrollBarWidth, inner.right, inner.bottom};
    for (const Rect& r : {up, down}) {
        FillRect(frame, r, FaceColour);
        DrawEdge(frame, r, true);
    }
    int cx = left + ScrollBarWidth / 2;
    for (int i = 0; i < 3; i++) {
        FillRect(frame, {cx - i, up.top + 5 + i, cx + i + 1, up.top + 6 + i}, InkColour);
        FillRect(frame, {cx - i, down.bottom - 6 - i, cx + i + 1, down.bottom - 5 - i}, InkColour);
    }
    int count = static_cast<int>(dialog.listItems.size()), rows = DialogListRows(dialog);
    int track = down.top - up.bottom;
    // The thumb's share of the track matches the share of rows shown, with a minimum of 6, and its
    // top moves over count-rows positions. For example, with a track of 113 and 9 of 20 rows, the
    // thumb is 50 tall, and at the last top (11) it ends exactly at the track's bottom. This is
    // only called when count exceeds rows, so count is never zero.
    int thumbH = std::max(6, track * rows / count);
    int thumbTop = up.bottom + (track - thumbH) * dialog.listTop / std::max(1, count - rows);
    Rect thumb = {left, thumbTop, inner.right, thumbTop + thumbH};
    FillRect(frame, thumb, FaceColour);
    DrawEdge(frame, thumb, true);
}

static void PaintList(const Frame& frame, const Dialog& dialog, const Rect& r)
{
    FillRect(frame, r, HighlightColour);
    DrawEdge(frame, r, false);
    FrameRect(frame, {r.left + 1, r.top + 1, r.right - 1, r.bottom - 1}, InkColour);
    int count = static_cast<int>(dialog.listItems.size());
    // Only rows that exist from listTop onward are drawn, so a short list leaves the rest blank.
    for (int row = 0; row < DialogListRows(dialog) && dialog.listTop + row < count; row++) {
        int item = dialog.listTop + row;
        Rect ir = DialogListItemRect(dialog, row);
        bool selected = item == dialog.listSelection;
        if (selected) FillRect(frame, ir, SelectionColour);
        DrawUiText(frame, dialog.listItems[item].c_str(), {ir.left + 2, ir.top + 1, ir.right, ir.bottom}, 0,
                   selected ? HighlightColour : InkColour);
    }
    if (ListScrolls(dialog)) PaintScrollBar(frame, dialog);
}

static void PaintOneDialog(const Frame& frame, const Dialog& dialog, const ButtonPress& press)
{
    Rect window = DialogWindowRect(dialog);
    DrawRaisedPanel(frame, window);
    Rect caption = {window.left + DialogBorder, window.top + DialogBorder, window.right - DialogBorder,
                    window.top + DialogBorder + CaptionHeight};
    FillRect(frame, caption, SelectionColour);
    // A non-empty captionText takes precedence over the fixed caption. The title stops 44 short of
    // the caption's right so it does not run under the buttons.
    const char16_t* title = dialog.captionText.empty() ? dialog.caption : dialog.captionText.c_str();
    DrawUiText(frame, title, {caption.left + 4, caption.top + 3, caption.right - 44, caption.bottom}, 0, HighlightColour);
    if (dialog.okInCaption)
        PaintButton(frame, CaptionPartRect(dialog, CaptionOkPart), u"OK", false,
                    ButtonShownDown(press, CaptionOkPart));
    Rect close = CaptionPartRect(dialog, CaptionClosePart);
    PaintButton(frame, close, u"", false, ButtonShownDown(press, CaptionClosePart));
    int cx = (close.left + close.right) / 2, cy = (close.top + close.bottom) / 2;
    for (int i = -3; i < 3; i++) {
        PutPixel(frame, cx + i, cy + i, InkColour);
        PutPixel(frame, cx - i - 1, cy + i, InkColour);
    }
    // Controls paint in list order, and paintBody then draws over all of them.
    for (const DialogControl& control : dialog.controls) {
        Rect r = ControlRect(dialog, control);
        switch (control.kind) {
        case ControlButton:
        case ControlDefaultButton:
            PaintButton(frame, r, control.text, control.kind == ControlDefaultButton,
                        ButtonShownDown(press, control.id));
            break;
        case ControlText: DrawUiText(frame, control.text.c_str(), r, 0, InkColour); break;
        case ControlIcon: {
            std::vector<uint8_t> icon;
            LoadAppIcon(32, &icon);
            DrawImage(frame, icon.data(), 32, 32, 4, r.left, r.top);
            break;
        }
        case ControlGroup: PaintGroup(frame, r, control.text); break;
        case ControlList: PaintList(frame, dialog, r); break;
        }
    }
    if (dialog.paintBody) dialog.paintBody(frame, dialog);
}

// Paints with no button shown pressed, such as for a paintBehind hook that draws another dialog
// under the open one.
void PaintDialogBehind(const Frame& frame, const Dialog& dialog) { PaintOneDialog(frame, dialog, ButtonPress{}); }

void PaintDialog(uint8_t* rgb, int width, int height)
{
    if (!reader.dialog.open) return;
    const Dialog& dialog = reader.dialog.dialog;
    Frame frame{rgb, width, height};
    // The paintBehind hook draws first, so the open dialog lies over whatever it paints.
    if (dialog.paintBehind) dialog.paintBehind(frame, dialog);
    PaintOneDialog(frame, dialog, reader.dialog.press);
}

// ---- Events ---------------------------------------------------------------------

static void Command(int id, int notification = 0)
{
    // Relies on a dialog being open: proc is set only by OpenDialog, and CancelDialog checks
    // `open` before calling here.
    reader.dialog.proc(&reader.dialog.dialog, DialogCommand, id, notification);
}

static int PartAt(const Dialog& dialog, int x, int y)
{
    // Caption buttons are checked before controls. Only buttons count as parts, so a tap on a list
    // or on text gives 0 and goes on to the list handling.
    for (int part : {CaptionOkPart, CaptionClosePart}) {
        Rect r;
        if (DialogPartRect(dialog, part, &r) && RectContains(r, x, y)) return part;
    }
    for (const DialogControl& control : dialog.controls)
        if ((control.kind == ControlButton || control.kind == ControlDefaultButton) &&
            RectContains(ControlRect(dialog, control), x, y))
            return control.id;
    return 0;
}

static void ListPenDown(Dialog* dialog, int x, int y)
{
    Rect inner = ListInner(*dialog);
    if (!RectContains(inner, x, y)) return;
    int count = static_cast<int>(dialog->listItems.size()), rows = DialogListRows(*dialog);
    // On the scroll bar, the arrows step one row, and the track above or below the list's middle
    // steps a page of rows. The result is clamped to 0..count-rows.
    if (ListScrolls(*dialog) && x >= inner.right - ScrollBarWidth) {
        int step = y < inner.top + ScrollBarWidth ? -1 : y >= inner.bottom - ScrollBarWidth ? 1
                   : y < (inner.top + inner.bottom) / 2 ? -rows : rows;
        dialog->listTop = std::max(0, std::min(dialog->listTop + step, count - rows));
        return;
    }
    int item = dialog->listTop + (y - inner.top) / ListRowHeight;
    // A tap below the last item changes nothing.
    if (item >= count) return;
    auto now = std::chrono::steady_clock::now();
    OpenDialogRecord& open = reader.dialog;
    bool twice = open.tapItem == item && now - open.tapTime < std::chrono::milliseconds(DoubleTapMs);
    dialog->listSelection = item;
    // After a double tap, tapItem resets to -1, so a third tap starts a new pair instead of
    // counting as another double.
    open.tapItem = twice ? -1 : item;
    open.tapTime = now;
    const DialogControl* list = FindControl(*dialog, ControlList, -1);
    if (twice && list) Command(list->id, ListDoubleClick);
}

static void Pen(const InputEvent& event)
{
    Dialog* dialog = &reader.dialog.dialog;
    int part = PartAt(*dialog, event.x, event.y);
    int phase = event.kind == InputPenDown ? PenPhaseDown : event.kind == InputPenMove ? PenPhaseMove : PenPhaseUp;
    // The body takes the pen everywhere but the caption's buttons (and a stroke begun on one).
    if (dialog->takePen && part == 0 && reader.dialog.press.part == 0 && dialog->takePen(dialog, phase, event.x, event.y))
        return;
    // Button tracking sees every pen event the body did not take, and only a down that is not on a
    // button reaches the list. The caption's OK and close parts are sent as 1 and 2, the same ids
    // Return and Escape send.
    int pressed = TrackButtonPress(&reader.dialog.press, phase, part);
    if (phase == PenPhaseDown && part == 0) ListPenDown(dialog, event.x, event.y);
    if (pressed != 0) Command(pressed == CaptionOkPart ? 1 : pressed == CaptionClosePart ? 2 : pressed);
}

static void Key(int key)
{
    Dialog* dialog = &reader.dialog.dialog;
    // takeKey sees each key first and may swallow it.
    if (dialog->takeKey && dialog->takeKey(dialog, key)) return;
    int count = static_cast<int>(dialog->listItems.size());
    switch (key) {
    case KeyUp:
    case KeyDown:
        if (count == 0) return;
        // Up and Down stop at the ends without wrapping, and the list scrolls to follow.
        dialog->listSelection = std::max(0, std::min(count - 1, dialog->listSelection + (key == KeyDown ? 1 : -1)));
        KeepSelectionOnView(dialog);
        break;
    case KeySpace:
    case KeyReturn:
    case KeyAction: Command(1); break;
    case KeyEscape: Command(2); break;
    case KeyLeft:
    case KeyRight:
        // Left and Right become the list's step notifications, only while something is selected.
        if (const DialogControl* list = FindControl(*dialog, ControlList, -1); list && dialog->listSelection >= 0)
            Command(list->id, key == KeyLeft ? ListStepDown : ListStepUp);
        break;
    }
}

void OpenDialog(const Dialog& dialog, DialogProc proc, DialogEnded ended)
{
    OpenDialogRecord& open = reader.dialog;
    // The record is reset whole, so tap timing and press state start fresh before the proc's
    // DialogOpened call.
    open = OpenDialogRecord{};
    open.open = true;
    open.dialog = dialog;
    open.proc = proc;
    open.ended = ended;
    proc(&open.dialog, DialogOpened, 0, 0);
    // The proc may set the selection while handling DialogOpened, and it is then scrolled into
    // view.
    if (open.dialog.listSelection >= 0) KeepSelectionOnView(&open.dialog);
}

bool DialogOpen() { return reader.dialog.open; }
const Dialog* OpenDialogOnView() { return reader.dialog.open ? &reader.dialog.dialog : nullptr; }

// Timer events still reach the reader while a dialog is open. Auto-read's own check refuses to
// read on under a dialog.
bool DialogTakesEvent(int kind) { return reader.dialog.open && kind != InputTimer; }

// A handler that will not end on cancel still lets go; what follows the dialog runs once
// it is off the frame.
static void FinishDialog()
{
    OpenDialogRecord& open = reader.dialog;
    if (!open.dialog.ended) EndDialog(&open.dialog, 2);
    // The dialog and its handler are copied and the record closed before the handler runs, so the
    // handler can open another dialog into the same record.
    Dialog ended = open.dialog;
    DialogEnded next = open.ended;
    open.open = false;
    MarkFrameChanged();
    if (next) next(&ended);
}

void DialogEvent(const InputEvent& event)
{
    switch (event.kind) {
    case InputKeyDown: Key(event.key); break;
    case InputPenDown:
    case InputPenMove:
    case InputPenUp: Pen(event); break;
    case InputClose:
        // A close asks the proc to cancel, then finishes the dialog whether or not the proc ended
        // it. Other events finish the dialog only once the proc has called EndDialog.
        reader.dialog.dialog.closeRequested = true;
        Command(2);
        FinishDialog();
        return;
    }
    if (reader.dialog.dialog.ended) FinishDialog();
}

void CancelDialog()
{
    // Does nothing when no dialog is open. Otherwise the proc sees cancel (2), and the dialog
    // closes with result 2 if the proc did not end it.
    if (!reader.dialog.open) return;
    Command(2);
    FinishDialog();
}
