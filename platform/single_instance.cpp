// A unix socket named after the user marks the running windowed player. A later player
// connects, says "raise", waits for the answer and leaves; a socket left behind by a
// player that died refuses the connection and is replaced.
#include "platform/single_instance.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

InstanceListener instanceListener;

void SetRaiseRequestHandler(RaiseRequestHandler handler) { instanceListener.raiseHandler = handler; }

void ResetInstanceListener()
{
    StopListeningForOtherInstances();
    instanceListener.raiseHandler = nullptr;
}

static std::string UserName()
{
    if (const passwd* pw = getpwuid(getuid())) return pw->pw_name;
    return std::to_string(getuid());
}

std::string InstanceSocketPath()
{
    std::string name = "tavolin-" + UserName() + ".sock";
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && *runtime) {
        std::string path = std::string(runtime) + "/" + name;
        if (path.size() < sizeof(sockaddr_un{}.sun_path)) return path;
    }
    std::string dir = "/tmp/tavolin-" + std::to_string(getuid());
    mkdir(dir.c_str(), 0700);
    return dir + "/" + name;
}

static bool Address(const std::string& path, sockaddr_un* address)
{
    std::memset(address, 0, sizeof *address);
    address->sun_family = AF_UNIX;
    if (path.size() >= sizeof address->sun_path) return false;
    std::memcpy(address->sun_path, path.c_str(), path.size());
    return true;
}

// Connected socket to a live player, or -1.
static int ConnectTo(const std::string& path)
{
    sockaddr_un address;
    if (!Address(path, &address)) return -1;
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

bool SignalRunningInstance()
{
    int fd = ConnectTo(InstanceSocketPath());
    if (fd < 0) return false;
    timeval wait = {2, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
    const char request[] = "raise\n";
    bool sent = write(fd, request, sizeof request - 1) == static_cast<ssize_t>(sizeof request - 1);
    char answer[8];
    if (sent) {
        ssize_t ignored = read(fd, answer, sizeof answer); // wait until it has been raised
        (void)ignored;
    }
    close(fd);
    return true; // whoever accepts the connection is a running player, answer or not
}

static void Serve(int fd)
{
    while (true) {
        int client = accept4(fd, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0) {
            if (errno == EINTR) continue;
            return; // the socket was shut down
        }
        timeval wait = {2, 0};
        setsockopt(client, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
        char request[16] = {};
        ssize_t got = read(client, request, sizeof request - 1);
        if (got > 0 && std::strncmp(request, "raise", 5) == 0) {
            if (RaiseRequestHandler handler = instanceListener.raiseHandler.load()) handler();
            ssize_t ignored = write(client, "ok\n", 3);
            (void)ignored;
        }
        close(client);
    }
}

static void RemoveAtExit() { StopListeningForOtherInstances(); }

void ListenForOtherInstances()
{
    if (instanceListener.listenFd >= 0) return;
    std::string path = InstanceSocketPath();
    sockaddr_un address;
    if (!Address(path, &address)) return;
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return;
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        int live = errno == EADDRINUSE ? ConnectTo(path) : -1;
        if (live >= 0) { // another player got there first; it keeps the socket
            close(live);
            close(fd);
            return;
        }
        unlink(path.c_str()); // stale, or not a socket of ours at all
        if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
            close(fd);
            return;
        }
    }
    if (listen(fd, 4) != 0) {
        close(fd);
        unlink(path.c_str());
        return;
    }
    if (!instanceListener.atExitSet) std::atexit(RemoveAtExit);
    instanceListener.atExitSet = true;
    instanceListener.listenFd = fd;
    instanceListener.listeningPath = path;
    instanceListener.listener = std::thread(Serve, fd);
}

void StopListeningForOtherInstances()
{
    if (instanceListener.listenFd < 0) return;
    shutdown(instanceListener.listenFd, SHUT_RDWR);
    if (instanceListener.listener.joinable()) instanceListener.listener.join();
    close(instanceListener.listenFd);
    instanceListener.listenFd = -1;
    unlink(instanceListener.listeningPath.c_str());
}
