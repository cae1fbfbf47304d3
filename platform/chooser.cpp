// The registered scenario chooser.
#include "platform/chooser.h"

static ScenarioChooser registeredChooser = nullptr;

void SetScenarioChooser(ScenarioChooser chooser) { registeredChooser = chooser; }

int ChooseScenario(Window owner, const std::vector<std::u16string>& names)
{
    // With no chooser registered every call returns -1, the same answer as a cancel.
    return registeredChooser ? registeredChooser(owner, names) : -1;
}
