// One windowed player per user: the running one listens, a second one asks it to come forward.
#pragma once

#include <string>

// True when another windowed player of this user is running; it has been asked to raise its window.
bool SignalRunningInstance();
// Starts listening for later players; their requests arrive as InputRedraw plus a raise of the window.
void ListenForOtherInstances();

// What the listener calls (on its own thread) when a later player asks; the SDL window
// sets this when it opens.
typedef void (*RaiseRequestHandler)();
void SetRaiseRequestHandler(RaiseRequestHandler handler);
// Stops listening and removes the socket (also done at exit).
void StopListeningForOtherInstances();
// The socket's path: in $XDG_RUNTIME_DIR, else in /tmp/tavolin-UID, named after the user.
std::string InstanceSocketPath();
