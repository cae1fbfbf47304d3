// The key, pen, command and menu rules of the reader's interface, driven through its input calls.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "state/engine_state.h"
#include "platform/window.h"
#include "engine/text_window.h"
#include "platform/files.h"
#include "render/surfaces.h"
#include "reader/command_bar.h"
#include "reader/input.h"
#include "reader/reader_state.h"
#include "reader/ui_paint.h"
#include "tests/test_support.h"

namespace {


uint8_t* NewBits(int w, int h, int bitsPerPixel)
{
    return static_cast<uint8_t*>(std::calloc(1, static_cast<size_t>(SurfaceBytes(w, h, bitsPerPixel))));
}

void UseScript(const char* text)
{
    SetTestScript(text);
}

// Every choice jumps to a label whose page is one line long.
void UseChoiceScript()
{
    for (int i = 0; i < ChoiceSlots; ++i) std::memcpy(es.choiceLabel[i], u"zzz", sizeof(u"zzz"));
    UseScript("%tzzz\r\nb\r\n%n\r\n");
}

// A 240 x 320 colour display with its surfaces, a one-page script, the bar shown,
// and the reader in place, as after set-up.
void SetUpPlayer()
{
    InitEngineState();
    ResetReader();
    es.commandBar = 1;
    es.topOffset = CommandBarHeight;
    es.screenWidth = es.surfaceWidth = 240;
    es.screenHeight = es.surfaceHeight = 320;
    es.displayDepth = 24;
    es.baseBits = NewBits(240, 320, 24);
    es.picBuf = NewBits(240, 320, 24);
    es.textBits = NewBits(240, 320, 2);
    es.tmpBits = NewBits(240, 320, 2);
    es.baseBmp = es.textBmp = es.tmpBmp = 1;
    es.baseDC = {es.baseBits, 240, 320, 0};
    es.textDC = {es.textBits, 240, 320, 0};
    es.tmpDC = {es.tmpBits, 240, 320, 0};
    FillLevels(es.textBits, 240, 320, 3);
    UseScript("a\r\n%n\r\n");
    es.textWindowWidth = 240;
    es.textWindowHeight = 320;
    es.commandBarShown = 1;
    SetLookBackButtonState(4);
    TakeFrameChanged();
}

// Three choice boxes of 20 rows from row 100, in the text window's band x 20..219.
void OfferThreeChoices()
{
    es.choiceMenuActive = 1;
    es.choiceCount = 3;
    es.selectedChoice = 0;
    es.textWindowX = 20;
    es.textWindowWidth = 200;
    // The rows that a layout gives for empty one-line texts of a 16-pixel font from
    // row 111 - 11, so that a new selection's layout keeps them.
    es.textWindowY = 111;
    es.textY = 0;
    SetFontHeight(16);
    int rows[4] = {100, 120, 140, 160};
    for (int i = 0; i < 4; ++i) es.choiceBoxY[i] = rows[i];
}

void Key(int key) { ReaderKeyDown(key); }
void Command(int id) { ReaderCommand(id); }
void Pen(int phase, int x, int y) { ReaderPen(phase, x, y); }

enum Mode { Normal, Choices, PictureView, LookBack };

void EnterMode(Mode mode)
{
    if (mode == Choices) OfferThreeChoices();
    if (mode == PictureView) es.pictureView = 1;
    if (mode == LookBack) {
        es.lookBackMode = 1;
        SetLookBackButtonState(6);
    }
}

struct ModeFlags {
    int choiceMenuActive, pictureView, lookBackMode;
};

void ExpectModes(ModeFlags want, const char* what)
{
    EXPECT_EQ(es.choiceMenuActive, want.choiceMenuActive) << what;
    EXPECT_EQ(es.pictureView, want.pictureView) << what;
    EXPECT_EQ(es.lookBackMode, want.lookBackMode) << what;
}

} // namespace

TEST(ShellInput, ChoiceSelectionWrapsWithUpAndDown)
{
    struct Case { int count, from, key, to; } cases[] = {
        {3, 0, KeyUp, 2}, {3, 2, KeyDown, 0}, {3, 1, KeyUp, 0}, {3, 1, KeyDown, 2},
        {1, 0, KeyUp, 0}, {1, 0, KeyDown, 0},
    };
    for (const Case& c : cases) {
        SetUpPlayer();
        OfferThreeChoices();
        es.choiceCount = c.count;
        es.selectedChoice = c.from;
        Key(c.key);
        EXPECT_EQ(es.selectedChoice, c.to) << c.count << " choices, from " << c.from << " key " << c.key;
        EXPECT_EQ(es.choiceMenuActive, 1);
        EXPECT_TRUE(TakeFrameChanged());
    }
}

TEST(ShellInput, KeysInEachModeChangeTheModesAsTheRulesSay)
{
    struct Case {
        Mode mode;
        int key;
        ModeFlags after;
        int button;       // the LookBack button's state afterwards
        bool invalidated;
    } cases[] = {
        {PictureView, KeyUp, {0, 1, 0}, 4, false},   // Up does nothing in the picture view
        {Normal, KeyUp, {0, 0, 1}, 6, true},         // Up enters LookBack
        {LookBack, KeyUp, {0, 0, 1}, 6, true},       // and goes further back in it
        {Normal, KeySpace, {0, 1, 0}, 4, true},      // Space shows the picture plain
        {Normal, KeyAction, {0, 1, 0}, 4, true},     // the action button is Space
        {PictureView, KeySpace, {0, 0, 0}, 4, true}, // and brings the text back
        {LookBack, KeySpace, {0, 0, 0}, 4, true},    // Space leaves LookBack
        {LookBack, KeyAction, {0, 0, 0}, 4, true},
        {LookBack, KeyDown, {0, 0, 1}, 6, true},     // Down moves forward inside LookBack
        {PictureView, KeyDown, {0, 0, 0}, 4, true},  // Down leaves the picture view and steps on
        {Normal, KeyLeft, {0, 0, 0}, 4, false},
        {Normal, KeyRight, {0, 0, 0}, 4, false},
    };
    for (const Case& c : cases) {
        SetUpPlayer();
        EnterMode(c.mode);
        // Leaving LookBack in one step of the newest page: play stood at its start.
        es.historyLength = 1;
        es.historyPos[1] = 0;
        es.historyFont[1] = 12;
        es.lookBackIndex = 1;
        Key(c.key);
        std::string what = "mode " + std::to_string(c.mode) + " key " + std::to_string(c.key);
        if (!(c.mode == PictureView && c.key == KeyDown)) // a story step may stop anywhere
            ExpectModes(c.after, what.c_str());
        else
            EXPECT_EQ(es.lookBackMode, 0);
        EXPECT_EQ(LookBackButtonState(), c.button) << what;
        EXPECT_EQ(TakeFrameChanged(), c.invalidated) << what;
    }
}

TEST(ShellInput, SpaceConfirmsTheChoiceAndStepsTheStoryOn)
{
    SetUpPlayer();
    OfferThreeChoices();
    es.selectedChoice = 1;
    UseChoiceScript();
    Key(KeySpace);
    EXPECT_EQ(es.choiceMenuActive, 0);
    EXPECT_EQ(es.pictureView, 0);
    EXPECT_EQ(es.lookBackMode, 0);
}

TEST(ShellInput, EscapeTogglesTheBarAndTheDrawingPosition)
{
    SetUpPlayer();
    Key(KeyEscape);
    EXPECT_EQ(es.commandBarShown, 0);
    EXPECT_EQ(es.topOffset, 0);
    EXPECT_TRUE(TakeFrameChanged());
    EnterMode(Choices); // any mode
    Key(KeyEscape);
    EXPECT_EQ(es.commandBarShown, 1);
    EXPECT_EQ(es.topOffset, CommandBarHeight);
    EXPECT_EQ(es.selectedChoice, 0);
}

TEST(ShellInput, OtherKeysAndKeyUpsChangeNothing)
{
    SetUpPlayer();
    Key('A');
    ReaderKeyUp(KeyDown);
    ExpectModes({0, 0, 0}, "other keys");
    EXPECT_EQ(es.scriptPos, 0);
    EXPECT_FALSE(TakeFrameChanged());
}

TEST(ShellInput, LookBackButtonInEachMode)
{
    struct Case { Mode mode; ModeFlags after; int button; } cases[] = {
        {PictureView, {0, 1, 0}, 4}, // nothing but the button's look
        {LookBack, {0, 0, 0}, 4},    // leaves
        {Choices, {1, 0, 0}, 4},     // nothing but the button's look
        {Normal, {0, 0, 1}, 6},      // enters one page back
    };
    // A gamepad's B (the LookBack key) does what the button does, in every mode.
    for (bool byKey : {false, true})
    for (const Case& c : cases) {
        SetUpPlayer();
        EnterMode(c.mode);
        es.historyLength = 1;
        es.lookBackIndex = 1;
        es.historyFont[1] = 12;
        if (!byKey) {
            SetLookBackButtonState(6); // the check button flipped its look when tapped
            if (c.mode == LookBack) SetLookBackButtonState(4);
        }
        byKey ? Key(KeyLookBack) : Command(CmdLookBack);
        std::string what = "mode " + std::to_string(c.mode) + (byKey ? " by key" : "");
        ExpectModes(c.after, what.c_str());
        EXPECT_EQ(LookBackButtonState(), c.button) << what;
        EXPECT_TRUE(TakeFrameChanged()) << what;
    }
}

TEST(ShellInput, WithNoPageRecordedUpAndTheButtonShowAnEmptyLookBack)
{
    // As right after a %z stop: the history is empty until the next step, and LookBack
    // comes and goes as anywhere else.
    SetUpPlayer();
    es.historyLength = 0;
    Key(KeyUp);
    EXPECT_EQ(es.lookBackMode, 1);
    EXPECT_EQ(es.replaying, 1);
    EXPECT_TRUE(TakeFrameChanged());
    Key(KeySpace);
    EXPECT_EQ(es.lookBackMode, 0);
    EXPECT_EQ(es.replaying, 0);
    Command(CmdLookBack);
    EXPECT_EQ(es.lookBackMode, 1);
    Command(CmdLookBack);
    EXPECT_EQ(es.lookBackMode, 0);
    EXPECT_EQ(LookBackButtonState(), 4);
}

TEST(ShellInput, MenuEnablingFollowsTheModes)
{
    struct Case { Mode mode; int compiled; bool save, load, compile; } cases[] = {
        {Normal, 0, true, true, true},          {Normal, 1, true, true, false},  {Choices, 0, false, false, true},
        {PictureView, 0, false, false, true}, {LookBack, 1, false, false, false},
    };
    for (const Case& c : cases) {
        SetUpPlayer();
        EnterMode(c.mode);
        es.isCompiled = c.compiled;
        ReaderMenuOpening();
        EXPECT_EQ(MenuItemEnabled(CmdSave), c.save) << c.mode;
        EXPECT_EQ(MenuItemEnabled(CmdLoad), c.load) << c.mode;
        EXPECT_EQ(MenuItemEnabled(CmdCompile), c.compile) << c.mode;
    }
}

// A Save sent past the greyed menu (as the headless driver's list can) does nothing: from
// LookBack it would store the replayed page's position as the reader's place. A Load
// replaces the page in any mode and leaves no mode behind, a choice menu included.
TEST(ShellInput, GreyedSaveDoesNothingAndLoadLeavesEveryMode)
{
    std::string folder = MakeTempFolder();
    std::string path = folder + "t.sav";
    std::u16string savePath(path.begin(), path.end());
    for (Mode mode : {Normal, Choices, PictureView, LookBack}) {
        SetUpPlayer();
        savePath.copy(es.savePath, savePath.size());
        EnterMode(mode);
        ClearShownMessages();
        Command(CmdSave);
        EXPECT_EQ(FileExists(path), mode == Normal) << mode;
        EXPECT_TRUE(ShownMessages().empty()) << mode;
        FileRemove(path);
    }
    SetUpPlayer();
    savePath.copy(es.savePath, savePath.size());
    Command(CmdSave);
    for (Mode mode : {Choices, PictureView, LookBack}) {
        SetUpPlayer();
        savePath.copy(es.savePath, savePath.size());
        EnterMode(mode);
        Command(CmdLoad);
        ExpectModes({0, 0, 0}, "after a load");
        EXPECT_EQ(LookBackButtonState(), 4);
    }
    RemoveFolder(folder);
}

TEST(ShellInput, TapsAboveTheMiddleActAsUpAndFromItAsDown)
{
    // Up from a page enters LookBack; Down steps the story and leaves LookBack off.
    struct Case { int topOffset, y; int lookBack; } cases[] = {
        {CommandBarHeight, CommandBarHeight + 159, 1}, {CommandBarHeight, CommandBarHeight + 160, 0},
        {CommandBarHeight, CommandBarHeight + 319, 0}, {0, 159, 1}, {0, 160, 0}, {0, 0, 1},
    };
    for (const Case& c : cases) {
        SetUpPlayer();
        es.historyLength = 1;
        es.lookBackIndex = 1;
        es.historyFont[1] = 12;
        es.topOffset = c.topOffset;
        Pen(PenPhaseDown, 120, c.y);
        EXPECT_EQ(es.lookBackMode, c.lookBack) << "topOffset " << c.topOffset << " y " << c.y;
        int before = es.lookBackMode;
        Pen(PenPhaseMove, 120, c.y);
        Pen(PenPhaseUp, 120, c.y);
        EXPECT_EQ(es.lookBackMode, before) << "move and up do nothing without a choice menu";
    }
}

TEST(ShellInput, PenOnChoiceBoxesSelectsAndReleaseConfirmsOnce)
{
    struct Case { int message, x, y; int selected; int active; } cases[] = {
        {PenPhaseDown, 30, CommandBarHeight + 125, 1, 1},  // box 1
        {PenPhaseMove, 219, CommandBarHeight + 159, 2, 1}, // last row and column of box 2
        {PenPhaseDown, 19, CommandBarHeight + 125, 0, 1},  // left of the band
        {PenPhaseDown, 220, CommandBarHeight + 125, 0, 1}, // right of the band
        {PenPhaseDown, 30, CommandBarHeight + 160, 0, 1},  // below the boxes
        {PenPhaseDown, 30, CommandBarHeight + 99, 0, 1},   // above them: no key either
        {PenPhaseUp, 220, CommandBarHeight + 125, 0, 1},   // release outside the band
        {PenPhaseUp, 30, CommandBarHeight + 145, 2, 0},    // release on box 2 confirms it
    };
    for (const Case& c : cases) {
        SetUpPlayer();
        OfferThreeChoices();
        UseChoiceScript();
        Pen(c.message, c.x, c.y);
        std::string what = "pen " + std::to_string(c.message) + " at " + std::to_string(c.x) + "," + std::to_string(c.y);
        EXPECT_EQ(es.choiceMenuActive, c.active) << what;
        if (c.active) {
            EXPECT_EQ(es.selectedChoice, c.selected) << what;
        }
        EXPECT_EQ(es.lookBackMode, 0) << what;
    }
}

TEST(ShellInput, RotatedTapsHitTheTurnedPoint)
{
    // Screen 320 x 240, scenario 240 x 320, pivot P: window (x, y) is logical (y - top, P - x).
    SetUpPlayer();
    es.rotated = 1;
    es.rotationPivot = 319;
    es.screenWidth = 320;
    es.screenHeight = 240;
    OfferThreeChoices();
    int top = es.topOffset;
    // Logical (30, 125) lies in box 1: window x = 319 - 125 = 194, y = 30 + top.
    Pen(PenPhaseDown, 194, 30 + top);
    EXPECT_EQ(es.selectedChoice, 1);
    // Logical (30, 145), box 2: window x = 174.
    Pen(PenPhaseMove, 174, 30 + top);
    EXPECT_EQ(es.selectedChoice, 2);
    // Logical x 10 lies left of the band: nothing.
    Pen(PenPhaseDown, 194, 10 + top);
    EXPECT_EQ(es.selectedChoice, 2);
    EXPECT_EQ(es.choiceMenuActive, 1);
}

TEST(ShellInput, EndClosesTheWindowAndQuitsWithZero)
{
    SetUpPlayer();
    Command(CmdEnd);
    int code = -1;
    EXPECT_TRUE(QuitRequested(&code));
    EXPECT_EQ(code, 0);
    EXPECT_EQ(es.commandBar, 0);
}

// A gamepad's Start opens the File menu (showing a hidden bar first) with Save marked, so
// its A chooses; Start again closes the menu.
TEST(ShellInput, MenuKeyOpensAndClosesTheFileMenu)
{
    for (int barShown : {1, 0}) {
        SetUpPlayer();
        if (!barShown) Key(KeyEscape);
        ASSERT_EQ(es.commandBarShown, barShown);
        Key(KeyMenu);
        EXPECT_EQ(es.commandBarShown, 1) << "bar shown " << barShown;
        EXPECT_EQ(OpenMenuDepth(), 1) << "bar shown " << barShown;
        int left, top, right, bottom;
        EXPECT_TRUE(CommandBarItemRect(CmdSave, &left, &top, &right, &bottom));
        Key(KeyMenu);
        EXPECT_EQ(OpenMenuDepth(), 0) << "bar shown " << barShown;
    }
    // Menu, then Down to Load and the action button: the Load command runs (and finds no save).
    SetUpPlayer();
    es.savePath[0] = u'/';
    ClearShownMessages();
    Key(KeyMenu);
    Key(KeyDown);
    Key(KeyAction);
    EXPECT_EQ(OpenMenuDepth(), 0);
    EXPECT_FALSE(ShownMessages().empty()) << "Load was chosen";
}
