// One windowed player per user: the running one listens, a second one asks it to come forward.
#pragma once

#include <atomic>
#include <cstddef>
#include <mutex>
#include <string>
#include <thread>

// True when another windowed player of this user is running; it has been asked to raise its
// window and, given a story (an absolute path), to open that story instead of its own.
bool SignalRunningInstance(const std::string& story = "");
// Starts listening for later players; a raise arrives as InputRedraw, a story handed over as
// InputOpenStory, each with a raise of the window.
void ListenForOtherInstances();

// The request on the wire: "raise\n", or "open N\n" followed by the N bytes of the path.
std::string InstanceRequestBytes(const std::string& story);
// What has arrived so far: RequestComplete with *story set (empty for a raise), RequestWaiting
// while more is to come, or RequestMalformed with the reason. A story must be an absolute
// path of at most MaxHandedPathBytes bytes, without NUL; nothing may follow it.
enum RequestReading { RequestWaiting, RequestComplete, RequestMalformed };
constexpr size_t MaxHandedPathBytes = 4096;
int ReadInstanceRequest(const std::string& bytes, std::string* story, std::string* why);
// The story a later player handed over and nobody took yet (the newest wins); false when
// none waits. The front end takes it on its own thread, when the raise arrives.
bool TakeHandedStory(std::string* story);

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
    std::mutex handedLock;         // guards handedStory between the listener and the front end
    std::string handedStory;       // the newest story handed over, not yet taken; empty: none
};
// The one instance.
extern InstanceListener instanceListener;
// Stops listening and forgets the handler: what a new process holds.
void ResetInstanceListener();
