// The command bar: what a tap or a key does on the bar and in its menus, and what it asks
// of the reader.
#include <gtest/gtest.h>

#include <vector>

#include "state/engine_state.h"
#include "platform/window.h"
#include "platform/text.h"
#include "reader/command_bar.h"
#include "reader/ui_paint.h"
#include "reader/window_frame.h"

namespace {

struct Sent {
    int kind;
    int command;
};
std::vector<Sent> sent;
bool greySave = false, greyCompile = false;

// Stands in for the reader: records what the bar asks for and greys items as a menu opens.
bool Record(bool taken, const BarRequests& requests)
{
    for (int i = 0; i < requests.count; i++) {
        sent.push_back({requests.items[i].kind, requests.items[i].command});
        if (requests.items[i].kind == BarMenuOpening) {
            EnableMenuItem(CmdSave, !greySave);
            EnableMenuItem(CmdCompile, !greyCompile);
        }
    }
    return taken;
}

class CommandBarTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        InitEngineState();
        es.screenWidth = 240;
        es.screenHeight = 320;
        es.topOffset = CommandBarHeight;
        CreateCommandBar();
        sent.clear();
        greySave = greyCompile = false;
    }

    bool Pen(int phase, int x, int y)
    {
        BarRequests requests;
        bool taken = CommandBarTakesPen(phase, x, y, &requests);
        return Record(taken, requests);
    }
    // A tap at the centre of a part; true when the bar took both halves.
    bool Tap(int part)
    {
        int l, t, r, b;
        if (!CommandBarItemRect(part, &l, &t, &r, &b)) return false;
        bool down = Pen(PenPhaseDown, (l + r) / 2, (t + b) / 2);
        bool up = Pen(PenPhaseUp, (l + r) / 2, (t + b) / 2);
        return down && up;
    }
    bool Key(int key)
    {
        BarRequests requests;
        bool taken = CommandBarTakesKey(true, key, &requests);
        return Record(taken, requests);
    }
    bool KeyReleased(int key)
    {
        BarRequests requests;
        return CommandBarTakesKey(false, key, &requests);
    }
    int Count(int kind, int command = -1)
    {
        int n = 0;
        for (const Sent& s : sent)
            if (s.kind == kind && (command == -1 || s.command == command)) n++;
        return n;
    }
};

TEST_F(CommandBarTest, ButtonsAskForTheirCommands)
{
    struct Case {
        int part;
        int kind;
        int command;
    } cases[] = {
        {BarHelpButton, BarHelpPressed, 0},
        {CmdOk, BarCommandChosen, CmdOk},
        {BarCloseButton, BarClosePressed, 0},
        {CmdLookBack, BarCommandChosen, CmdLookBack},
    };
    for (const Case& c : cases) {
        sent.clear();
        ASSERT_TRUE(Tap(c.part)) << c.part;
        ASSERT_EQ(sent.size(), 1u) << c.part;
        EXPECT_EQ(sent[0].kind, c.kind) << c.part;
        EXPECT_EQ(sent[0].command, c.command) << c.part;
    }
}

TEST_F(CommandBarTest, LookBackButtonFlipsItsOwnLookUntilSetAgain)
{
    EXPECT_EQ(LookBackButtonState(), 4);
    Tap(CmdLookBack);
    EXPECT_EQ(LookBackButtonState(), 6);
    SetLookBackButtonState(4); // what the reader does when LookBack did not start
    EXPECT_EQ(LookBackButtonState(), 4);
}

TEST_F(CommandBarTest, PressLeavingTheButtonSendsNothing)
{
    int l, t, r, b;
    ASSERT_TRUE(CommandBarItemRect(BarHelpButton, &l, &t, &r, &b));
    EXPECT_TRUE(Pen(PenPhaseDown, l + 2, t + 2));
    EXPECT_TRUE(Pen(PenPhaseMove, l + 2, 200)); // the stroke stays with the bar
    EXPECT_TRUE(Pen(PenPhaseUp, l + 2, 200));
    EXPECT_TRUE(sent.empty());
}

TEST_F(CommandBarTest, TapsBelowTheBarOrWithTheBarHiddenGoToTheWindow)
{
    EXPECT_FALSE(Pen(PenPhaseDown, 120, CommandBarHeight));
    EXPECT_FALSE(Pen(PenPhaseUp, 120, CommandBarHeight));
    es.commandBarShown = 0;
    ShowCommandBar(false);
    EXPECT_FALSE(Pen(PenPhaseDown, 20, 10));
    EXPECT_FALSE(Pen(PenPhaseUp, 20, 10));
    EXPECT_TRUE(sent.empty());
    int l, t, r, b;
    EXPECT_FALSE(CommandBarItemRect(BarFileTitle, &l, &t, &r, &b));
}

TEST_F(CommandBarTest, MenuOpensAfterTheEnablingRulesAndChoosesItems)
{
    ASSERT_TRUE(Tap(BarFileTitle));
    EXPECT_EQ(OpenMenuDepth(), 1);
    ASSERT_EQ(Count(BarMenuOpening), 1);
    EXPECT_EQ(sent[0].kind, BarMenuOpening);
    ASSERT_TRUE(Tap(CmdLoad));
    EXPECT_EQ(OpenMenuDepth(), 0);
    EXPECT_EQ(Count(BarCommandChosen, CmdLoad), 1);
}

TEST_F(CommandBarTest, GreyedItemsCannotBeChosen)
{
    greySave = true;
    greyCompile = true;
    Tap(BarFileTitle);
    EXPECT_FALSE(MenuItemEnabled(CmdSave));
    EXPECT_TRUE(Tap(CmdSave));
    EXPECT_EQ(Count(BarCommandChosen), 0);
    EXPECT_EQ(OpenMenuDepth(), 1); // stays open

    ASSERT_TRUE(Tap(0)); // "System" opens its pop-up, running the rules again
    EXPECT_EQ(OpenMenuDepth(), 2);
    EXPECT_EQ(Count(BarMenuOpening), 2);
    EXPECT_TRUE(Tap(CmdCompile));
    EXPECT_EQ(Count(BarCommandChosen), 0);

    greyCompile = false;
    Tap(BarFileTitle); // closes (a tap outside the menus)
    EXPECT_EQ(OpenMenuDepth(), 0);
    Tap(BarFileTitle);
    Tap(0);
    Tap(CmdCompile);
    EXPECT_EQ(Count(BarCommandChosen, CmdCompile), 1);
    EXPECT_EQ(OpenMenuDepth(), 0);
}

TEST_F(CommandBarTest, TapOutsideClosesTheMenuAndGoesNoFurther)
{
    Tap(BarFileTitle);
    sent.clear();
    EXPECT_TRUE(Pen(PenPhaseDown, 200, 250));
    EXPECT_EQ(OpenMenuDepth(), 0);
    EXPECT_TRUE(Pen(PenPhaseUp, 200, 250));
    EXPECT_TRUE(sent.empty());
    EXPECT_FALSE(Pen(PenPhaseDown, 200, 250)); // the next tap is the window's again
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
        EXPECT_EQ(Count(BarCommandChosen, c.command), 1) << c.command;
        EXPECT_EQ(OpenMenuDepth(), 0);
    }
    Tap(BarFileTitle);
    Key(KeyUp), Key(KeyUp), Key(KeyUp), Key(KeyRight);
    EXPECT_EQ(OpenMenuDepth(), 2);
    EXPECT_TRUE(Key(KeyLeft));
    EXPECT_EQ(OpenMenuDepth(), 1);
    EXPECT_TRUE(Key(KeyEscape)); // closes the menu instead of toggling the bar
    EXPECT_EQ(OpenMenuDepth(), 0);
    EXPECT_FALSE(KeyReleased(KeyEscape)); // closed: keys are the window's
}

// A held Escape repeats: the first closes the menu, the repeats must not reach the
// window and hide the bar. Once Escape is released, it is the window's again.
TEST_F(CommandBarTest, EscapeClosesTheWholeMenuAndItsRepeatsGoNoFurther)
{
    for (bool submenu : {false, true}) {
        Tap(BarFileTitle);
        if (submenu) Tap(0);
        ASSERT_EQ(OpenMenuDepth(), submenu ? 2 : 1);
        sent.clear();
        EXPECT_TRUE(Key(KeyEscape));
        EXPECT_EQ(OpenMenuDepth(), 0);
        EXPECT_TRUE(Key(KeyEscape)); // a repeat
        EXPECT_TRUE(sent.empty());
        EXPECT_FALSE(KeyReleased(KeyEscape));
        EXPECT_FALSE(Key(KeyEscape));
    }
}

// Every item of every menu shows its whole text on one line, as the text service draws
// it alone with room to spare: the ink in the item's text rectangle is the same.
TEST_F(CommandBarTest, EveryMenuItemShowsItsWholeTextOnOneLine)
{
    UseFixedMetricsText(false);
    Tap(BarFileTitle);
    Tap(0); // both menus open
    ASSERT_EQ(OpenMenuDepth(), 2);
    std::vector<uint8_t> rgb;
    int w, h;
    ComposeWindowFrame(&rgb, &w, &h);
    int items = 0;
    for (int level = 0; level < 2; level++) {
        std::vector<const char16_t*> texts = MenuItemTexts(level);
        ASSERT_FALSE(texts.empty());
        for (size_t i = 0; i < texts.size(); i++) {
            int l, t, r, b;
            ASSERT_TRUE(MenuItemTextRect(level, static_cast<int>(i), &l, &t, &r, &b));
            if (!texts[i]) continue;
            items++;
            // The text alone, with room to spare, on the item's background.
            const uint8_t* bg = rgb.data() + 3 * (static_cast<size_t>(b - 1) * w + l);
            Colour8 back = {bg[0], bg[1], bg[2]};
            int rw = 1024, rh = b - t;
            std::vector<uint8_t> alone(static_cast<size_t>(rw) * rh * 3);
            Frame frame{alone.data(), rw, rh};
            FillRect(frame, {0, 0, rw, rh}, back);
            DrawUiText(frame, texts[i], {0, 0, rw, rh}, 0, InkColour);
            int inked = 0, differing = 0;
            for (int y = 0; y < rh; y++)
                for (int x = 0; x < rw; x++) {
                    const uint8_t* a = alone.data() + 3 * (static_cast<size_t>(y) * rw + x);
                    bool ink = a[0] != back.r || a[1] != back.g || a[2] != back.b;
                    inked += ink;
                    bool shown = false;
                    if (l + x < r && l + x < w) {
                        const uint8_t* p = rgb.data() + 3 * (static_cast<size_t>(t + y) * w + l + x);
                        shown = p[0] != back.r || p[1] != back.g || p[2] != back.b;
                    }
                    differing += ink != shown;
                }
            EXPECT_GT(inked, 0) << "menu " << level << " item " << i;
            EXPECT_EQ(differing, 0) << "menu " << level << " item " << i << ": wrapped or clipped";
            EXPECT_LE(r, w) << "menu " << level << " item " << i << " leaves the screen";
        }
    }
    EXPECT_EQ(items, 6);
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
