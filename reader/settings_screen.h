// The settings screen (the O key, and the start screen's "Settings..."): the window's
// scale and full screen at the next start, auto-read's pause and pace, and whether
// skipping reads on through unread pages too. Left and Right (or a double tap) change the
// marked setting; Return keeps them all and writes the remembered settings, Escape
// leaves them as they were.
#pragma once

#include <string>

#include "reader/dialog.h"

constexpr int SettingsListControl = 1120;
enum SettingsRow { RowScale, RowFullScreen, RowPause, RowPace, RowSkipUnread, SettingsRows };

// The values the screen edits, copied from the reader's and the window's settings.
struct SettingsValues {
    int scale = 0;
    bool fullScreen = false;
    int pauseMs = 1500;
    int msPerCharacter = 40;
    bool skipUnreadToo = false;
};

SettingsValues CurrentSettingsValues();
// One setting a step up (+1) or down (-1), within its range; flags turn over.
void StepSetting(SettingsValues* values, int row, int step);
std::u16string SettingsRowText(const SettingsValues& values, int row);
// The values become the reader's, and are written when the run keeps settings.
void ApplySettingsValues(const SettingsValues& values);

// `ended` (which may be null) runs once the screen has closed.
void OpenSettingsScreen(DialogEnded ended);
