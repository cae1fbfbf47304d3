// The settings screen: one list of settings in a dialog of the handheld's style.
#include "reader/settings_screen.h"

#include <algorithm>

#include "platform/codepage.h"
#include "platform/screen.h"
#include "platform/window.h"
#include "reader/auto_read.h"
#include "reader/reader_state.h"

// Scale 0 is the "Largest" setting (see SettingsRowText), so the scale row runs from 0 up to this
// cap.
constexpr int MaxScale = 8;
// Left and Right move the pause by 250 ms and the pace by 10 ms, each kept between 0 and its
// maximum by Stepped.
constexpr int PauseStepMs = 250, MaxPauseMs = 60000;
constexpr int PaceStepMs = 10, MaxPaceMs = 1000;

// A window setting chosen on this screen wins; otherwise the window's current placement is used,
// and failing that its scale (or the remembered one) and full-screen flag. The result is capped at
// MaxScale so the row starts inside its stepping range.
SettingsValues CurrentSettingsValues()
{
    SettingsValues values;
    int scale = 0;
    bool fullScreen = false;
    if (reader.settings.windowChosen) {
        scale = reader.settings.scale;
        fullScreen = reader.settings.fullScreen;
    } else if (!CurrentWindowPlacement(&scale, &fullScreen)) {
        scale = WindowScale() ? WindowScale() : RememberedWindowScale();
        fullScreen = WindowFullScreen();
    }
    values.scale = std::min(scale, MaxScale);
    values.fullScreen = fullScreen;
    values.pauseMs = reader.autoReadPauseMs;
    values.msPerCharacter = reader.autoReadMsPerCharacter;
    values.skipUnreadToo = reader.settings.skipUnreadToo;
    return values;
}

// Moves value by step*size and clamps to 0..high: a pause of 1500 stepped -1 by 250 gives 1250, 0
// stepped down stays 0, and 59900 stepped up gives 60000.
static int Stepped(int value, int step, int size, int high)
{
    return std::max(0, std::min(high, value + step * size));
}

// A row outside SettingsRow changes nothing.
void StepSetting(SettingsValues* values, int row, int step)
{
    switch (row) {
    case RowScale: values->scale = Stepped(values->scale, step, 1, MaxScale); break;
    case RowFullScreen: values->fullScreen = !values->fullScreen; break;
    case RowPause: values->pauseMs = Stepped(values->pauseMs, step, PauseStepMs, MaxPauseMs); break;
    case RowPace: values->msPerCharacter = Stepped(values->msPerCharacter, step, PaceStepMs, MaxPaceMs); break;
    case RowSkipUnread: values->skipUnreadToo = !values->skipUnreadToo; break;
    }
}

static std::u16string OnOff(bool on) { return on ? u"On" : u"Off"; }
static std::u16string Ms(int ms) { return Utf8ToUtf16(std::to_string(ms)) + u" ms"; }

std::u16string SettingsRowText(const SettingsValues& v, int row)
{
    switch (row) {
    // A scale of 0 reads "Largest", any other as "Nx".
    case RowScale: return u"Scale: " + (v.scale ? Utf8ToUtf16(std::to_string(v.scale)) + u"x" : u"Largest");
    case RowFullScreen: return u"Full screen: " + OnOff(v.fullScreen);
    case RowPause: return u"Auto-read pause: " + Ms(v.pauseMs);
    case RowPace: return u"Per character: " + Ms(v.msPerCharacter);
    case RowSkipUnread: return u"Skip unread too: " + OnOff(v.skipUnreadToo);
    }
    return u"";
}

void ApplySettingsValues(const SettingsValues& values)
{
    // The window changes at once, and only when its setting did: a size set by hand stays.
    SettingsValues before = CurrentSettingsValues();
    if (values.scale != before.scale || values.fullScreen != before.fullScreen) PlaceWindow(values.scale, values.fullScreen);
    reader.settings.scale = values.scale;
    reader.settings.fullScreen = values.fullScreen;
    // From now on CurrentSettingsValues reads scale and full screen from here rather than from the
    // window's placement.
    reader.settings.windowChosen = true;
    reader.settings.skipUnreadToo = values.skipUnreadToo;
    SetAutoReadPace(values.pauseMs, values.msPerCharacter);
    // The writer may be null; then the values hold only for this run.
    if (reader.settings.write) reader.settings.write();
}

// The values being edited live with the open dialog.
static SettingsValues editing;

// One item per SettingsRow in enum order, so the list's selection index is the row that
// StepSetting changes.
static void ShowValues(Dialog* dialog)
{
    dialog->listItems.clear();
    for (int row = 0; row < SettingsRows; row++) dialog->listItems.push_back(SettingsRowText(editing, row));
}

static void SettingsDialogProc(Dialog* dialog, int kind, int control, int notification)
{
    if (kind == DialogOpened) {
        // The edit starts from the live values each time the dialog opens, so an earlier Cancel
        // leaves nothing behind.
        editing = CurrentSettingsValues();
        ShowValues(dialog);
        dialog->listSelection = 0;
        SetDialogFocus(dialog, SettingsListControl);
        return;
    }
    if (control == SettingsListControl && notification != 0) {
        // ListStepDown lowers the marked setting; any other nonzero list notification raises it.
        StepSetting(&editing, dialog->listSelection, notification == ListStepDown ? -1 : 1);
        ShowValues(dialog);
    } else if (control == 1) {
        ApplySettingsValues(editing);
        EndDialog(dialog, 1);
    } else if (control == 2) {
        EndDialog(dialog, 2);
    }
}

void OpenSettingsScreen(DialogEnded ended)
{
    Dialog dialog;
    dialog.caption = u"Settings";
    dialog.cx = 154;
    dialog.cy = 130;
    dialog.okInCaption = true;
    // The list's id and the button ids 1 and 2 are the controls SettingsDialogProc answers to.
    dialog.controls = {{ControlList, SettingsListControl, u"", 3, 3, 148, 52},
                       {ControlText, -1,
                        u"Left and Right change the marked setting; OK keeps the settings for the next start too.",
                        3, 60, 148, 48},
                       {ControlDefaultButton, 1, u"OK", 3, 110, 70, 16},
                       {ControlButton, 2, u"Cancel", 81, 110, 70, 16}};
    OpenDialog(dialog, SettingsDialogProc, ended);
}
