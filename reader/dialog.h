// Modal dialogs drawn inside the window: a template laid out in dialog units, a handler
// in the platform's style, and a nested loop over the front end's events.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/window.h"
#include "reader/ui_paint.h"

enum ControlKind {
    ControlButton,
    ControlDefaultButton,
    ControlText,  // left-aligned, word-wrapped static text
    ControlIcon,  // icon 106
    ControlGroup, // group box, title centred
    ControlList,  // single-selection list box with a vertical scroll bar
};

struct DialogControl {
    int kind;
    int id; // -1 for a control without an identifier
    std::u16string text;
    int x, y, cx, cy; // dialog units
};

// Messages of a dialog handler.
enum DialogMessage {
    DlgInit = 0x110,    // the dialog opens
    DlgCommand = 0x111, // wParam: control id in the low 16 bits, notification in the high 16
};
constexpr int ListDoubleClick = 2; // a list box's notification of a double tap
constexpr int CaptionOkPart = -2;  // the OK button in the caption
constexpr int CaptionClosePart = -3;

struct Dialog {
    const char16_t* caption = u"";
    int cx = 0, cy = 0;       // client size in dialog units
    bool okInCaption = false; // an OK button in the caption beside the close box
    std::vector<DialogControl> controls;
    int focus = -1; // control with the keyboard focus
    bool ended = false;
    int result = 0;
    bool closeRequested = false; // the window was closed while the dialog ran
    std::vector<std::u16string> listItems;
    int listSelection = -1;
    int listTop = 0; // first list item on view
    void* data = nullptr;
};

typedef bool (*DialogProc)(Dialog* dialog, int message, uintptr_t wParam, intptr_t lParam);

// Dialog units in pixels, from the 9-point font's cell of 6 x 12 pixels.
int DialogUnitsX(int units);
int DialogUnitsY(int units);

void SetDialogItemText(Dialog* dialog, int id, const char16_t* text);
const std::u16string* DialogItemText(const Dialog* dialog, int id);
void SetDialogFocus(Dialog* dialog, int id);
void EndDialog(Dialog* dialog, int result);

// Where the dialog, a control (by id) or a caption part lies in the window, centred on the screen.
Rect DialogWindowRect(const Dialog& dialog);
bool DialogPartRect(const Dialog& dialog, int id, Rect* rect);
// The list box's rows: item i of the view (0 = listTop) and how many rows show.
Rect DialogListItemRect(const Dialog& dialog, int row);
int DialogListRows(const Dialog& dialog);

// Opens the dialog over the owner window (DlgInit) and runs events until the handler ends
// it. Up and Down move the list selection, Space and the action button send command 1,
// Escape command 2; taps work the buttons, the list and the caption's OK and close parts.
// Closing the window, or the end of the events, cancels (command 2), so it never hangs.
int RunModalDialog(Window owner, Dialog* dialog, DialogProc proc);
