// The "Select Scenario" chooser: a modal single-selection list.
#pragma once

#include <string>
#include <vector>

#include "platform/window.h"

// Shows the names, first one selected; returns the chosen index, or -1 when cancelled.
typedef int (*ScenarioChooser)(Window owner, const std::vector<std::u16string>& names);

// The shell registers the chooser that its front end draws; without one, nothing is chosen.
void SetScenarioChooser(ScenarioChooser chooser);
int ChooseScenario(Window owner, const std::vector<std::u16string>& names);
