// The modal dialogs driven by scripted events: the scenario chooser and "Version Info".
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "state/engine_state.h"
#include "platform/chooser.h"
#include "platform/events.h"
#include "reader/chooser_dialog.h"
#include "reader/dialog.h"
#include "reader/info_dialog.h"
#include "reader/window_frame.h"

namespace {

std::vector<int> messages;
intptr_t RecordingProc(Window, int message, uintptr_t, intptr_t)
{
    messages.push_back(message);
    return 0;
}

class DialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        InitEngineState();
        es.screenWidth = 240;
        es.screenHeight = 320;
        messages.clear();
        SetWindowProc(RecordingProc);
    }
    void TearDown() override
    {
        SetWindowProc(nullptr);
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
    RegisterChooserDialog();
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
        EXPECT_EQ(ChooseScenario(nullptr, names), c.chosen) << c.events;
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
        EXPECT_EQ(ChooseScenarioDialog(nullptr, names), c.chosen) << c.events;
    }
}

// Wraps the chooser's handler to look at the list when the dialog ends.
int endTop = -1, endSelection = -1;
bool WatchingChooser(Dialog* dialog, int message, uintptr_t wParam, intptr_t lParam)
{
    if (message == DlgCommand) {
        endTop = dialog->listTop;
        endSelection = dialog->listSelection;
    }
    return ChooserDialogProc(dialog, message, wParam, lParam);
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
    struct {
        const std::vector<std::u16string>* names;
        int chosen;
    } record{&many, -1};
    dialog.data = &record;
    RunModalDialog(nullptr, &dialog, WatchingChooser);
    EXPECT_EQ(endSelection, rows + 2);
    EXPECT_EQ(endTop, 3); // the selection is the last row on view
    EXPECT_EQ(record.chosen, rows + 2);
}

TEST_F(DialogTest, InfoDialogShowsTheScriptsStringsEvenWhenEmpty)
{
    Dialog dialog;
    LoadInfoDialog(&dialog);
    EXPECT_EQ(*DialogItemText(&dialog, InfoTitleControl), u"Title:");
    InfoDialogProc(&dialog, DlgInit, 0, 0);
    EXPECT_EQ(*DialogItemText(&dialog, InfoTitleControl), u"");
    EXPECT_EQ(*DialogItemText(&dialog, InfoVersionControl), u"");
    EXPECT_EQ(*DialogItemText(&dialog, InfoAuthorControl), u"");
    EXPECT_EQ(dialog.focus, 1);

    std::u16string title = u"霧の館", version = u"1.2", author = u"Aki";
    title.copy(es.scenarioTitle, title.size());
    version.copy(es.scenarioVersion, version.size());
    author.copy(es.scenarioAuthor, author.size());
    LoadInfoDialog(&dialog);
    InfoDialogProc(&dialog, DlgInit, 0, 0);
    EXPECT_EQ(*DialogItemText(&dialog, InfoTitleControl), title);
    EXPECT_EQ(*DialogItemText(&dialog, InfoVersionControl), version);
    EXPECT_EQ(*DialogItemText(&dialog, InfoAuthorControl), author);
}

TEST_F(DialogTest, InfoDialogEndsOnOkAndCancelOnly)
{
    for (uintptr_t command : {uintptr_t(1), uintptr_t(2), uintptr_t(3), uintptr_t(1) | (1u << 16)}) {
        Dialog dialog;
        LoadInfoDialog(&dialog);
        bool handled = InfoDialogProc(&dialog, DlgCommand, command, 0);
        bool closes = command == 1 || command == 2;
        EXPECT_EQ(handled, closes) << command;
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
    StartWindowTimer(nullptr, 1000, 500); // the page cursor's blink, which the driver's "timer" needs
    for (std::string events : std::vector<std::string>{"space", "action", "escape", "down,up", Tap(ok), "timer,escape"}) {
        messages.clear();
        Events(events);
        ShowInfoDialog(nullptr);
        const uint8_t* shown;
        LastPresentedFrame(&shown, &w, &h);
        ASSERT_EQ(w, 240);
        const uint8_t* caption = shown + 3 * ((window.top + 8) * w + window.left + 40);
        EXPECT_EQ(caption[2], SelectionColour.b) << events; // it was on view while it ran
        ComposeWindowFrame(&after, &w, &h);
        EXPECT_EQ(after, before) << events; // and is gone from the frame afterwards
    }
    EXPECT_EQ(messages, std::vector<int>({MsgTimer})); // the blink goes on under the dialog
    StopWindowTimer(nullptr, 1000);
}

} // namespace
