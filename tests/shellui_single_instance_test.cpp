// One windowed player per user: the socket in the runtime folder.
#include <gtest/gtest.h>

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

} // namespace
