// Skip: pages already read go by, page after page without waiting for the reader, up to
// the first unread page, a choice menu or the story's end (pages_read.h keeps which).
#pragma once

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
