// PLACEHOLDER: stand-ins for the command bar, window frame, dialogs and single instance,
// only so that this branch links and its tests run; the real ones come from the shellui branch.
#include <map>

#include "engine/engine_state.h"
#include "platform/events.h"
#include "platform/single_instance.h"
#include "render/snapshot.h"
#include "shell/chooser_dialog.h"
#include "shell/command_bar.h"
#include "shell/info_dialog.h"
#include "shell/window_frame.h"

static int lookBackButtonState = 4;
static std::map<int, bool> menuEnabled;

void CreateCommandBar() { es.commandBar = 1; }
void ShowCommandBar(bool shown) {}
void SetLookBackButtonState(int state) { lookBackButtonState = state; }
int LookBackButtonState() { return lookBackButtonState; }
void EnableMenuItem(int command, bool enabled) { menuEnabled[command] = enabled; }
bool MenuItemEnabled(int command) { return menuEnabled.count(command) ? menuEnabled[command] : true; }
bool CommandBarTakesMessage(Window window, int message, uintptr_t wParam, intptr_t lParam) { return false; }
void DrawCommandBar(uint8_t* rgb, int width, int height) {}

void ComposeWindowFrame(std::vector<uint8_t>* rgb, int* width, int* height)
{
    *width = es.screenWidth;
    *height = es.screenHeight;
    rgb->assign(static_cast<size_t>(*width) * *height * 3, 255);
}

void PresentWindowFrame()
{
    std::vector<uint8_t> rgb;
    int width, height;
    ComposeWindowFrame(&rgb, &width, &height);
    if (!rgb.empty()) PresentFrame(rgb.data(), width, height);
}

void SetDialogPainter(DialogPainter painter) {}
void ShowInfoDialog(Window window) {}
void RegisterChooserDialog() {}
bool SignalRunningInstance() { return false; }
void ListenForOtherInstances() {}
