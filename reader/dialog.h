// Dialogs drawn inside the window: a template laid out in dialog units and a handler. A
// dialog is a state of the reader's interface: while one is open it takes the events the
// front end's loop hands over, one at a time, and nothing waits for it to close.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "reader/ui_paint.h"

struct InputEvent;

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

// What a dialog handler is told.
enum DialogEventKind {
    DialogOpened,  // the dialog opens
    DialogCommand, // a control (or the caption's OK 1, its close box and Escape 2) was worked
};
constexpr int ListDoubleClick = 2; // a list box's notification of a double tap
constexpr int ListStepDown = 3;    // ... of Left on its marked item
constexpr int ListStepUp = 4;      // ... of Right
constexpr int CaptionOkPart = -2;  // the OK button in the caption
constexpr int CaptionClosePart = -3;

struct Dialog {
    const char16_t* caption = u"";
    std::u16string captionText; // a caption made at run time (a message box's), shown instead when set
    int cx = 0, cy = 0;       // client size in dialog units
    bool okInCaption = false; // an OK button in the caption beside the close box
    std::vector<DialogControl> controls;
    int focus = -1; // control with the keyboard focus
    bool ended = false;
    int result = 0;
    bool closeRequested = false; // the window was closed while the dialog was open
    std::vector<std::u16string> listItems;
    int listSelection = -1;
    int listTop = 0; // first list item on view
    int chosen = -1; // the list item the handler chose, or -1
    void* data = nullptr;
    // A dialog that draws and drives a body of its own (the slot screens): its painter, and
    // its key and pen handlers, each true when it took the event. Null for the others.
    void (*paintBody)(const Frame& frame, const Dialog& dialog) = nullptr;
    bool (*takeKey)(Dialog* dialog, int key) = nullptr;
    bool (*takePen)(Dialog* dialog, int phase, int x, int y) = nullptr;
    // What shows behind the dialog (the screen that asked a question), or null.
    void (*paintBehind)(const Frame& frame, const Dialog& dialog) = nullptr;
};

// `control` and `notification` (ListDoubleClick, or 0) with DialogCommand.
typedef void (*DialogProc)(Dialog* dialog, int kind, int control, int notification);

// Dialog units in pixels, from the 9-point font's cell of 6 x 12 pixels.
int DialogUnitsX(int units);
int DialogUnitsY(int units);

void SetDialogItemText(Dialog* dialog, int id, const char16_t* text);
const std::u16string* DialogItemText(const Dialog* dialog, int id);
void SetDialogFocus(Dialog* dialog, int id);
void EndDialog(Dialog* dialog, int result);

// Where the dialog, a control (by id) or a caption part lies in the window, centred on the screen.
Rect DialogWindowRect(const Dialog& dialog);
// The part of it below the caption, where the controls lie.
Rect DialogClientRect(const Dialog& dialog);
bool DialogPartRect(const Dialog& dialog, int id, Rect* rect);
// The list box's rows: item i of the view (0 = listTop) and how many rows show.
Rect DialogListItemRect(const Dialog& dialog, int row);
int DialogListRows(const Dialog& dialog);

// What ends when a dialog has ended (its result set and its frame gone).
typedef void (*DialogEnded)(Dialog* dialog);
// Opens the dialog over the window (DialogOpened). Up and Down move the list selection,
// Space and the action button send command 1, Escape command 2, Left and Right the list's
// ListStepDown and ListStepUp; taps work the buttons,
// the list and the caption's OK and close parts. Closing the window, or the end of the
// front end's input, cancels (command 2), so it never hangs. One dialog at a time.
void OpenDialog(const Dialog& dialog, DialogProc proc, DialogEnded ended);
bool DialogOpen();
// The open dialog, or null.
const Dialog* OpenDialogOnView();
// Whether the open dialog takes this event (a timer's is the window's), and taking it.
bool DialogTakesEvent(int kind);
void DialogEvent(const InputEvent& event);
// The front end's input has ended: the open dialog is cancelled.
void CancelDialog();
// Draws the open dialog over the frame.
void PaintDialog(uint8_t* rgb, int width, int height);
// Draws a dialog that is not open, as it looks with no button held (behind another one).
void PaintDialogBehind(const Frame& frame, const Dialog& dialog);
