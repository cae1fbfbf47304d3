// One windowed player per user: the running one listens, a second one asks it to come forward.
#pragma once

// True when another windowed player of this user is running; it has been asked to raise its window.
bool SignalRunningInstance();
// Starts listening for later players; their requests arrive as InputRedraw plus a raise of the window.
void ListenForOtherInstances();
