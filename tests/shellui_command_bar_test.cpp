// The command bar: what a tap or a key does on the bar and in its menus, and which
// messages reach the main window.
#include <gtest/gtest.h>

#include <vector>

#include "state/engine_state.h"
#include "shell/command_bar.h"
#include "shell/ui_paint.h"
#include "shell/window_frame.h"

namespace {

struct Sent {
    int message;
    uintptr_t wParam;
};
std::vector<Sent> sent;
bool greySave = false, greyCompile = false;

// Stands in for the main window: records what the bar sends and greys items on pop-up.
intptr_t RecordingProc(Window, int message, uintptr_t wParam, intptr_t)
{
    sent.push_back({message, wParam});
    if (message == MsgMenuPopup) {
        EnableMenuItem(CmdSave, !greySave);
        EnableMenuItem(CmdCompile, !greyCompile);
    }
    return 0;
}

intptr_t Point(int x, int y) { return static_cast<intptr_t>(x | (y << 16)); }

class CommandBarTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        InitEngineState();
        es.screenWidth = 240;
        es.screenHeight = 320;
        es.topOffset = CommandBarHeight;
        CreateCommandBar();
        SetWindowProc(RecordingProc);
        sent.clear();
        greySave = greyCompile = false;
    }
    void TearDown() override { SetWindowProc(nullptr); }

    bool Pen(int message, int x, int y) { return CommandBarTakesMessage(nullptr, message, 0, Point(x, y)); }
    // A tap at the centre of a part; true when the bar took both halves.
    bool Tap(int part)
    {
        int l, t, r, b;
        if (!CommandBarItemRect(part, &l, &t, &r, &b)) return false;
        bool down = Pen(MsgPenDown, (l + r) / 2, (t + b) / 2);
        bool up = Pen(MsgPenUp, (l + r) / 2, (t + b) / 2);
        return down && up;
    }
    bool Key(int key) { return CommandBarTakesMessage(nullptr, MsgKeyDown, key, 0); }
    int Count(int message, uintptr_t wParam = ~uintptr_t(0))
    {
        int n = 0;
        for (const Sent& s : sent)
            if (s.message == message && (wParam == ~uintptr_t(0) || s.wParam == wParam)) n++;
        return n;
    }
};

TEST_F(CommandBarTest, ButtonsSendTheirMessages)
{
    struct Case {
        int part;
        int message;
        uintptr_t wParam;
    } cases[] = {
        {BarHelpButton, MsgHelp, 0},
        {CmdOk, MsgCommand, CmdOk},
        {BarCloseButton, MsgClose, 0},
        {CmdLookBack, MsgCommand, CmdLookBack},
    };
    for (const Case& c : cases) {
        sent.clear();
        ASSERT_TRUE(Tap(c.part)) << c.part;
        ASSERT_EQ(sent.size(), 1u) << c.part;
        EXPECT_EQ(sent[0].message, c.message) << c.part;
        EXPECT_EQ(sent[0].wParam, c.wParam) << c.part;
    }
}

TEST_F(CommandBarTest, LookBackButtonFlipsItsOwnLookUntilSetAgain)
{
    EXPECT_EQ(LookBackButtonState(), 4);
    Tap(CmdLookBack);
    EXPECT_EQ(LookBackButtonState(), 6);
    SetLookBackButtonState(4); // what the handler does when LookBack did not start
    EXPECT_EQ(LookBackButtonState(), 4);
}

TEST_F(CommandBarTest, PressLeavingTheButtonSendsNothing)
{
    int l, t, r, b;
    ASSERT_TRUE(CommandBarItemRect(BarHelpButton, &l, &t, &r, &b));
    EXPECT_TRUE(Pen(MsgPenDown, l + 2, t + 2));
    EXPECT_TRUE(Pen(MsgPenMove, l + 2, 200)); // the stroke stays with the bar
    EXPECT_TRUE(Pen(MsgPenUp, l + 2, 200));
    EXPECT_TRUE(sent.empty());
}

TEST_F(CommandBarTest, TapsBelowTheBarOrWithTheBarHiddenGoToTheWindow)
{
    EXPECT_FALSE(Pen(MsgPenDown, 120, CommandBarHeight));
    EXPECT_FALSE(Pen(MsgPenUp, 120, CommandBarHeight));
    es.commandBarShown = 0;
    ShowCommandBar(false);
    EXPECT_FALSE(Pen(MsgPenDown, 20, 10));
    EXPECT_FALSE(Pen(MsgPenUp, 20, 10));
    EXPECT_TRUE(sent.empty());
    int l, t, r, b;
    EXPECT_FALSE(CommandBarItemRect(BarFileTitle, &l, &t, &r, &b));
}

TEST_F(CommandBarTest, MenuOpensAfterTheEnablingRulesAndChoosesItems)
{
    ASSERT_TRUE(Tap(BarFileTitle));
    EXPECT_EQ(OpenMenuDepth(), 1);
    ASSERT_EQ(Count(MsgMenuPopup), 1);
    EXPECT_EQ(sent[0].message, MsgMenuPopup);
    ASSERT_TRUE(Tap(CmdLoad));
    EXPECT_EQ(OpenMenuDepth(), 0);
    EXPECT_EQ(Count(MsgCommand, CmdLoad), 1);
}

TEST_F(CommandBarTest, GreyedItemsCannotBeChosen)
{
    greySave = true;
    greyCompile = true;
    Tap(BarFileTitle);
    EXPECT_FALSE(MenuItemEnabled(CmdSave));
    EXPECT_TRUE(Tap(CmdSave));
    EXPECT_EQ(Count(MsgCommand), 0);
    EXPECT_EQ(OpenMenuDepth(), 1); // stays open

    ASSERT_TRUE(Tap(0)); // "System" opens its pop-up, running the rules again
    EXPECT_EQ(OpenMenuDepth(), 2);
    EXPECT_EQ(Count(MsgMenuPopup), 2);
    EXPECT_TRUE(Tap(CmdCompile));
    EXPECT_EQ(Count(MsgCommand), 0);

    greyCompile = false;
    Tap(BarFileTitle); // closes (a tap outside the menus)
    EXPECT_EQ(OpenMenuDepth(), 0);
    Tap(BarFileTitle);
    Tap(0);
    Tap(CmdCompile);
    EXPECT_EQ(Count(MsgCommand, CmdCompile), 1);
    EXPECT_EQ(OpenMenuDepth(), 0);
}

TEST_F(CommandBarTest, TapOutsideClosesTheMenuAndGoesNoFurther)
{
    Tap(BarFileTitle);
    sent.clear();
    EXPECT_TRUE(Pen(MsgPenDown, 200, 250));
    EXPECT_EQ(OpenMenuDepth(), 0);
    EXPECT_TRUE(Pen(MsgPenUp, 200, 250));
    EXPECT_TRUE(sent.empty());
    EXPECT_FALSE(Pen(MsgPenDown, 200, 250)); // the next tap is the window's again
}

TEST_F(CommandBarTest, KeysWorkTheOpenMenuOnly)
{
    EXPECT_FALSE(Key(KeyDown));
    EXPECT_FALSE(Key(KeyEscape));
    Tap(BarFileTitle);
    // Save, Load, (separator), System, (separator), About, End; Up from nothing lit is End.
    struct Case {
        std::vector<int> keys;
        int command;
    } cases[] = {
        {{KeyDown, KeySpace}, CmdSave},
        {{KeyDown, KeyDown, KeyAction}, CmdLoad},
        {{KeyUp, KeySpace}, CmdEnd},
        {{KeyDown, KeyDown, KeyDown, KeyDown, KeySpace}, CmdAbout},
        {{KeyUp, KeyUp, KeyUp, KeyRight, KeySpace}, CmdCompile},
        {{KeyDown, KeyDown, KeyDown, KeySpace, KeySpace}, CmdCompile},
    };
    for (const Case& c : cases) {
        sent.clear();
        if (OpenMenuDepth() == 0) Tap(BarFileTitle);
        for (int key : c.keys) EXPECT_TRUE(Key(key));
        EXPECT_EQ(Count(MsgCommand, c.command), 1) << c.command;
        EXPECT_EQ(OpenMenuDepth(), 0);
    }
    Tap(BarFileTitle);
    Key(KeyUp), Key(KeyUp), Key(KeyUp), Key(KeyRight);
    EXPECT_EQ(OpenMenuDepth(), 2);
    EXPECT_TRUE(Key(KeyLeft));
    EXPECT_EQ(OpenMenuDepth(), 1);
    EXPECT_TRUE(Key(KeyEscape)); // closes the menu instead of toggling the bar
    EXPECT_EQ(OpenMenuDepth(), 0);
    EXPECT_FALSE(CommandBarTakesMessage(nullptr, MsgKeyUp, KeyEscape, 0)); // closed: keys are the window's
}

TEST_F(CommandBarTest, FrameShowsTheBarAndTheOpenMenuOverBaseBmpRows)
{
    std::vector<uint8_t> rgb;
    int w, h;
    ComposeWindowFrame(&rgb, &w, &h);
    ASSERT_EQ(w, 240);
    ASSERT_EQ(h, 320);
    auto pixel = [&](int x, int y) {
        const uint8_t* p = rgb.data() + 3 * (y * w + x);
        return std::vector<int>{p[0], p[1], p[2]};
    };
    std::vector<int> face = {FaceColour.r, FaceColour.g, FaceColour.b}, white = {255, 255, 255};
    EXPECT_EQ(pixel(120, 12), face);
    EXPECT_EQ(pixel(60, 100), white); // no baseBmp yet: the window's background

    int l, t, r, b;
    CommandBarItemRect(CmdLookBack, &l, &t, &r, &b);
    std::vector<int> released = pixel(l, t + 5);
    Tap(CmdLookBack);
    ComposeWindowFrame(&rgb, &w, &h);
    EXPECT_NE(pixel(l, t + 5), released); // the pressed look

    Tap(BarFileTitle);
    ComposeWindowFrame(&rgb, &w, &h);
    EXPECT_EQ(pixel(60, 100), face); // inside the open menu

    es.commandBarShown = 0;
    ShowCommandBar(false);
    ComposeWindowFrame(&rgb, &w, &h);
    EXPECT_EQ(pixel(120, 12), white);
    EXPECT_EQ(pixel(60, 100), white);
    EXPECT_EQ(OpenMenuDepth(), 0);
}

} // namespace
