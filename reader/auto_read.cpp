// Auto-read's on and off, and the pause that paces it.
#include "reader/auto_read.h"

#include "state/engine_state.h"
#include "reader/command_bar.h"
#include "reader/window_frame.h"

static const char16_t AutoNote[] = u"Auto";
static int pauseMs = 1500;
static int msPerCharacter = 40;

void SetAutoReadPace(int pause, int perCharacter)
{
    pauseMs = pause;
    msPerCharacter = perCharacter;
}

int AutoReadPauseMs(int characters)
{
    long long ms = pauseMs + static_cast<long long>(msPerCharacter) * characters;
    return ms > 600000 ? 600000 : static_cast<int>(ms);
}

// A page stopped at %w or %n, with nothing else on view.
static bool PageWaits()
{
    return es.baseBmp && (es.lastStopCode == StopWait || es.lastStopCode == StopPageEnd) && !es.choiceMenuActive &&
           !es.lookBackMode && !es.pictureView && !DialogOnView();
}

void StopAutoRead(Window window)
{
    if (!es.autoRead) return;
    es.autoRead = 0;
    StopWindowTimer(window, AutoReadTimerId);
    if (CommandBarNote() == AutoNote) SetCommandBarNote(nullptr);
}

void ToggleAutoRead(Window window)
{
    if (es.autoRead) {
        StopAutoRead(window);
        return;
    }
    es.autoRead = 1;
    SetCommandBarNote(AutoNote);
    KeepAutoReadGoing(window);
}

void KeepAutoReadGoing(Window window)
{
    if (!es.autoRead) return;
    // Past the script's end no step can bring more text.
    if (es.scriptPos >= es.scriptLength) {
        StopAutoRead(window);
        return;
    }
    bool armed = WindowTimerRunning(window, AutoReadTimerId);
    if (PageWaits() && !armed) StartWindowTimer(window, AutoReadTimerId, AutoReadPauseMs(es.shownCharacters));
    if (!PageWaits() && armed) StopWindowTimer(window, AutoReadTimerId);
}

bool AutoReadPauseEnded(Window window)
{
    StopWindowTimer(window, AutoReadTimerId);
    return es.autoRead && PageWaits();
}
