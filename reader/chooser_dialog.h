// The "Select Scenario" dialog, registered as the platform's scenario chooser.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/window.h"

struct Dialog;

constexpr int ScenarioListControl = 1062;

void RegisterChooserDialog();

// Shows the names, first one selected; the chosen index, or -1 when cancelled.
int ChooseScenarioDialog(Window owner, const std::vector<std::u16string>& names);

// Dialog 129, ready to run over the names.
void LoadChooserDialog(Dialog* dialog);
bool ChooserDialogProc(Dialog* dialog, int message, uintptr_t wParam, intptr_t lParam);
