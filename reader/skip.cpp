// Skipping pages already read.
#include "reader/skip.h"

#include "platform/window.h"
#include "player/player.h"
#include "reader/command_bar.h"
#include "reader/dialog.h"
#include "reader/pages_read.h"
#include "reader/step_apply.h"
#include "reader/reader_state.h"
#include "state/engine_state.h"

static const char16_t SkipNote[] = u"Skip";

bool SkipOn() { return reader.skip.on; }

// Reading on is all skipping does, so it goes only where Down reads on.
static bool CanSkip()
{
    return es.baseBmp && es.scriptPos < es.scriptLength && !es.choiceMenuActive && !es.lookBackMode &&
           !es.pictureView && !DialogOpen();
}

void StopSkip()
{
    if (!reader.skip.on) return;
    reader.skip.on = false;
    reader.skip.held = false;
    StopTimer(SkipTimerId);
    if (CommandBarNote() == SkipNote) SetCommandBarNote(nullptr);
}

static void StartSkip(bool held)
{
    if (!CanSkip()) return;
    reader.skip.held = held;
    SetCommandBarNote(SkipNote);
    if (reader.skip.on) return;
    reader.skip.on = true;
    StartTimer(SkipTimerId, SkipStepMs);
}

void ToggleSkip()
{
    if (reader.skip.on) StopSkip();
    else StartSkip(false);
}

void HoldSkip(bool down)
{
    if (down) StartSkip(true);
    else if (reader.skip.held) StopSkip();
}

void SkipTick()
{
    if (!reader.skip.on) {
        StopTimer(SkipTimerId);
        return;
    }
    if (!CanSkip()) {
        StopSkip();
        return;
    }
    StepRecord step;
    ReadOn(&step);
    bool unread = step.newPage && !reader.settings.skipUnreadToo && !PageRead(NewestPageStart());
    ApplyStep(step);
    // The first page not read before is for the reader to read (unless the settings say
    // otherwise), as a menu is to choose.
    if (unread || step.storyOver || step.stop == StopChoices || !CanSkip()) StopSkip();
}
