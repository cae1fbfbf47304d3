// The loop body every front end shares: one event in, everything it means done, the new
// frame shown; control comes back at once. The desktop's loop (the SDL window, the
// headless driver) runs it until the quit request; a browser calls it per event.
#pragma once

struct InputEvent;

// The story's start as an event: StartStory, and what every event ends with.
void StartReader();
// StartReader, and the first frame shown; false when the window went away during the
// start (the quit request holds the code).
bool OpenReader();
// One event: to the open dialog, or to the reader's rules.
void ReaderEvent(const InputEvent& event);
// The front end has no more input: an open dialog is cancelled, else the window closes.
void ReaderInputEnded();
// The frame shown anew when something marked it (always while a dialog is open), a box
// that waits for the window (reader/message_dialog.h) opened first.
void ShowFrameIfChanged();
// The front end's loop: events until the quit request; returns its code.
int RunReader();
