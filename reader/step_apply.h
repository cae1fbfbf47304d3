// A player step carried out in the reader: what the input and the screens that play steps
// of their own (skip, resume, the slots) all do with the step's record.
#pragma once

struct StepRecord;

// The frame marked, the blink timer, the page's words and its being read noted, the
// problems shown.
void ApplyStep(const StepRecord& step);
// Puts the LookBack button's look in line with lookBackMode.
void UpdateLookBackButton();
