// The main window's message handler: every engine step starts here.
#include "reader/input.h"

#include "engine/choices.h"
#include "engine/interpreter.h"
#include "engine/page_history.h"
#include "render/composition.h"
#include "render/page_cursor.h"
#include "scenario/compiled_file.h"
#include "scenario/save_file.h"
#include "reader/problem_report.h"
#include "reader/auto_read.h"
#include "reader/screenshot.h"
#include "reader/window_title.h"
#include "reader/command_bar.h"
#include "reader/display_setup.h"
#include "reader/info_dialog.h"
#include "reader/window_frame.h"

// What the window does with a message nobody handles: a close request destroys it.
static intptr_t DefaultHandling(Window window, int message, uintptr_t wParam, intptr_t lParam)
{
    if (message == MsgClose) SendWindowMessage(window, MsgDestroy, 0, 0);
    return 0;
}

void UpdateLookBackButton() { SetLookBackButtonState(es.lookBackMode == 1 ? 6 : 4); }

static void ToggleCommandBar(Window window)
{
    if (es.commandBarShown == 1) {
        es.topOffset = 0;
        es.commandBarShown = 0;
        ShowCommandBar(false);
    } else {
        es.topOffset = CommandBarHeight;
        es.commandBarShown = 1;
        ShowCommandBar(true);
    }
    InvalidateWindow(window);
}

static void MoveChoice(Window window, int step)
{
    int selected = es.selectedChoice + step;
    if (selected < 0) selected = es.choiceCount - 1;
    if (selected >= es.choiceCount) selected = 0;
    es.selectedChoice = selected;
    LayoutChoices(selected);
    InvalidateWindow(window);
}

static void EnterLookBack(Window window)
{
    es.lookBackMode = 1;
    LookBackStep(window, LookBackEnter);
}

static void UpKey(Window window)
{
    if (es.choiceMenuActive) {
        MoveChoice(window, -1);
        return;
    }
    if (es.pictureView == 1) return;
    if (es.lookBackMode == 0) EnterLookBack(window);
    LookBackStep(window, LookBackBack);
    UpdateLookBackButton();
    InvalidateWindow(window);
}

// The picture alone, without the text or the cursor.
static void EnterPictureView(Window window)
{
    es.pictureView = 1;
    StopCursor(window);
    CopyPictureToScreen();
}

// The page's text comes back over the picture (the page history notes where, so that
// the page run again brings it back at the same stop).
static void LeavePictureView(Window window)
{
    BringTextBack(window);
    es.pictureView = 0;
}

void StoryStep(Window window)
{
    if (es.pictureView == 1) LeavePictureView(window);
    int stop = RunScript(window);
    es.lastStopCode = stop;
    if (stop == StopPictureAlone) EnterPictureView(window);
    if (stop == StopChoices) {
        es.choiceMenuActive = 1;
        LayoutChoices(es.selectedChoice);
    }
    InvalidateWindow(window);
}

static void DownKey(Window window)
{
    if (es.choiceMenuActive) {
        MoveChoice(window, 1);
    } else if (es.lookBackMode) {
        LookBackStep(window, LookBackForward);
        InvalidateWindow(window);
    } else {
        StoryStep(window);
    }
}

static void SpaceKey(Window window)
{
    if (es.choiceMenuActive) {
        es.choiceMenuActive = 0;
        SelectChoice(window, es.selectedChoice);
        SendKeyStroke(KeyDown);
    } else if (es.pictureView == 1) {
        LeavePictureView(window);
        InvalidateWindow(window);
        StartCursor(window, CursorKeepType);
    } else if (es.lookBackMode == 0) {
        EnterPictureView(window);
        InvalidateWindow(window);
    } else {
        es.lookBackMode = 0;
        LookBackStep(window, LookBackLeave);
        UpdateLookBackButton();
        InvalidateWindow(window);
    }
}

// A desktop's Enter reads on as Down does, and in a choice menu it chooses.
static void ReturnKey(Window window)
{
    if (es.choiceMenuActive) SpaceKey(window);
    else DownKey(window);
}

static void MenuKey(Window window)
{
    if (!es.commandBarShown) ToggleCommandBar(window);
    OpenFileMenuByKey(window);
}

static void LookBackButton(Window window);

// The keys a desktop keyboard or a gamepad adds to the handheld's.
static bool DesktopKeyRules(Window window, int key)
{
    switch (key) {
    case KeyReturn: ReturnKey(window); return true;
    case KeyMenu: MenuKey(window); return true;
    case KeyLookBack: LookBackButton(window); return true;
    case KeyAutoRead: ToggleAutoRead(window); return true;
    default: return false;
    }
}

// False for keys the player has no use for; they go to default handling.
static bool KeyRules(Window window, int key)
{
    switch (key) {
    case KeyEscape: ToggleCommandBar(window); return true;
    case KeyLeft:
    case KeyRight: return true;
    case KeyUp: UpKey(window); return true;
    case KeyDown: DownKey(window); return true;
    case KeySpace:
    case KeyAction: SpaceKey(window); return true;
    default: return DesktopKeyRules(window, key);
    }
}

static void LookBackButton(Window window)
{
    if (es.pictureView == 1) {
        // the button only shows released again
    } else if (es.lookBackMode) {
        es.lookBackMode = 0;
        LookBackStep(window, LookBackLeave);
        es.pictureView = 0;
    } else if (!es.choiceMenuActive) {
        EnterLookBack(window);
        LookBackStep(window, LookBackBack);
    }
    UpdateLookBackButton();
    InvalidateWindow(window);
}

static void LoadCommand(Window window)
{
    Problems problems;
    bool loaded = LoadProgress(&problems);
    ShowProblems(problems);
    // A load that found no usable save file (none, damaged, or another story's) restored
    // nothing: the page stays as it is, rather than replaying towards a position the newest
    // page never reaches.
    if (!loaded) return;
    // The loaded page replaces whatever was on view, a choice menu included.
    es.choiceMenuActive = 0;
    es.lookBackMode = 0;
    es.pictureView = 0;
    es.selectedChoice = 0;
    LookBackStep(window, LookBackLeave);
    InvalidateWindow(window);
    UpdateLookBackButton();
}

// Save and Load are greyed while a choice menu, the picture view or LookBack shows.
static bool SaveLoadAllowed() { return !(es.choiceMenuActive || es.pictureView || es.lookBackMode); }

// A greyed Save can still be sent by other ways (the headless driver's list). It then does
// nothing: in LookBack scriptPos is the replayed page's, and at a choice the menu is not
// saved, so either save would lose the reader's place.
static void SaveCommand(Window window)
{
    if (!SaveLoadAllowed()) return;
    Problems problems;
    // Nothing else shows that the place was kept; the handheld's screen stays the story's.
    if (SaveProgress(&problems)) SetCommandBarNote(u"Saved");
    ShowProblems(problems);
}

bool CompileCommand()
{
    Problems problems;
    bool compiled = CompileScenario(&problems);
    ShowProblems(problems);
    if (compiled) ShowMessageBox(u"Compiling Scneario has Done.", u"Compile Done");
    return compiled;
}

static bool CommandRules(Window window, int command)
{
    switch (command) {
    case CmdEnd: SendWindowMessage(window, MsgClose, 0, 0); return true;
    case CmdSave: SaveCommand(window); return true;
    case CmdAbout: ShowInfoDialog(window); return true;
    case CmdLoad: LoadCommand(window); return true;
    case CmdLookBack: LookBackButton(window); return true;
    case CmdCompile: CompileCommand(); return true;
    default: return false;
    }
}

static void MenuEnabling()
{
    EnableMenuItem(CmdCompile, es.isCompiled == 0);
    EnableMenuItem(CmdSave, SaveLoadAllowed());
    EnableMenuItem(CmdLoad, SaveLoadAllowed());
}

// The window point as a point of the logical drawing surface.
static void PenPoint(intptr_t lParam, int* lx, int* ly)
{
    int x = static_cast<int>(static_cast<uint32_t>(lParam) & 0xFFFF);
    int y = static_cast<int>((static_cast<uint32_t>(lParam) >> 16) & 0xFFFF);
    if (es.rotated) {
        *lx = y - es.topOffset;
        *ly = es.rotationPivot - x;
    } else {
        *lx = x;
        *ly = y - es.topOffset;
    }
}

// The choice box under the point, or -1.
static int ChoiceHit(int lx, int ly)
{
    if (lx < es.textWindowX || lx >= es.textWindowX + es.textWindowWidth) return -1;
    for (int i = 0; i < es.choiceCount && i < ChoiceSlots; ++i)
        if (es.choiceBoxY[i] <= ly && ly < es.choiceBoxY[i + 1]) return i;
    return -1;
}

// True when a choice box was hit (and is now selected).
static bool SelectHitChoice(Window window, int lx, int ly)
{
    int hit = ChoiceHit(lx, ly);
    if (hit < 0) return false;
    es.selectedChoice = hit;
    LayoutChoices(hit);
    InvalidateWindow(window);
    return true;
}

static void PenRules(Window window, int message, intptr_t lParam)
{
    int lx, ly;
    PenPoint(lParam, &lx, &ly);
    if (es.choiceMenuActive) {
        if (SelectHitChoice(window, lx, ly) && message == MsgPenUp) SendKeyStroke(KeySpace);
        return;
    }
    if (message == MsgPenDown) SendKeyStroke(ly < es.surfaceHeight / 2 ? KeyUp : KeyDown);
}

static void TimerRules(Window window, int id)
{
    if (id != AutoReadTimerId) BlinkCursor(window);
    else if (AutoReadPauseEnded(window)) StoryStep(window);
}

// A key or a tap clears the bar's note and ends auto-read; the key's own action (a
// screenshot, auto-read toggled) then sets its note again.
static void ReaderActed(Window window, int message, uintptr_t wParam)
{
    if (message != MsgKeyDown && message != MsgPenDown) return;
    bool autoReadKey = message == MsgKeyDown && static_cast<int>(wParam & 0xFFFF) == KeyAutoRead;
    if (!autoReadKey) StopAutoRead(window);
    SetCommandBarNote(nullptr);
}

static bool IsInputMessage(int message)
{
    return message == MsgKeyDown || message == MsgKeyUp || message == MsgPenDown || message == MsgPenMove ||
           message == MsgPenUp;
}

static intptr_t HandleMessage(Window window, int message, uintptr_t wParam, intptr_t lParam)
{
    ReaderActed(window, message, wParam);
    // A screenshot shows whatever is open, a menu included, so the bar does not take F12.
    if (message == MsgKeyDown && static_cast<int>(wParam & 0xFFFF) == KeyScreenshot) {
        TakeScreenshot(window);
        return 0;
    }
    // The command bar sits over the window's top rows and sees input first, as a child would.
    if (IsInputMessage(message) && CommandBarTakesMessage(window, message, wParam, lParam)) return 0;
    // A command sent without a press (a script's) is input too.
    if (message == MsgCommand || message == MsgMenuPopup || message == MsgHelp) SetCommandBarNote(nullptr);
    switch (message) {
    case MsgCreate: SetUpDisplay(window); return 0;
    case MsgDestroy:
        es.commandBar = 0;
        PostQuitMessage(0);
        return 0;
    case MsgPaint: PresentWindowFrame(); return 0;
    case MsgHelp: ShowInfoDialog(window); return 0;
    case MsgKeyDown:
        if (KeyRules(window, static_cast<int>(wParam & 0xFFFF))) return 0;
        break;
    case MsgCommand:
        if (CommandRules(window, static_cast<int>(wParam & 0xFFFF))) return 0;
        break;
    case MsgTimer: TimerRules(window, static_cast<int>(wParam)); return 0;
    case MsgMenuPopup: MenuEnabling(); return 0;
    case MsgPenDown:
    case MsgPenMove:
    case MsgPenUp: PenRules(window, message, lParam); return 0;
    }
    return DefaultHandling(window, message, wParam, lParam);
}

intptr_t MainWindowProc(Window window, int message, uintptr_t wParam, intptr_t lParam)
{
    intptr_t result = HandleMessage(window, message, wParam, lParam);
    KeepAutoReadGoing(window);
    UpdateWindowTitle();
    // The story's own problems (a picture that cannot be drawn, a label not found) are
    // shown as soon as the message that met them is handled.
    ShowStoryProblems();
    return result;
}
