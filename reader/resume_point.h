// Resume points: the place a story was closed at, kept per story (by its fingerprint) in
// the user's state folder as a save file, so that opening the story again continues there.
#pragma once

#include <cstdint>
#include <string>

// Whether resume points are read and written at all, and whether the next start ignores
// the one it finds (the story then starts at its beginning; closing it still writes one).
void UseResumePoints(bool on, bool restart);
// $XDG_STATE_HOME/tavolin/resume/FINGERPRINT.sav of the open story; "" when no story is
// open or the user has no state folder.
std::string ResumePointPath();
// The same for a story that is not open, by its fingerprint.
std::string ResumePointPathFor(uint64_t fingerprint);
// After each event: the place kept in memory while a save is allowed, so that a close at a
// choice menu, in the picture view or in LookBack keeps the last place that could be saved.
void KeepResumePlace();
// Closing the story: its resume point written (atomically); false when nothing was written
// (resume points off, no story, no place yet), the reason on standard error if it failed.
bool WriteResumePoint();
// Closing the story: its resume point and its pages read, both written.
void KeepClosingStory();
// The story just opened continues at its resume point, the bar saying "Resumed"; false
// (nothing changed) when there is none, resume points are off, or the start is a restart.
bool ResumeStory();
