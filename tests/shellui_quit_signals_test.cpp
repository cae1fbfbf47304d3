// The desktop player under Xvfb, where something could keep it waiting: quit signals while
// a message box is up, and a settings file or a remembered story that is a pipe or a device.
#include "tests/player_run.h"
#include "tests/xvfb_fixture.h"

#include <climits>
#include <cstdlib>

namespace {

class QuitTest : public XvfbTest {
protected:
    void SetUp() override
    {
        XvfbTest::SetUp();
        if (IsSkipped()) return;
        Write(folder + "/story.txt", "%at A Small Story\r\nThe first page.\r\n%n\r\n");
        configHome = folder + "/config";
        ASSERT_EQ(mkdir(configHome.c_str(), 0755), 0);
        ASSERT_EQ(mkdir((configHome + "/tavolin").c_str(), 0755), 0);
        char full[PATH_MAX];
        story = realpath(folder.c_str(), full) ? std::string(full) + "/story.tvs" : "";
        ASSERT_TRUE(StartDisplay()) << "Xvfb did not start";
    }

    // Starts the player and waits for a window of that title (SDL's message boxes included,
    // which xdotool does not find by name).
    bool StartPlayerOrBox(const std::vector<std::string>& args, const std::string& title)
    {
        SpawnPlayer(args);
        for (int attempt = 0; attempt < 80; attempt++) {
            if (X("xwininfo -root -tree").find("\"" + title + "\": (") != std::string::npos) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(250));
        }
        return false;
    }

    // Whether no window of that title is left within five seconds.
    bool WindowGoes(const std::string& title)
    {
        for (int attempt = 0; attempt < 20; attempt++) {
            if (X("xwininfo -root -tree").find("\"" + title + "\": (") == std::string::npos) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(250));
        }
        return false;
    }

    std::string SettingsFile() { return configHome + "/tavolin/settings.ini"; }
    std::string Err() { return ReadAll(folder + "/stderr.txt"); }

    std::string story;
};

// A signal ends the player at once, with a message box up or waiting for a key, and the
// settings are written as at any other end.
TEST_F(QuitTest, QuitSignalsEndThePlayerAtOnceEvenWithABoxUp)
{
    struct Case { int signal; bool box; } cases[] = {
        {SIGTERM, true}, {SIGINT, true}, {SIGHUP, true}, {SIGTERM, false}, {SIGHUP, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(strsignal(c.signal)) + (c.box ? ", with a box up" : ", waiting for a key"));
        std::remove(SettingsFile().c_str());
        // LF line ends: the story loads, and a windowed run says what is wrong in a box.
        Write(folder + "/story.txt", c.box ? "%at A Small Story\nThe first page.\n%n\n"
                                           : "%at A Small Story\r\nThe first page.\r\n%n\r\n");
        ASSERT_TRUE(StartPlayerOrBox({"--scale", "1", story}, c.box ? "Warning" : "A Small Story - Tavolin"))
            << "no window: " << Err();
        kill(player, c.signal);
        EXPECT_EQ(Ended(50), 0) << Err();
        // Written as at any other end; the box comes before the window opens, so only a
        // run that opened its window has a scale and a story to remember.
        std::string settings = ReadAll(SettingsFile());
        EXPECT_NE(settings.find("[story]\n"), std::string::npos) << "settings not written: " << settings;
        if (!c.box) {
            EXPECT_NE(settings.find("scale=1\n"), std::string::npos) << settings;
            EXPECT_NE(settings.find("last=" + story + "\n"), std::string::npos) << settings;
        }
        EXPECT_TRUE(WindowGoes(c.box ? "Warning" : "A Small Story - Tavolin")) << "the box outlives the player";
        Stop(player);
        player = -1;
    }
}

// A settings file that is a pipe or a device is ignored with one line; a remembered story
// that is one is not opened. Neither keeps the window from opening.
TEST_F(QuitTest, SettingsAndLastStoryThatAreNoFilesAreIgnored)
{
    for (bool pipe : {true, false}) {
        SCOPED_TRACE(pipe ? "a pipe" : "/dev/zero");
        std::string settings = SettingsFile(), fake = folder + "/other.tvs";
        std::remove(settings.c_str());
        std::remove(fake.c_str());
        ASSERT_EQ(pipe ? mkfifo(settings.c_str(), 0644) : symlink("/dev/zero", settings.c_str()), 0);
        ASSERT_TRUE(StartPlayerOrBox({"--scale", "1", story}, "A Small Story - Tavolin")) << "no window: " << Err();
        EXPECT_NE(Err().find("settings.ini ignored: "), std::string::npos) << Err();
        EXPECT_NE(Err().find("regular file"), std::string::npos) << Err();
        kill(player, SIGTERM);
        EXPECT_EQ(Ended(50), 0) << Err();
        Stop(player); // only when it did not end

        // The remembered story: the player starts as if there were none (this build folder
        // holds no story, so the start screen shows).
        std::remove(settings.c_str());
        ASSERT_EQ(pipe ? mkfifo(fake.c_str(), 0644) : symlink("/dev/zero", fake.c_str()), 0);
        Write(settings, "[story]\nlast=" + fake + "\n");
        ASSERT_TRUE(StartPlayerOrBox({}, "Tavolin")) << "no window: " << Err();
        EXPECT_NE(Err().find("the last story " + fake + " is ignored"), std::string::npos) << Err();
        kill(player, SIGTERM);
        EXPECT_EQ(Ended(50), 0) << Err();
        Stop(player); // only when it did not end
        EXPECT_TRUE(WindowGoes("Tavolin"));
    }
}

} // namespace
