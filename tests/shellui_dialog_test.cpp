// The dialogs driven by scripted events: the scenario chooser and "Version Info".
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "state/engine_state.h"
#include "platform/window.h"
#include "platform/events.h"
#include "reader/chooser_dialog.h"
#include "reader/dialog.h"
#include "reader/info_dialog.h"
#include "reader/reader_loop.h"
#include "reader/window_frame.h"

namespace {

// The dialog on view takes the driver's events as the front end's loop hands them over;
// events that run out cancel it. The frame is shown while it is open, as the loop shows it.
void RunDialogEvents()
{
    ShowFrameIfChanged();
    InputEvent event;
    while (DialogOpen() && NextEvent(&event)) {
        ReaderEvent(event);
        if (DialogOpen()) ShowFrameIfChanged();
    }
    if (DialogOpen()) ReaderInputEnded();
}

int chosenAtEnd = -2;
void ChooserEnded(Dialog* dialog) { chosenAtEnd = dialog->chosen; }

int RunChooser(const std::vector<std::u16string>& names)
{
    chosenAtEnd = -2;
    OpenChooserDialog(names, ChooserEnded);
    RunDialogEvents();
    return chosenAtEnd;
}

class DialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        InitEngineState();
        es.screenWidth = 240;
        es.screenHeight = 320;
    }
    void TearDown() override
    {
        std::string error;
        SetHeadlessEvents("", &error);
    }
    void Events(const std::string& list)
    {
        std::string error;
        ASSERT_TRUE(SetHeadlessEvents(list, &error)) << error;
    }
    static std::string Tap(const Rect& r)
    {
        return "tap:" + std::to_string((r.left + r.right) / 2) + ":" + std::to_string((r.top + r.bottom) / 2);
    }
    const std::vector<std::u16string> names = {u"a.tvs", u"b.tvc", u"c.tvs"};
};

TEST_F(DialogTest, ChooserKeysTable)
{
    struct Case {
        const char* events;
        int chosen;
    } cases[] = {
        {"space", 0},                       // the first name is selected when it opens
        {"action", 0},
        {"down,space", 1},
        {"down,down,down,down,action", 2},  // the selection stops at the last name
        {"down,up,up,space", 0},
        {"down,escape", -1},                // cancel chooses nothing
        {"", -1},                           // no more events: cancelled, never waiting
        {"left,right,timer,space", 0},
    };
    for (const Case& c : cases) {
        Events(c.events);
        EXPECT_EQ(RunChooser(names), c.chosen) << c.events;
    }
}

TEST_F(DialogTest, ChooserTaps)
{
    Dialog layout;
    LoadChooserDialog(&layout);
    layout.listItems = names;
    Rect ok, close;
    ASSERT_TRUE(DialogPartRect(layout, CaptionOkPart, &ok));
    ASSERT_TRUE(DialogPartRect(layout, CaptionClosePart, &close));
    std::string second = Tap(DialogListItemRect(layout, 1)), third = Tap(DialogListItemRect(layout, 2));
    struct Case {
        std::string events;
        int chosen;
    } cases[] = {
        {second + "," + Tap(ok), 1},
        {third + "," + third, 2},           // a double tap chooses
        {second + "," + Tap(close), -1},
        {Tap(DialogListItemRect(layout, 5)) + ",space", 0}, // below the last name: nothing changes
    };
    for (const Case& c : cases) {
        Events(c.events);
        EXPECT_EQ(RunChooser(names), c.chosen) << c.events;
    }
}

// Wraps the chooser's handler to look at the list when the dialog ends.
int endTop = -1, endSelection = -1;
void WatchingChooser(Dialog* dialog, int kind, int control, int notification)
{
    if (kind == DialogCommand) {
        endTop = dialog->listTop;
        endSelection = dialog->listSelection;
    }
    ChooserDialogProc(dialog, kind, control, notification);
}

TEST_F(DialogTest, LongListScrollsToKeepTheSelectionOnView)
{
    std::vector<std::u16string> many;
    for (int i = 0; i < 30; i++) many.push_back(u"story" + std::u16string(1, char16_t(u'A' + i)) + u".tvs");
    Dialog dialog;
    LoadChooserDialog(&dialog);
    dialog.listItems = many;
    int rows = DialogListRows(dialog);
    ASSERT_GT(rows, 3);
    ASSERT_LT(rows, 30);
    std::string downs;
    for (int i = 0; i < rows + 2; i++) downs += "down,";
    Events(downs + "space");
    chosenAtEnd = -2;
    OpenDialog(dialog, WatchingChooser, ChooserEnded);
    RunDialogEvents();
    EXPECT_EQ(endSelection, rows + 2);
    EXPECT_EQ(endTop, 3); // the selection is the last row on view
    EXPECT_EQ(chosenAtEnd, rows + 2);
}

TEST_F(DialogTest, InfoDialogShowsTheScriptsStringsEvenWhenEmpty)
{
    Dialog dialog;
    LoadInfoDialog(&dialog);
    EXPECT_EQ(*DialogItemText(&dialog, InfoTitleControl), u"Title:");
    InfoDialogProc(&dialog, DialogOpened, 0, 0);
    EXPECT_EQ(*DialogItemText(&dialog, InfoTitleControl), u"");
    EXPECT_EQ(*DialogItemText(&dialog, InfoVersionControl), u"");
    EXPECT_EQ(*DialogItemText(&dialog, InfoAuthorControl), u"");
    EXPECT_EQ(dialog.focus, 1);

    std::u16string title = u"霧の館", version = u"1.2", author = u"Aki";
    title.copy(es.scenarioTitle, title.size());
    version.copy(es.scenarioVersion, version.size());
    author.copy(es.scenarioAuthor, author.size());
    LoadInfoDialog(&dialog);
    InfoDialogProc(&dialog, DialogOpened, 0, 0);
    EXPECT_EQ(*DialogItemText(&dialog, InfoTitleControl), title);
    EXPECT_EQ(*DialogItemText(&dialog, InfoVersionControl), version);
    EXPECT_EQ(*DialogItemText(&dialog, InfoAuthorControl), author);
}

TEST_F(DialogTest, InfoDialogEndsOnOkAndCancelOnly)
{
    struct Case { int control, notification; bool closes; } cases[] = {{1, 0, true}, {2, 0, true}, {3, 0, false}, {1, 1, false}};
    for (const Case& c : cases) {
        Dialog dialog;
        LoadInfoDialog(&dialog);
        InfoDialogProc(&dialog, DialogCommand, c.control, c.notification);
        bool closes = c.closes;
        int command = c.control;
        EXPECT_EQ(dialog.ended, closes) << command;
        if (closes) {
            EXPECT_EQ(dialog.result, 1);
        }
    }
}

TEST_F(DialogTest, InfoDialogRunsOverTheFrameAndLetsGo)
{
    Dialog layout;
    LoadInfoDialog(&layout);
    Rect window = DialogWindowRect(layout), ok;
    // 123 x 139 units at 1.5 pixels each, a 2-pixel frame and an 18-pixel caption, centred.
    EXPECT_EQ(window.right - window.left, 188);
    EXPECT_EQ(window.bottom - window.top, 230);
    EXPECT_EQ(window.left, 26);
    EXPECT_EQ(window.top, 45);
    ASSERT_TRUE(DialogPartRect(layout, 1, &ok));
    EXPECT_EQ(ok.left - window.left, 2 + 52);

    std::vector<uint8_t> before, after;
    int w, h;
    ComposeWindowFrame(&before, &w, &h);
    StartTimer(1000, 500); // the page cursor's blink, which the driver's "timer" needs
    int blinks = 0;
    for (std::string events : std::vector<std::string>{"space", "action", "escape", "down,up", Tap(ok), "timer,escape"}) {
        int phase = es.cursorPhase;
        Events(events);
        OpenInfoDialog(nullptr);
        RunDialogEvents();
        blinks += es.cursorPhase != phase;
        const uint8_t* shown;
        LastPresentedFrame(&shown, &w, &h);
        ASSERT_EQ(w, 240);
        const uint8_t* caption = shown + 3 * ((window.top + 8) * w + window.left + 40);
        EXPECT_EQ(caption[2], SelectionColour.b) << events; // it was on view while it ran
        ComposeWindowFrame(&after, &w, &h);
        EXPECT_EQ(after, before) << events; // and is gone from the frame afterwards
    }
    EXPECT_EQ(blinks, 1); // the blink goes on under the dialog
    StopTimer(1000);
}

} // namespace
