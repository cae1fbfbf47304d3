// One windowed player per user: the socket in the runtime folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include "platform/single_instance.h"

namespace {

std::atomic<int> raises{0};
void CountRaise() { raises++; }

class SingleInstanceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = ::testing::TempDir() + "tavolin-runtime-XXXXXX";
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder = pattern;
        const char* old = std::getenv("XDG_RUNTIME_DIR");
        hadOld = old != nullptr;
        if (old) oldRuntime = old;
        setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);
        raises = 0;
        SetRaiseRequestHandler(CountRaise);
    }
    void TearDown() override
    {
        ResetInstanceListener();
        unlink(InstanceSocketPath().c_str());
        rmdir(folder.c_str());
        if (hadOld) setenv("XDG_RUNTIME_DIR", oldRuntime.c_str(), 1);
        else unsetenv("XDG_RUNTIME_DIR");
    }
    std::string folder, oldRuntime;
    bool hadOld = false;
};

bool Exists(const std::string& path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0;
}

TEST_F(SingleInstanceTest, SecondPlayerFindsTheFirstAndAsksItToRaise)
{
    std::string path = InstanceSocketPath();
    EXPECT_EQ(path.rfind(folder + "/tavolin-", 0), 0u) << path;
    EXPECT_FALSE(SignalRunningInstance());
    ListenForOtherInstances();
    EXPECT_TRUE(Exists(path));
    EXPECT_TRUE(SignalRunningInstance());
    EXPECT_TRUE(SignalRunningInstance());
    EXPECT_EQ(raises.load(), 2); // answered only after the raise was asked for
    StopListeningForOtherInstances();
    EXPECT_FALSE(Exists(path));
    EXPECT_FALSE(SignalRunningInstance());
}

TEST_F(SingleInstanceTest, StaleSocketOfADeadPlayerIsReplaced)
{
    std::string path = InstanceSocketPath();
    int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    path.copy(address.sun_path, path.size());
    ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    close(fd); // the file stays, nobody listens
    ASSERT_TRUE(Exists(path));
    EXPECT_FALSE(SignalRunningInstance());
    ListenForOtherInstances();
    EXPECT_TRUE(SignalRunningInstance());
    EXPECT_EQ(raises.load(), 1);
}

// A raw client, as a player of another make (or a broken one) would talk.
std::string Exchange(const std::string& path, const std::string& bytes)
{
    int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    path.copy(address.sun_path, path.size());
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        close(fd);
        return "no connection";
    }
    size_t sent = 0;
    while (sent < bytes.size()) {
        ssize_t n = send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) break;
        sent += static_cast<size_t>(n);
    }
    shutdown(fd, SHUT_WR);
    char answer[8] = {};
    ssize_t got = read(fd, answer, sizeof answer - 1);
    close(fd);
    return got > 0 ? std::string(answer, static_cast<size_t>(got)) : "";
}

// A story given to the second player reaches the first, which is raised as well; the newest
// story handed over is the one that waits.
TEST_F(SingleInstanceTest, ASecondPlayerHandsItsStoryToTheFirst)
{
    ListenForOtherInstances();
    std::string story;
    EXPECT_FALSE(TakeHandedStory(&story));
    EXPECT_TRUE(SignalRunningInstance("/stories/one/one.tvs"));
    EXPECT_TRUE(SignalRunningInstance("/stories/two"));
    EXPECT_EQ(raises.load(), 2);
    ASSERT_TRUE(TakeHandedStory(&story));
    EXPECT_EQ(story, "/stories/two");
    EXPECT_FALSE(TakeHandedStory(&story)) << "taken once";
    EXPECT_TRUE(SignalRunningInstance());
    EXPECT_FALSE(TakeHandedStory(&story)) << "a raise hands nothing over";
}

// A request that is malformed, too long or unfinished is dropped with no answer, nothing
// raised or handed over, and the listener goes on serving.
TEST_F(SingleInstanceTest, MalformedRequestsAreDroppedAndTheListenerGoesOn)
{
    ListenForOtherInstances();
    const std::string path = InstanceSocketPath();
    const std::string cases[] = {
        "open 1\nx",
        "open 4\n/abc/more",
        "open 9999\n" + std::string(20000, '/'),
        "open 10\n/short",   // the sender stops writing before the path is whole
        "whatever",
        "",
    };
    for (const std::string& bytes : cases) {
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(Exchange(path, bytes), "") << bytes.substr(0, 20);
        std::string said = ::testing::internal::GetCapturedStderr();
        EXPECT_NE(said.find("dropped"), std::string::npos) << said;
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    }
    std::string story;
    EXPECT_FALSE(TakeHandedStory(&story));
    EXPECT_EQ(raises.load(), 0);
    EXPECT_EQ(Exchange(path, "open 2\n/b"), "ok\n");
    ASSERT_TRUE(TakeHandedStory(&story));
    EXPECT_EQ(story, "/b");
}

} // namespace
