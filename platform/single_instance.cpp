// A unix socket named after the user marks the running windowed player. A later player
// connects, says "raise" or hands over a story, waits for the answer and leaves; a socket
// left behind by a player that died refuses the connection and is replaced. The socket's
// folder is the user's own, and the listener checks the peer's user all the same: a
// handed path is opened as a story, so only the user may hand one over.
#include "platform/single_instance.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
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
    std::lock_guard<std::mutex> hold(instanceListener.handedLock);
    instanceListener.handedStory.clear();
}

std::string InstanceRequestBytes(const std::string& story)
{
    if (story.empty()) return "raise\n";
    return "open " + std::to_string(story.size()) + "\n" + story;
}

static int Malformed(std::string* why, const char* reason)
{
    *why = reason;
    return RequestMalformed;
}

// "open N\n": N in decimal, without sign or leading zero; false while the line is incomplete.
static int ReadOpenHead(const std::string& bytes, size_t* length, size_t* body, std::string* why)
{
    size_t end = bytes.find('\n', 5);
    size_t digits = (end == std::string::npos ? bytes.size() : end) - 5;
    if (digits > 4) return Malformed(why, "the path is too long");
    if (end == std::string::npos) return RequestWaiting;
    if (digits == 0 || bytes[5] == '0') return Malformed(why, "no length of the path");
    *length = 0;
    for (size_t i = 5; i < end; i++) {
        if (bytes[i] < '0' || bytes[i] > '9') return Malformed(why, "no length of the path");
        *length = *length * 10 + static_cast<size_t>(bytes[i] - '0');
    }
    if (*length > MaxHandedPathBytes) return Malformed(why, "the path is too long");
    *body = end + 1;
    return RequestComplete;
}

int ReadInstanceRequest(const std::string& bytes, std::string* story, std::string* why)
{
    static const std::string raise = "raise\n", open = "open ";
    for (const std::string* word : {&raise, &open}) {
        size_t n = std::min(bytes.size(), word->size());
        if (bytes.compare(0, n, *word, 0, n) != 0) continue;
        if (n < word->size()) return RequestWaiting;
        if (word == &raise) {
            if (bytes.size() > raise.size()) return Malformed(why, "bytes after the request");
            story->clear();
            return RequestComplete;
        }
        size_t length = 0, body = 0;
        int head = ReadOpenHead(bytes, &length, &body, why);
        if (head != RequestComplete) return head;
        if (bytes.size() < body + length) return RequestWaiting;
        if (bytes.size() > body + length) return Malformed(why, "bytes after the path");
        std::string path = bytes.substr(body);
        if (path[0] != '/') return Malformed(why, "the path is not absolute");
        if (path.find('\0') != std::string::npos) return Malformed(why, "a NUL in the path");
        *story = path;
        return RequestComplete;
    }
    return Malformed(why, "an unknown request");
}

bool TakeHandedStory(std::string* story)
{
    std::lock_guard<std::mutex> hold(instanceListener.handedLock);
    if (instanceListener.handedStory.empty()) return false;
    *story = std::move(instanceListener.handedStory);
    instanceListener.handedStory.clear();
    return true;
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

static bool WriteAll(int fd, const std::string& bytes)
{
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

bool SignalRunningInstance(const std::string& story)
{
    int fd = ConnectTo(InstanceSocketPath());
    if (fd < 0) return false;
    timeval wait = {2, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
    setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &wait, sizeof wait);
    bool sent = WriteAll(fd, InstanceRequestBytes(story));
    char answer[8];
    if (sent) {
        ssize_t ignored = read(fd, answer, sizeof answer); // wait until it has been raised
        (void)ignored;
    }
    close(fd);
    return true; // whoever accepts the connection is a running player, answer or not
}

static bool PeerIsThisUser(int client)
{
    ucred peer = {};
    socklen_t size = sizeof peer;
    return getsockopt(client, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peer.uid == getuid();
}

// The client's whole request, read as it comes (each read waits two seconds at most);
// false, with the reason, when it is malformed, too long, or never completes.
static bool ReceiveRequest(int client, std::string* story, std::string* why)
{
    std::string bytes;
    char buffer[1024];
    while (true) {
        ssize_t got = read(client, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) {
            *why = bytes.empty() ? "no request" : "an unfinished request";
            return false;
        }
        bytes.append(buffer, static_cast<size_t>(got));
        int reading = ReadInstanceRequest(bytes, story, why);
        if (reading != RequestWaiting) return reading == RequestComplete;
    }
}

static void Answer(int client)
{
    std::string story, why;
    if (!PeerIsThisUser(client)) {
        std::fprintf(stderr, "tavolin: a request from another user was dropped\n");
        return;
    }
    if (!ReceiveRequest(client, &story, &why)) {
        std::fprintf(stderr, "tavolin: a request from another player was dropped: %s\n", why.c_str());
        return;
    }
    if (!story.empty()) {
        std::lock_guard<std::mutex> hold(instanceListener.handedLock);
        instanceListener.handedStory = story;
    }
    if (RaiseRequestHandler handler = instanceListener.raiseHandler.load()) handler();
    WriteAll(client, "ok\n");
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
        setsockopt(client, SOL_SOCKET, SO_SNDTIMEO, &wait, sizeof wait);
        Answer(client);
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
