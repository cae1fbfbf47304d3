// The "Select Scenario" dialog: one list, the first name selected; OK or a double tap
// chooses, cancelling chooses nothing.
#include "reader/chooser_dialog.h"

#include "reader/dialog.h"

// Starts from a default Dialog so that no field from an earlier use of the same record survives.
// The single list control fills the client area, less a 5-unit margin on each side.
void LoadChooserDialog(Dialog* dialog)
{
    *dialog = Dialog{};
    dialog->caption = u"Select Scenario";
    dialog->cx = 129;
    dialog->cy = 105;
    dialog->okInCaption = true;
    dialog->controls = {{ControlList, ScenarioListControl, u"", 5, 5, 120, 95}};
}

void ChooserDialogProc(Dialog* dialog, int kind, int control, int notification)
{
    if (kind == DialogOpened) {
        // An empty list selects nothing (-1), which also keeps OpenDialog from scrolling to a
        // selection.
        dialog->listSelection = dialog->listItems.empty() ? -1 : 0;
        SetDialogFocus(dialog, ScenarioListControl);
        return;
    }
    // Control 1 is the OK button, and the caption's OK part arrives as 1. Only OK or a double tap
    // copies the selection into chosen; control 2 ends the dialog without touching chosen.
    if (control == 1 || (control == ScenarioListControl && notification == ListDoubleClick)) {
        dialog->chosen = dialog->listSelection;
        EndDialog(dialog, 1);
    } else if (control == 2) {
        EndDialog(dialog, 1);
    }
}

void OpenChooserDialog(const std::vector<std::u16string>& names, DialogEnded ended)
{
    Dialog dialog;
    LoadChooserDialog(&dialog);
    dialog.listItems = names;
    OpenDialog(dialog, ChooserDialogProc, ended);
}
