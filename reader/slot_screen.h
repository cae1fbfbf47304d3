// The Save and Load screens of the save slots: eight slots in a grid, each with its page's
// thumbnail, when it was saved, the page's number and first words. A dialog of the
// reader's like the others: it takes the events the loop hands over and never waits.
#pragma once

#include "reader/ui_paint.h"

struct Dialog;

// Opens the Save (`saving`) or the Load screen; nothing when Save (Load) is not allowed now
// or there is no folder for slots. Arrows move the mark, Return, Space, the action button,
// a tap or a digit 1 to 8 choose; Delete empties the marked slot once confirmed; Escape
// (and a gamepad's B) closes.
void OpenSlotScreen(bool saving);
// Where slot `slot` (0-based) lies in the window while a slot screen is open.
Rect SlotCellRect(const Dialog& dialog, int slot);
