#include "reader/message_dialog.h"

#include <algorithm>

#include "platform/codepage.h"
#include "platform/text.h"
#include "platform/window.h"
#include "reader/event_finish.h"
#include "state/engine_state.h"

constexpr int Margin = 6;           // dialog units around the text and below the button
constexpr int ButtonWidth = 50, ButtonHeight = 14;

// The text's height in dialog units, wrapped as the text control at `left` draws it (a
// unit more, for the rounding of the control's rectangle).
static int TextHeightUnits(const char16_t* text, int left, int widthUnits)
{
    DrawingContext measure{nullptr, 0, 0, UiFontHeight};
    int width = DialogUnitsX(left + widthUnits) - DialogUnitsX(left);
    int pixels = TextDraw(&measure, text, 0, 0, width, 1 << 20, TextWordBreak | TextMeasure);
    return (pixels * 8 + 11) / 12 + 1;
}

void LoadMessageDialog(Dialog* dialog, const char16_t* text, const char16_t* caption)
{
    *dialog = Dialog{};
    dialog->captionText = caption;
    // As wide as the handheld's boxes, and never wider than the screen.
    dialog->cx = std::max(ButtonWidth + 2 * Margin, std::min(140, (es.screenWidth - 12) * 4 / 6));
    int textWidth = dialog->cx - 2 * Margin;
    int textHeight = TextHeightUnits(text, Margin, textWidth);
    dialog->cy = Margin + textHeight + Margin + ButtonHeight + Margin;
    dialog->controls = {
        {ControlText, MessageTextControl, text, Margin, Margin, textWidth, textHeight},
        {ControlDefaultButton, 1, u"OK", (dialog->cx - ButtonWidth) / 2, Margin + textHeight + Margin, ButtonWidth,
         ButtonHeight},
    };
}

static void MessageDialogProc(Dialog* dialog, int kind, int control, int notification)
{
    if (kind == DialogOpened) {
        SetDialogFocus(dialog, 1);
        return;
    }
    if (notification == 0 && (control == 1 || control == 2)) EndDialog(dialog, 1);
}

// What ShowWaitingMessageBoxesThen runs once no box waits.
static void (*afterBoxes)() = nullptr;

// The next box follows at once; closing the window while a box is up closes it.
static void MessageDialogEnded(Dialog* dialog)
{
    if (dialog->closeRequested) {
        afterBoxes = nullptr;
        ReaderClose();
        return;
    }
    ShowWaitingMessageBoxes();
}

void ShowWaitingMessageBoxesThen(void (*then)())
{
    afterBoxes = then;
    ShowWaitingMessageBoxes();
}

void ShowWaitingMessageBoxes()
{
    if (DialogOpen()) return;
    ShownMessage box;
    if (!TakeWaitingMessageBox(&box)) {
        void (*then)() = afterBoxes;
        afterBoxes = nullptr;
        if (then) then();
        return;
    }
    Dialog dialog;
    LoadMessageDialog(&dialog, Utf8ToUtf16(box.text).c_str(), Utf8ToUtf16(box.caption).c_str());
    OpenDialog(dialog, MessageDialogProc, MessageDialogEnded);
}
