// Which pages of the open story the reader has read, by where each begins in the script,
// remembered per story in the user's state folder.
#pragma once

#include <string>

struct StepRecord;

// Every step the reader sees: a page that began is read from now on.
void NotePageShown(const StepRecord& step);
bool PageRead(int start);
// Where the newest page of the history begins; -1 when there is none.
int NewestPageStart();

// $XDG_STATE_HOME/tavolin/read/FINGERPRINT.pages of the open story; "" when none.
std::string PagesReadPath();
// The open story's pages read, from its file when resume points are on (else none yet);
// a file that does not fit is passed over with a line on standard error.
void LoadPagesRead();
// Written whole when resume points are on; false when nothing was written.
bool WritePagesRead();
