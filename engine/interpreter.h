// The script interpreter: runs the story from scriptPos to its next stop.
#pragma once

#include "state/engine_state.h"

// Runs lines until a command stops the run; returns a StopCode.
int RunScript();
// Moves scriptPos to the line after the label line "%t" + label (three units).
void JumpToLabel(const char16_t* label);
// Puts the engine into the state of a fresh start of the script.
void ResetScript();
// The commands that shape a page's layout, alone: %d, %f and %s as play applies them,
// and nothing for any other line. For the story checker, which lays pages out unplayed.
void ApplyLayoutCommand(const char16_t* units);
