// One windowed player per user: the running one listens, a second one asks it to come forward.
#pragma once

#include <atomic>
#include <string>
#include <thread>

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

// InstanceListener: the running player's side, in one record.
struct InstanceListener {
    std::atomic<RaiseRequestHandler> raiseHandler{nullptr}; // read by the listener's thread; null: none
    int listenFd = -1;             // the listening socket; -1 while not listening
    std::thread listener;          // accepts later players' requests while listening
    std::string listeningPath;     // the socket's path, removed when listening stops
    bool atExitSet = false;        // the process removes the socket at exit (kept by the reset:
                                   // an exit handler cannot be taken back)
};
// The one instance.
extern InstanceListener instanceListener;
// Stops listening and forgets the handler: what a new process holds.
void ResetInstanceListener();
