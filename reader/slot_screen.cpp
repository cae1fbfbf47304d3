// The slot screens, drawn in the style of the handheld's own dialogs.
#include "reader/slot_screen.h"

#include <algorithm>
#include <string>

#include "platform/codepage.h"
#include "platform/window.h"
#include "reader/command_bar.h"
#include "reader/dialog.h"
#include "reader/event_finish.h"
#include "reader/step_apply.h"
#include "reader/problem_report.h"
#include "reader/reader_state.h"
#include "reader/slot_files.h"
#include "player/player.h"
#include "state/engine_state.h"

constexpr int AskToEmpty = 3;    // the screen's result when Delete asked to empty a slot
constexpr int YesButton = 1, NoButton = 2;
constexpr int ConfirmTextControl = 1200;
constexpr int CellGap = 2;       // pixels between a cell's edge and its thumbnail or text

static void SlotScreenEnded(Dialog* dialog);

// Two columns of four slots, so that Left and Right, Up and Down move the same way on
// every screen.
static int SlotColumns() { return 2; }

Rect SlotCellRect(const Dialog& dialog, int slot)
{
    Rect client = DialogClientRect(dialog);
    int columns = SlotColumns(), rows = SlotCount / columns;
    int w = (client.right - client.left) / columns, h = (client.bottom - client.top) / rows;
    int left = client.left + (slot % columns) * w, top = client.top + (slot / columns) * h;
    return {left, top, left + w, top + h};
}

static int SlotAt(const Dialog& dialog, int x, int y)
{
    for (int slot = 0; slot < SlotCount; slot++)
        if (RectContains(SlotCellRect(dialog, slot), x, y)) return slot;
    return -1;
}

// ---- Painting -------------------------------------------------------------------

// The thumbnail's box: the screen's shape, as tall as the cell leaves above a line of words,
// and never wider than half the cell.
static Rect ThumbRect(const Rect& cell)
{
    int sw = std::max(1, es.screenWidth), sh = std::max(1, es.screenHeight);
    int h = std::max(1, cell.bottom - cell.top - 2 * CellGap - 2 - UiFontHeight);
    int w = h * sw / sh;
    if (w > (cell.right - cell.left) / 2) {
        w = (cell.right - cell.left) / 2;
        h = std::max(1, w * sh / sw);
    }
    int left = cell.left + CellGap + 1, top = cell.top + CellGap + 1;
    return {left, top, left + w, top + h};
}

// The thumbnail shrunk into the box, each pixel the mean of those it covers.
static void DrawThumb(const Frame& frame, const SlotLabel& label, const Rect& box)
{
    int bw = box.right - box.left, bh = box.bottom - box.top, tw = label.thumbWidth, th = label.thumbHeight;
    if (bw <= 0 || bh <= 0 || tw <= 0 || th <= 0) return;
    std::vector<uint8_t> rgb(static_cast<size_t>(bw) * bh * 3);
    for (int y = 0; y < bh; y++)
        for (int x = 0; x < bw; x++) {
            int x0 = x * tw / bw, x1 = std::max(x0 + 1, (x + 1) * tw / bw);
            int y0 = y * th / bh, y1 = std::max(y0 + 1, (y + 1) * th / bh);
            for (int c = 0; c < 3; c++) {
                int sum = 0;
                for (int sy = y0; sy < y1; sy++)
                    for (int sx = x0; sx < x1; sx++) sum += label.thumb[(static_cast<size_t>(sy) * tw + sx) * 3 + c];
                rgb[(static_cast<size_t>(y) * bw + x) * 3 + c] = static_cast<uint8_t>(sum / ((x1 - x0) * (y1 - y0)));
            }
        }
    DrawImage(frame, rgb.data(), bw, bh, 3, box.left, box.top);
}

// Beside the thumbnail the slot's number and page and when it was saved; below it the
// page's first words.
static void PaintSlot(const Frame& frame, const Rect& cell, int slot, const SlotLabel& label, bool marked)
{
    Colour8 ink = marked ? HighlightColour : InkColour;
    if (marked) FillRect(frame, cell, SelectionColour);
    Rect box = ThumbRect(cell);
    DrawEdge(frame, {box.left - 1, box.top - 1, box.right + 1, box.bottom + 1}, false);
    if (label.thumb.empty()) FillChecked(frame, box);
    else DrawThumb(frame, label, box);
    int left = box.right + 1 + 2 * CellGap, right = cell.right - CellGap, top = cell.top + CellGap;
    std::vector<std::u16string> lines = {Utf8ToUtf16(std::to_string(slot + 1))};
    if (!label.used) lines.push_back(u"No Data");
    else {
        if (label.page > 0) lines[0] += u"  Page " + Utf8ToUtf16(std::to_string(label.page));
        std::u16string when = Utf8ToUtf16(label.when);
        if (UiTextWidth(when.c_str()) <= right - left || when.size() < 11) lines.push_back(when);
        else lines.insert(lines.end(), {when.substr(0, 10), when.substr(11)});
    }
    for (const std::u16string& line : lines) {
        if (top + UiFontHeight > box.bottom + 1) break;
        DrawUiText(frame, line.c_str(), {left, top, right, top + UiFontHeight}, 0, ink);
        top += UiFontHeight;
    }
    int wordsTop = box.bottom + 1;
    DrawUiText(frame, label.words.c_str(), {cell.left + CellGap, wordsTop, right, wordsTop + UiFontHeight}, 0, ink);
}

static void PaintSlots(const Frame& frame, const Dialog& dialog)
{
    for (int slot = 0; slot < SlotCount; slot++)
        PaintSlot(frame, SlotCellRect(dialog, slot), slot, reader.slots.labels[slot], slot == reader.slots.selection);
}

// ---- Choosing -------------------------------------------------------------------

static void ChooseSlot(Dialog* dialog, int slot)
{
    SlotScreenRecord& slots = reader.slots;
    slots.selection = slot;
    StepRecord step;
    if (slots.saving) {
        bool saved = SaveInSlot(slot + 1, &step);
        ShowProblems(step.problems);
        if (saved) SetCommandBarNote(u"Saved");
    } else {
        if (!slots.labels[slot].used) return; // an empty slot has nothing to load
        bool loaded = LoadFromSlot(slot + 1, &step);
        ApplyStep(step);
        if (loaded) UpdateLookBackButton();
    }
    EndDialog(dialog, 1);
}

static void MoveMark(int by, bool sameRow)
{
    int from = reader.slots.selection, to = from + by, columns = SlotColumns();
    if (to < 0 || to >= SlotCount || (sameRow && to / columns != from / columns)) return;
    reader.slots.selection = to;
}

static bool SlotKey(Dialog* dialog, int key)
{
    int columns = SlotColumns();
    if (key >= KeySlot1 && key < KeySlot1 + SlotCount) {
        ChooseSlot(dialog, key - KeySlot1);
        return true;
    }
    switch (key) {
    case KeyLeft: MoveMark(-1, true); return true;
    case KeyRight: MoveMark(1, true); return true;
    case KeyUp: MoveMark(-columns, false); return true;
    case KeyDown: MoveMark(columns, false); return true;
    case KeyDelete:
        if (reader.slots.labels[reader.slots.selection].used) EndDialog(dialog, AskToEmpty);
        return true;
    case KeyLookBack: EndDialog(dialog, 2); return true; // a gamepad's B closes, as Escape
    default: return false; // Return, Space and the action button choose; Escape closes
    }
}

// A tap chooses the slot it went down and came up on.
static bool SlotPen(Dialog* dialog, int phase, int x, int y)
{
    int slot = SlotAt(*dialog, x, y);
    SlotScreenRecord& slots = reader.slots;
    if (phase == PenPhaseDown) {
        slots.penSlot = slot;
        if (slot >= 0) slots.selection = slot;
    } else if (phase == PenPhaseUp) {
        int began = slots.penSlot;
        slots.penSlot = -1;
        if (began >= 0 && began == slot) ChooseSlot(dialog, slot);
    }
    return true;
}

static void SlotScreenProc(Dialog* dialog, int kind, int control, int notification)
{
    if (kind == DialogOpened || notification != 0) return;
    if (control == 1) ChooseSlot(dialog, reader.slots.selection);
    else if (control == 2) EndDialog(dialog, 2);
}

static void ShowSlotScreen()
{
    Dialog dialog;
    dialog.caption = reader.slots.saving ? u"Save" : u"Load";
    dialog.cx = std::max(0, (es.screenWidth - 6) * 4 / 6);
    dialog.cy = std::max(0, (es.screenHeight - 24) * 8 / 12);
    dialog.paintBody = PaintSlots;
    dialog.takeKey = SlotKey;
    dialog.takePen = SlotPen;
    for (int slot = 0; slot < SlotCount; slot++) reader.slots.labels[slot] = ReadSlotLabel(slot + 1);
    reader.slots.penSlot = -1;
    OpenDialog(dialog, SlotScreenProc, SlotScreenEnded);
}

// ---- Emptying a slot ------------------------------------------------------------

static void ConfirmProc(Dialog* dialog, int kind, int control, int notification)
{
    if (kind == DialogOpened) {
        SetDialogFocus(dialog, YesButton);
        return;
    }
    if (notification == 0 && (control == YesButton || control == NoButton)) EndDialog(dialog, control);
}

// The slot screen comes back once the question is answered; the event that opened the
// question finishes when that screen closes.
static void ConfirmEnded(Dialog* dialog)
{
    if (dialog->closeRequested) {
        ReaderClose();
        return;
    }
    if (dialog->result == YesButton) EmptySlot(reader.slots.selection + 1);
    ShowSlotScreen();
    reader.dialog.eventFinishes = true;
}

// The slot screen stays on view behind its question.
static void PaintScreenBehind(const Frame& frame, const Dialog&) { PaintDialogBehind(frame, reader.slots.screen); }

static void AskToEmptySlot()
{
    Dialog dialog;
    dialog.paintBehind = PaintScreenBehind;
    dialog.caption = u"Delete";
    dialog.cx = 120;
    dialog.cy = 46;
    std::u16string question = u"Delete slot " + Utf8ToUtf16(std::to_string(reader.slots.selection + 1)) + u"?";
    dialog.controls = {
        {ControlText, ConfirmTextControl, question, 6, 6, 108, 10},
        {ControlDefaultButton, YesButton, u"Yes", 6, 26, 50, 14},
        {ControlButton, NoButton, u"No", 64, 26, 50, 14},
    };
    OpenDialog(dialog, ConfirmProc, ConfirmEnded);
    reader.dialog.eventFinishes = true;
}

static void SlotScreenEnded(Dialog* dialog)
{
    if (dialog->closeRequested) ReaderClose();
    else if (dialog->result == AskToEmpty) {
        reader.slots.screen = *dialog;
        AskToEmptySlot();
    }
}

void OpenSlotScreen(bool saving)
{
    if (!SaveLoadAllowed() || SlotFolder().empty()) return;
    reader.slots.saving = saving;
    ShowSlotScreen();
}
