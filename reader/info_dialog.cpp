// The information dialog, opened by "About" and by the command bar's help button.
#include "reader/info_dialog.h"

#include "state/engine_state.h"
#include "reader/dialog.h"

// Resets every field first, so a reused Dialog keeps no list, focus or handlers from earlier use;
// the three data texts are only placeholders until the dialog opens.
void LoadInfoDialog(Dialog* dialog)
{
    *dialog = Dialog{};
    dialog->caption = u"Version Info";
    dialog->cx = 123;
    dialog->cy = 139;
    dialog->controls = {
        {ControlDefaultButton, 1, u"OK", 35, 120, 50, 14},
        {ControlText, -1, u"Tavolin", 35, 82, 75, 10},
        {ControlText, -1, u"© Tavolin team", 40, 102, 77, 10},
        {ControlText, -1, u"Version 1.01", 60, 91, 59, 10},
        {ControlIcon, -1, u"", 10, 85, 20, 21},
        {ControlGroup, -1, u"System", 5, 70, 115, 46},
        {ControlText, InfoTitleControl, u"Title:", 10, 16, 105, 19},
        {ControlText, InfoVersionControl, u"Version:", 10, 42, 105, 8},
        {ControlText, InfoAuthorControl, u"Author", 10, 53, 105, 8},
        {ControlGroup, -1, u"Data", 5, 5, 115, 60},
    };
}

void InfoDialogProc(Dialog* dialog, int kind, int control, int notification)
{
    // On opening, the scenario's title, author and version replace those placeholders, and the
    // focus goes to OK (id 1).
    if (kind == DialogOpened) {
        SetDialogItemText(dialog, InfoTitleControl, es.scenarioTitle);
        SetDialogItemText(dialog, InfoAuthorControl, es.scenarioAuthor);
        SetDialogItemText(dialog, InfoVersionControl, es.scenarioVersion);
        SetDialogFocus(dialog, 1);
        return;
    }
    // OK (1), or the close box and Escape (2), end it with result 1 either way; a command carrying
    // a list notification is ignored.
    if (notification == 0 && (control == 1 || control == 2)) EndDialog(dialog, 1);
}

void OpenInfoDialog(DialogEnded ended)
{
    Dialog dialog;
    LoadInfoDialog(&dialog);
    OpenDialog(dialog, InfoDialogProc, ended);
}
