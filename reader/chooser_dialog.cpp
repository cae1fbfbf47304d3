// The "Select Scenario" dialog: one list, the first name selected; OK or a double tap
// chooses, cancelling chooses nothing.
#include "reader/chooser_dialog.h"

#include "platform/chooser.h"
#include "reader/dialog.h"

struct ChooserRecord {
    const std::vector<std::u16string>* names;
    int chosen;
};

void LoadChooserDialog(Dialog* dialog)
{
    *dialog = Dialog{};
    dialog->caption = u"Select Scenario";
    dialog->cx = 129;
    dialog->cy = 105;
    dialog->okInCaption = true;
    dialog->controls = {{ControlList, ScenarioListControl, u"", 5, 5, 120, 95}};
}

bool ChooserDialogProc(Dialog* dialog, int message, uintptr_t wParam, intptr_t lParam)
{
    ChooserRecord* record = static_cast<ChooserRecord*>(dialog->data);
    if (message == DlgInit) {
        dialog->listItems = *record->names;
        dialog->listSelection = dialog->listItems.empty() ? -1 : 0;
        SetDialogFocus(dialog, ScenarioListControl);
        return true;
    }
    if (message != DlgCommand) return false;
    int id = static_cast<int>(wParam & 0xFFFF), code = static_cast<int>(wParam >> 16);
    if (id == 1 || (id == ScenarioListControl && code == ListDoubleClick)) {
        record->chosen = dialog->listSelection;
        EndDialog(dialog, 1);
        return true;
    }
    if (id == 2) {
        EndDialog(dialog, 1);
        return true;
    }
    return false;
}

int ChooseScenarioDialog(Window owner, const std::vector<std::u16string>& names)
{
    ChooserRecord record{&names, -1};
    Dialog dialog;
    LoadChooserDialog(&dialog);
    dialog.data = &record;
    RunModalDialog(owner, &dialog, ChooserDialogProc);
    // Closing the window while the list is up ends the program, as it would at any other time.
    if (dialog.closeRequested) PostQuitMessage(0);
    return record.chosen;
}

void RegisterChooserDialog() { SetScenarioChooser(ChooseScenarioDialog); }
