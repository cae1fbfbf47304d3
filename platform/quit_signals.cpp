// The thread that waits for the quit signals, and the lock that keeps it out of a step.
#include "platform/quit_signals.h"

#include <pthread.h>
#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <cstdio>
#include <thread>

QuitWatch quitWatch;

static sigset_t QuitSignals()
{
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGHUP);
    return set;
}

static void WaitForQuit(void (*onQuit)())
{
    sigset_t set = QuitSignals();
    int signal = 0;
    while (sigwait(&set, &signal) != 0) {
    }
    quitWatch.stepping.lock(); // the main thread is waiting now, and stays there
    if (onQuit) onQuit();
    std::fflush(nullptr);
    _exit(0); // no destructors: the main thread is still inside its wait
}

// SDL shows a message box from a forked process of its own; when the player ends while
// the box is up, the box must end too, or it would stay on the screen (and hold the
// single-instance socket) with no player behind it.
static void EndWithParent()
{
    sigset_t set = QuitSignals();
    pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
    prctl(PR_SET_PDEATHSIG, SIGKILL);
}

void WatchQuitSignals(void (*onQuit)())
{
    if (quitWatch.watching) return;
    sigset_t set = QuitSignals();
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
    pthread_atfork(nullptr, nullptr, EndWithParent);
    quitWatch.stepping.lock();
    quitWatch.watching = true;
    std::thread(WaitForQuit, onQuit).detach();
}

void BeginIdleWait()
{
    if (quitWatch.watching) quitWatch.stepping.unlock();
}

void EndIdleWait()
{
    if (quitWatch.watching) quitWatch.stepping.lock();
}
