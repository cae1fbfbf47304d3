// Skip: pages already read go by, page after page without waiting for the reader, up to
// the first unread page, a choice menu or the story's end. The pages read are remembered
// per story (by where each begins in the script) in the user's state folder.
#pragma once

#include <string>

struct StepRecord;

constexpr int SkipTimerId = 1002;
constexpr int SkipStepMs = 50; // one page (or one wait of a page) per tick

// Tab: on when off, off when on. The command bar says "Skip" while on.
void ToggleSkip();
// Ctrl or a right shoulder: on while down, off when let go.
void HoldSkip(bool down);
void StopSkip();
bool SkipOn();
// The skip timer expired: the next step, or skipping stopped where it must.
void SkipTick();

// Every step the reader sees: a page that began is read from now on.
void NotePageShown(const StepRecord& step);
bool PageRead(int start);

// $XDG_STATE_HOME/tavolin/read/FINGERPRINT.pages of the open story; "" when none.
std::string PagesReadPath();
// The open story's pages read, from its file when resume points are on (else none yet);
// a file that does not fit is passed over with a line on standard error.
void LoadPagesRead();
// Written whole when resume points are on; false when nothing was written.
bool WritePagesRead();
