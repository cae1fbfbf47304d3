// Auto-read: while it is on, a page that stopped at %w or %n reads on by itself after a
// pause that grows with the text just shown. Never at a choice menu, in LookBack, in the
// picture view or under a dialog; any key or tap turns it off.
#pragma once

#include "platform/window.h"

constexpr int AutoReadTimerId = 1001;

// The pause: pauseMs, plus msPerCharacter for each character just shown (the settings).
void SetAutoReadPace(int pauseMs, int msPerCharacter);
int AutoReadPauseMs(int characters);

// The A key (a gamepad's X): on when off, off when on. The command bar says "Auto" while on.
void ToggleAutoRead();
void StopAutoRead();
// Called after every message: starts the pause when the page has come to wait for the
// reader, stops it when something else is on view, and ends auto-read with the story.
void KeepAutoReadGoing();
// The pause has run out (its timer expired): true when the page is to read on now.
bool AutoReadPauseEnded();
