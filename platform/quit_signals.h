// Ending the player from outside: SIGTERM (log-out, kill), SIGINT (Ctrl+C) and SIGHUP (the
// terminal closed). A message box or a dialog waits inside the window system's own loop,
// where no signal handler of SDL's is ever looked at, so the signals are taken on a thread
// of their own instead.
#pragma once

#include <mutex>

// Blocks the three signals in the calling thread, and so in every thread it starts later,
// and starts a thread that waits for them. Call it from the main thread before any other
// thread exists (before SDL starts). When a signal arrives, `onQuit` runs on that thread as
// soon as the main thread waits (for input or on a message box), never in the middle of
// a step; then the program ends with code 0.
void WatchQuitSignals(void (*onQuit)());

// The main thread brackets each wait with these; they do nothing when nobody watches.
void BeginIdleWait();
void EndIdleWait();

// QuitWatch: the watcher's state, in one record. It has no reset: the signals stay blocked
// and the watching thread stays for the rest of the process once started.
struct QuitWatch {
    std::mutex stepping;    // held by the main thread except while it waits: its holder may look at the state
    bool watching = false;  // WatchQuitSignals has started the thread
};
// The one instance.
extern QuitWatch quitWatch;
