// Auto-read's on and off, and the pause that paces it.
#include "reader/auto_read.h"

#include "state/engine_state.h"
#include "reader/command_bar.h"
#include "reader/reader_state.h"
#include "reader/dialog.h"

static const char16_t AutoNote[] = u"Auto";

void SetAutoReadPace(int pause, int perCharacter)
{
    reader.autoReadPauseMs = pause;
    reader.autoReadMsPerCharacter = perCharacter;
}

int AutoReadPauseMs(int characters)
{
    long long ms = reader.autoReadPauseMs + static_cast<long long>(reader.autoReadMsPerCharacter) * characters;
    return ms > 600000 ? 600000 : static_cast<int>(ms);
}

// A page stopped at %w or %n, with nothing else on view.
static bool PageWaits()
{
    return es.baseBmp && (es.lastStopCode == StopWait || es.lastStopCode == StopPageEnd) && !es.choiceMenuActive &&
           !es.lookBackMode && !es.pictureView && !DialogOpen();
}

void StopAutoRead()
{
    if (!es.autoRead) return;
    es.autoRead = 0;
    StopTimer(AutoReadTimerId);
    if (CommandBarNote() == AutoNote) SetCommandBarNote(nullptr);
}

void ToggleAutoRead()
{
    if (es.autoRead) {
        StopAutoRead();
        return;
    }
    es.autoRead = 1;
    SetCommandBarNote(AutoNote);
    KeepAutoReadGoing();
}

void KeepAutoReadGoing()
{
    if (!es.autoRead) return;
    // Past the script's end no step can bring more text.
    if (es.scriptPos >= es.scriptLength) {
        StopAutoRead();
        return;
    }
    bool armed = TimerRunning(AutoReadTimerId);
    if (PageWaits() && !armed) StartTimer(AutoReadTimerId, AutoReadPauseMs(es.shownCharacters));
    if (!PageWaits() && armed) StopTimer(AutoReadTimerId);
}

bool AutoReadPauseEnded()
{
    StopTimer(AutoReadTimerId);
    return es.autoRead && PageWaits();
}
