// Page starts: the history's record of where each page began.
#pragma once

#include "state/engine_state.h"

// Appends scriptPos, fontHeight and the text window as the start of a new page, and keeps
// the state the page begins with.
void RecordPageStart();
// A length from outside (a save file) must not lead past the table.
void KeepHistoryInTable();
// The newest page's kept start put back into the state (picBuf is not drawn).
void PutBackPageStart(const PageStart& start);
// The text window from, and into, a history entry's four numbers.
void SetTextWindow(const int window[4]);
void KeepTextWindow(int window[4]);
