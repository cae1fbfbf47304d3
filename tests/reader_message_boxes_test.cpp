// Message boxes in the window for a front end with no boxes of its own (as a browser has
// none): each box is a dialog of the reader that takes the following events, one box after
// the other, and nothing waits for the reader to close one.
#include <gtest/gtest.h>

#include <string>

#include "platform/bar_commands.h"
#include "platform/events.h"
#include "platform/front_end.h"
#include "platform/text.h"
#include "platform/window.h"
#include "reader/dialog.h"
#include "reader/input.h"
#include "reader/message_dialog.h"
#include "reader/reader_loop.h"
#include "reader/ui_paint.h"
#include "reader/window_frame.h"
#include "state/engine_state.h"
#include "tests/story_fixture.h"
#include "tests/test_support.h"

namespace {

// The headless driver with its boxes left to the reader.
FrontEnd WithoutBoxes()
{
    // Copies the headless table rather than editing it, so the table TearDown installs again still
    // has its own message boxes.
    FrontEnd table = *HeadlessFrontEnd();
    table.showMessageBox = nullptr;
    return table;
}

class MessageBoxes : public ::testing::Test {
protected:
    // InstallFrontEnd is given this member's address in SetUp, and TearDown installs the headless
    // table again before the fixture, and with it this copy, is destroyed.
    FrontEnd table = WithoutBoxes();
    std::string folder;
    void SetUp() override
    {
        folder = MakeTempFolder();
        CopyDemoStory(folder);
        InstallFrontEnd(&table);
        StartStoryInProcess(folder + "demo.tvs");
        ASSERT_TRUE(es.baseBits);
        ASSERT_FALSE(DialogOpen());
    }
    void TearDown() override
    {
        InstallFrontEnd(HeadlessFrontEnd());
        RemoveFolder(folder);
    }
    // Empty when no dialog is open, so a test can compare captions without checking DialogOpen
    // first.
    static std::u16string Caption() { return DialogOpen() ? OpenDialogOnView()->captionText : u""; }
    static void Key(int key)
    {
        // A frame is shown after both the down and the up, because a queued box opens only when a
        // frame is shown, as the first test checks.
        InputEvent down{InputKeyDown, key, 0, 0, 0, ""}, up{InputKeyUp, key, 0, 0, 0, ""};
        ReaderEvent(down);
        ShowFrameIfChanged();
        ReaderEvent(up);
        ShowFrameIfChanged();
    }
};

TEST_F(MessageBoxes, ABoxIsADialogThatTakesTheEventsUntilItCloses)
{
    // With no save yet, Load queues the "No Save Data." box instead of loading.
    ReaderCommand(CmdLoad); // no save yet
    EXPECT_FALSE(DialogOpen()) << "the event does not wait for the box";
    ShowFrameIfChanged();
    ASSERT_TRUE(DialogOpen()) << "the box opened before the frame was shown";
    EXPECT_EQ(Caption(), u"No Save Data.");
    ASSERT_EQ(ShownMessages().size(), 1u);
    const uint8_t* rgb;
    int w, h;
    LastPresentedFrame(&rgb, &w, &h);
    Rect box = DialogWindowRect(*OpenDialogOnView());
    // Samples the pixel 8 rows below and 60 columns right of the box's top-left corner: at 3 bytes
    // per pixel its offset is 3 * ((top + 8) * w + left + 60), and byte 2 is compared with the
    // selection colour's blue.
    const uint8_t* caption = rgb + 3 * ((box.top + 8) * w + box.left + 60);
    EXPECT_EQ(caption[2], SelectionColour.b) << "the frame shows the box";

    int pos = es.scriptPos;
    Key(KeyDown);
    EXPECT_EQ(es.scriptPos, pos) << "the box took the key";
    EXPECT_TRUE(DialogOpen());
    Key(KeySpace);
    EXPECT_FALSE(DialogOpen());
    std::vector<uint8_t> frame;
    // The frame is composed again directly, and the same pixel is read to show the box is no
    // longer drawn.
    ComposeWindowFrame(&frame, &w, &h);
    EXPECT_NE(frame[3 * ((box.top + 8) * w + box.left + 60) + 2], SelectionColour.b) << "and it is gone";
    Key(KeyDown);
    EXPECT_NE(es.scriptPos, pos) << "the next key reads on";
}

TEST_F(MessageBoxes, BoxesFollowOneAnotherAndClosingTheWindowEndsThem)
{
    ShowMessageBox(u"The first box", u"One");
    ShowMessageBox(u"The second box", u"Two");
    ShowMessageBox(u"The third box", u"Three");
    // The three boxes wait in order; only the next shown frame opens the first.
    EXPECT_FALSE(DialogOpen()) << "showing a box waits for nothing";
    ShowFrameIfChanged();
    EXPECT_EQ(Caption(), u"One");
    Key(KeyEscape);
    EXPECT_EQ(Caption(), u"Two");
    ReaderInputEnded(); // no more input: the box is cancelled, the next one comes
    EXPECT_EQ(Caption(), u"Three");
    // A close while a box is open drops the remaining box and asks to quit with code 0.
    ReaderEvent(InputEvent{InputClose, 0, 0, 0, 0, ""});
    EXPECT_FALSE(DialogOpen());
    int code = -1;
    EXPECT_TRUE(QuitRequested(&code));
    EXPECT_EQ(code, 0);
}

TEST_F(MessageBoxes, ALongTextWrapsInsideABoxThatFitsTheScreen)
{
    std::u16string text;
    // Twelve copies of a 30-character sentence give 360 characters, far wider than one line of the
    // box.
    for (int i = 0; i < 12; i++) text += u"A line of the box that wraps. ";
    Dialog dialog;
    LoadMessageDialog(&dialog, text.c_str(), u"Warning");
    Rect window = DialogWindowRect(dialog), textRect, ok;
    EXPECT_GE(window.left, 0);
    EXPECT_LE(window.right, es.screenWidth);
    EXPECT_LE(window.bottom, es.screenHeight);
    ASSERT_TRUE(DialogPartRect(dialog, MessageTextControl, &textRect));
    ASSERT_TRUE(DialogPartRect(dialog, 1, &ok));
    // With TextMeasure and a height of 1 << 20, TextDraw draws nothing and returns the height the
    // word-wrapped text needs at the text part's width.
    DrawingContext measure{nullptr, 0, 0, UiFontHeight};
    int needed = TextDraw(&measure, text.c_str(), 0, 0, textRect.right - textRect.left, 1 << 20,
                          TextWordBreak | TextMeasure);
    EXPECT_GT(needed, 3 * UiFontHeight) << "the text takes several lines";
    EXPECT_GE(textRect.bottom - textRect.top, needed) << "every line shows";
    EXPECT_LE(textRect.bottom, ok.top) << "above the button";
}

} // namespace
