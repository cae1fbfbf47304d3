// Message boxes in the window, for a front end with no boxes of its own (a browser): each
// waiting box becomes a dialog with its caption, its text and an OK button, one after the
// other, taking events as any dialog does.
#pragma once

#include "reader/dialog.h"

constexpr int MessageTextControl = 1100;

// Opens the oldest waiting box when no dialog is open; nothing when none waits.
void ShowWaitingMessageBoxes();
// The waiting boxes, one after the other, and `then` once the last has closed (at once
// when none waits). A window closed meanwhile ends the reader without it.
void ShowWaitingMessageBoxesThen(void (*then)());
// The dialog of one box, laid out for the screen in the state.
void LoadMessageDialog(Dialog* dialog, const char16_t* text, const char16_t* caption);
