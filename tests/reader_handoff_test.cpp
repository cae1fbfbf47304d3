// A story handed over by a later player replaces the open one in the running reader: the
// open one's place is kept, the new one starts as a start with its path would, and one that
// will not start leaves the reader where it was.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/bar_commands.h"
#include "platform/events.h"
#include "platform/platform_settings.h"
#include "platform/surface.h"
#include "platform/window.h"
#include "reader/dialog.h"
#include "reader/resume_point.h"
#include "tests/player_run.h"
#include "tests/story_fixture.h"

namespace fs = std::filesystem;
using player_run::TempFolder;

namespace {

void WriteStory(const std::string& folder, const std::string& name, const std::string& text)
{
    fs::create_directories(folder);
    std::ofstream(folder + "/" + name + ".tvs", std::ios::binary)
        << name << ".txt\r\n" << name << ".lst\r\n240,320\r\n3\r\n";
    std::ofstream(folder + "/" + name + ".lst", std::ios::binary) << "*\r\n";
    std::ofstream(folder + "/" + name + ".txt", std::ios::binary) << "%d010,010,220,280\r\n" << text;
}

struct Place {
    std::u16string story;
    int scriptPos = 0;
    std::string screen; // baseBmp's bytes
    bool operator==(const Place&) const = default;
};

class HandOffTest : public ::testing::Test {
protected:
    TempFolder root;
    std::string a = root / "a/a.tvs", b = root / "b/b.tvs";

    void SetUp() override
    {
        setenv("XDG_STATE_HOME", (root / "state").c_str(), 1);
        setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);
        WriteStory(root / "a", "a", "Story A, page one.\r\n%n\r\nStory A, page two.\r\n%n\r\nStory A, page three.\r\n%n\r\n");
        WriteStory(root / "b", "b", "Another story begins.\r\n%n\r\nIts second page.\r\n%n\r\n");
    }
    void TearDown() override
    {
        unsetenv("XDG_STATE_HOME");
        unsetenv("XDG_DATA_HOME");
    }

    // A start as a window's run makes it: resume points read and written.
    static void Start(const std::string& path)
    {
        StartStoryInProcess(path, true);
        ShowFrameIfChanged();
    }
    static void Send(const InputEvent& event)
    {
        ReaderEvent(event);
        ShowFrameIfChanged();
    }
    static void Stroke(int key)
    {
        InputEvent down, up;
        down.kind = InputKeyDown;
        up.kind = InputKeyUp;
        down.key = up.key = key;
        Send(down);
        Send(up);
    }
    static void HandOver(const std::string& path)
    {
        InputEvent event;
        event.kind = InputOpenStory;
        event.file = path;
        Send(event);
    }
    static Place Now()
    {
        Place place{es.scenarioName, es.scriptPos, ""};
        if (es.baseBits)
            place.screen.assign(reinterpret_cast<const char*>(es.baseBits),
                                static_cast<size_t>(SurfaceBytes(es.baseDC.width, es.baseDC.height, 24)));
        return place;
    }
    // A read to its second page, as the reader left it.
    Place ReadToSecondPage()
    {
        Start(a);
        Stroke(KeyDown);
        EXPECT_EQ(std::u16string(es.scenarioName), u"a.tvs");
        return Now();
    }
};

// The handed story shows its first page as a start with it shows it, the story it replaced
// keeps its place, and handed back that one continues there.
TEST_F(HandOffTest, TheHandedStoryOpensAndTheReplacedOneKeepsItsPlace)
{
    Start(b);
    Place bStart = Now();
    Place aRead = ReadToSecondPage();
    std::string aResume = ResumePointPath();
    ASSERT_FALSE(aResume.empty());
    EXPECT_FALSE(fs::exists(aResume));

    HandOver(b);
    EXPECT_TRUE(bStart == Now()) << "the other story's first page";
    EXPECT_TRUE(fs::exists(aResume)) << "the replaced story's resume point";
    EXPECT_FALSE(QuitRequested(nullptr));
    Stroke(KeyDown);

    HandOver(a);
    EXPECT_TRUE(aRead == Now()) << "continued where it was left";
}

// While a dialog is open the handed story waits, and opens once the reader has closed it.
TEST_F(HandOffTest, AnOpenDialogIsAnsweredFirst)
{
    Start(b);
    Place bStart = Now();
    Place aRead = ReadToSecondPage();
    InputEvent about;
    about.kind = InputCommand;
    about.command = CmdAbout;
    Send(about);
    ASSERT_TRUE(DialogOpen());
    HandOver(b);
    EXPECT_TRUE(DialogOpen());
    EXPECT_TRUE(aRead == Now()) << "nothing changed under the dialog";
    Stroke(KeyEscape);
    EXPECT_FALSE(DialogOpen());
    EXPECT_TRUE(bStart == Now());
}

// A path that is no story shows the boxes a start with it shows, and the reader is back
// where it was rather than ended.
TEST_F(HandOffTest, APathThatIsNoStoryLeavesTheReaderWhereItWas)
{
    fs::create_directories(root / "empty");
    WriteStory(root / "broken", "broken", "");
    fs::remove(root / "broken/broken.txt");
    for (const std::string& path : {root / "empty", root / "broken/broken.tvs"}) {
        Start(path);
        ASSERT_TRUE(QuitRequested(nullptr)) << path << ": a start with it fails";
        std::vector<ShownMessage> expected = ShownMessages();
        ASSERT_FALSE(expected.empty()) << path;

        Place aRead = ReadToSecondPage();
        ClearShownMessages();
        HandOver(path);
        ASSERT_EQ(ShownMessages().size(), expected.size()) << path;
        for (size_t i = 0; i < expected.size(); i++) {
            EXPECT_EQ(ShownMessages()[i].text, expected[i].text) << path;
            EXPECT_EQ(ShownMessages()[i].caption, expected[i].caption) << path;
        }
        EXPECT_FALSE(QuitRequested(nullptr)) << path;
        EXPECT_TRUE(aRead == Now()) << path;
    }
}

} // namespace
