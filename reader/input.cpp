// The reader's input: keys, the pen, the bar's commands and the timers, each turned into
// the player's steps and the interface's own actions.
#include "reader/input.h"

#include "player/player.h"
#include "reader/auto_read.h"
#include "reader/command_bar.h"
#include "reader/dialog.h"
#include "reader/event_finish.h"
#include "reader/info_dialog.h"
#include "reader/problem_report.h"
#include "reader/reader_state.h"
#include "reader/resume_point.h"
#include "reader/save_places.h"
#include "reader/screenshot.h"
#include "reader/settings_screen.h"
#include "reader/skip.h"
#include "reader/step_apply.h"
#include "reader/slot_screen.h"
#include "reader/window_frame.h"
#include "reader/window_title.h"
#include "render/page_cursor.h"
#include "state/engine_state.h"

template <typename Call> static void Play(Call call)
{
    StepRecord step;
    call(&step);
    ApplyStep(step);
}

static void ToggleCommandBar()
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
    MarkFrameChanged();
}

static void UpKey()
{
    bool lookBack = !es.choiceMenuActive && es.pictureView != 1;
    Play(StepBack);
    if (lookBack) UpdateLookBackButton();
}

static void SpaceKey()
{
    bool leavesLookBack = !es.choiceMenuActive && es.pictureView != 1 && es.lookBackMode != 0;
    Play(Action);
    if (leavesLookBack) UpdateLookBackButton();
}

// A desktop's Enter reads on as Down does, and in a choice menu it chooses.
static void ReturnKey()
{
    if (es.choiceMenuActive) SpaceKey();
    else Play(ReadOn);
}

static void RunBarRequests(const BarRequests& requests);

static void MenuKey()
{
    if (!es.commandBarShown) ToggleCommandBar();
    BarRequests requests;
    OpenFileMenuByKey(&requests);
    RunBarRequests(requests);
}

static void LookBackButtonPressed()
{
    Play(LookBackButton);
    UpdateLookBackButton();
}

// The keys a desktop keyboard or a gamepad adds to the handheld's.
static void DesktopKeyRules(int key)
{
    switch (key) {
    case KeyReturn: ReturnKey(); break;
    case KeyMenu: MenuKey(); break;
    case KeyLookBack: LookBackButtonPressed(); break;
    case KeyAutoRead: ToggleAutoRead(); break;
    case KeySettings: OpenSettingsScreen(nullptr); break;
    case KeySkip: ToggleSkip(); break;
    case KeySkipHold: HoldSkip(true); break;
    case KeySaveSlots: OpenSlotScreen(true); break;
    case KeyLoadSlots: OpenSlotScreen(false); break;
    default: break; // a key the player has no use for
    }
}

static void KeyRules(int key)
{
    switch (key) {
    case KeyEscape: ToggleCommandBar(); break;
    case KeyLeft:
    case KeyRight: break;
    case KeyUp: UpKey(); break;
    case KeyDown: Play(ReadOn); break;
    case KeySpace:
    case KeyAction: SpaceKey(); break;
    default: DesktopKeyRules(key); break;
    }
}

// A key or a tap clears the bar's note and ends auto-read and skipping; the key's own
// action (a screenshot, auto-read or skipping toggled) then sets its note again.
static void ReaderActed(bool autoReadKey, bool skipKey = false)
{
    if (!autoReadKey) StopAutoRead();
    if (!skipKey) StopSkip();
    SetCommandBarNote(nullptr);
}

static void LoadCommand()
{
    StepRecord step;
    bool loaded = LoadFrom(SaveToLoad(), &step);
    ApplyStep(step);
    if (loaded) UpdateLookBackButton();
}

// A greyed Save can still be sent by other ways (the headless driver's list). It then does
// nothing; after a Save that worked the bar says so, as nothing else shows that the place was kept.
static void SaveCommand()
{
    StepRecord step;
    if (SaveWherePossible(&step)) SetCommandBarNote(u"Saved");
    ShowProblems(step.problems);
}

bool CompileCommand()
{
    StepRecord step;
    bool compiled = CompileStory(&step);
    ShowProblems(step.problems);
    if (compiled) ShowMessageBox(u"Compiling Scneario has Done.", u"Compile Done");
    return compiled;
}

// Closing the window while the box was up still closes it, once the box is gone.
static void InfoDialogEnded(Dialog* dialog)
{
    if (dialog->closeRequested) ReaderClose();
}

static void CommandRules(int command)
{
    switch (command) {
    case CmdEnd: ReaderClose(); break;
    case CmdSave: SaveCommand(); break;
    case CmdAbout: OpenInfoDialog(InfoDialogEnded); break;
    case CmdLoad: LoadCommand(); break;
    case CmdLookBack: LookBackButtonPressed(); break;
    case CmdCompile: CompileCommand(); break;
    default: break;
    }
}

static void MenuEnabling()
{
    EnableMenuItem(CmdCompile, es.isCompiled == 0);
    EnableMenuItem(CmdSave, SaveLoadAllowed());
    EnableMenuItem(CmdLoad, SaveLoadAllowed());
}

void ReaderMenuOpening()
{
    SetCommandBarNote(nullptr); // a command sent without a press (a script's) is input too
    MenuEnabling();
    FinishEvent();
}

void ReaderCommand(int command)
{
    bool dialogBefore = DialogOpen();
    SetCommandBarNote(nullptr);
    CommandRules(command);
    FinishUnlessDialogOpened(dialogBefore);
}

void ReaderHelp()
{
    bool dialogBefore = DialogOpen();
    SetCommandBarNote(nullptr);
    OpenInfoDialog(InfoDialogEnded);
    FinishUnlessDialogOpened(dialogBefore);
}

static void RunBarRequests(const BarRequests& requests)
{
    for (int i = 0; i < requests.count; i++) {
        const BarRequest& r = requests.items[i];
        switch (r.kind) {
        case BarMenuOpening: ReaderMenuOpening(); break;
        case BarCommandChosen: ReaderCommand(r.command); break;
        case BarHelpPressed: ReaderHelp(); break;
        case BarClosePressed: ReaderClose(); break;
        }
    }
}

void ReaderKeyDown(int key)
{
    bool dialogBefore = DialogOpen();
    ReaderActed(key == KeyAutoRead, key == KeySkip || key == KeySkipHold);
    BarRequests requests;
    // A screenshot shows whatever is open, a menu included, so the bar does not take F12.
    if (key == KeyScreenshot) TakeScreenshot();
    else if (CommandBarTakesKey(true, key, &requests)) RunBarRequests(requests);
    else KeyRules(key);
    FinishUnlessDialogOpened(dialogBefore);
}

void ReaderKeyUp(int key)
{
    BarRequests requests;
    CommandBarTakesKey(false, key, &requests);
    if (key == KeySkipHold) HoldSkip(false);
    FinishEvent();
}

void ReaderKeyStroke(int key)
{
    ReaderKeyDown(key);
    ReaderKeyUp(key);
}

// The window point as a point of the logical drawing surface.
static void PenPoint(int x, int y, int* lx, int* ly)
{
    if (es.rotated) {
        *lx = y - es.topOffset;
        *ly = es.rotationPivot - x;
    } else {
        *lx = x;
        *ly = y - es.topOffset;
    }
}

// On a choice menu a box is marked as the pen goes down on it and chosen as it comes up;
// elsewhere the upper half steps back and the lower half reads on, as the keys do.
static void PenRules(int phase, int x, int y)
{
    int lx, ly;
    PenPoint(x, y, &lx, &ly);
    if (es.choiceMenuActive) {
        int hit = ChoiceAt(lx, ly);
        if (hit < 0) return;
        Play([hit](StepRecord* step) { MarkChoice(hit, step); });
        if (phase == PenPhaseUp) {
            ReaderActed(false);
            SpaceKey();
        }
        return;
    }
    if (phase == PenPhaseDown) {
        if (ly < es.surfaceHeight / 2) UpKey();
        else Play(ReadOn);
    }
}

void ReaderPen(int phase, int x, int y)
{
    bool dialogBefore = DialogOpen();
    if (phase == PenPhaseDown) ReaderActed(false);
    BarRequests requests;
    if (CommandBarTakesPen(phase, x, y, &requests)) RunBarRequests(requests);
    else PenRules(phase, x, y);
    FinishUnlessDialogOpened(dialogBefore);
}

void ReaderTimer(int id)
{
    if (id == SkipTimerId) SkipTick();
    else if (id != AutoReadTimerId) Play(BlinkTick);
    else if (AutoReadPauseEnded()) Play(StoryStep);
    FinishEvent();
}

void ReaderRedraw()
{
    PresentWindowFrame();
    FinishEvent();
}
