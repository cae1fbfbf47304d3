// The "Version Info" dialog: the scenario's title, version and author, and the player's line.
#pragma once

#include "reader/dialog.h"

constexpr int InfoTitleControl = 1058;
constexpr int InfoVersionControl = 1059;
constexpr int InfoAuthorControl = 1060;

// Opens it over the window; `ended` runs once it has closed.
void OpenInfoDialog(DialogEnded ended);

// Dialog 105 with its resource texts, ready to run.
void LoadInfoDialog(Dialog* dialog);
void InfoDialogProc(Dialog* dialog, int kind, int control, int notification);
