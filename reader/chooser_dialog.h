// The "Select Scenario" dialog: the stories of a folder, to choose one.
#pragma once

#include <string>
#include <vector>

#include "reader/dialog.h"

constexpr int ScenarioListControl = 1062;

// Shows the names, first one selected; `ended` runs once it has closed, with the
// chosen index in the dialog's `chosen` (-1 when cancelled).
void OpenChooserDialog(const std::vector<std::u16string>& names, DialogEnded ended);

// Dialog 129, ready to run over the names.
void LoadChooserDialog(Dialog* dialog);
void ChooserDialogProc(Dialog* dialog, int kind, int control, int notification);
