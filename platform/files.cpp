// Files and folders over POSIX.
#include "platform/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

// The handle every file call takes: the descriptor, and the temporary name when BeginFileReplace
// made it, empty otherwise.
struct PlatformFile {
    int fd;
    std::string temporary; // the file's own name while BeginFileReplace's file is being written
};

FileService fileService;

void ResetFileService() { fileService = FileService{}; }

// Called as Wrap(-1) straight after a failed call, so errno still holds that call's reason, which
// becomes the last open error.
static PlatformFile* Wrap(int fd)
{
    if (fd < 0) {
        fileService.lastOpenError = std::strerror(errno);
        return nullptr;
    }
    return new PlatformFile{fd};
}

static const char* NotRegularReason(mode_t mode)
{
    return S_ISDIR(mode) ? "is a folder" : S_ISFIFO(mode) ? "is a pipe, not a regular file" : "is not a regular file";
}

// Only regular files are read: a pipe would block open() until a writer came, and a
// device such as /dev/zero never ends. The open cannot block, and the type is checked
// again on what was opened, in case the name was swapped in between.
PlatformFile* FileOpenRead(const std::string& path)
{
    struct stat st;
    // stat follows links, so a link to a regular file is read.
    if (stat(path.c_str(), &st) != 0) return Wrap(-1);
    if (!S_ISREG(st.st_mode)) {
        fileService.lastOpenError = NotRegularReason(st.st_mode);
        return nullptr;
    }
    int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return Wrap(-1);
    bool known = fstat(fd, &st) == 0;
    if (!known || !S_ISREG(st.st_mode)) {
        fileService.lastOpenError = known ? NotRegularReason(st.st_mode) : std::strerror(errno);
        close(fd);
        return nullptr;
    }
    // With the type confirmed, O_NONBLOCK is cleared so later reads are ordinary blocking ones.
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return new PlatformFile{fd};
}

std::string LastOpenError() { return fileService.lastOpenError; }
void SetLastOpenError(const std::string& reason) { fileService.lastOpenError = reason; }

// Exclusive creation never writes through a link or into a file another name shares;
// 0666 lets the umask decide, as for any file the reader makes.
static int CreateExclusive(const std::string& path)
{
    return open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
}

PlatformFile* FileCreate(const std::string& path)
{
    // What had the name goes (a link, not its target); the new file is a file of its own.
    if (unlink(path.c_str()) != 0 && errno != ENOENT && errno != EISDIR && errno != EPERM) return Wrap(-1);
    return Wrap(CreateExclusive(path));
}

PlatformFile* FileCreateNew(const std::string& path) { return Wrap(CreateExclusive(path)); }

bool FileClose(PlatformFile* file)
{
    if (!file) return false;
    // The handle is freed even when close fails, so it must not be used again either way.
    bool ok = close(file->fd) == 0;
    delete file;
    return ok;
}

int64_t FileSize(PlatformFile* file)
{
    struct stat st;
    if (!file || fstat(file->fd, &st) != 0) return -1;
    return st.st_size;
}

int64_t FileTell(PlatformFile* file) { return file ? lseek(file->fd, 0, SEEK_CUR) : -1; }

bool FileSeek(PlatformFile* file, int64_t pos)
{
    // Negative positions are refused before lseek, and any seek that does not land exactly on pos
    // is false.
    return file && pos >= 0 && lseek(file->fd, pos, SEEK_SET) == pos;
}

bool ReadWholeOpenFile(PlatformFile* file, int64_t maxBytes, std::string* bytes, std::string* reason)
{
    bytes->clear();
    // The size is read once: a file that shrinks after this makes the read come up short and fail,
    // and one that grows is read only up to this size.
    int64_t size = file ? FileSize(file) : -1;
    bool ok = size >= 0 && size <= maxBytes;
    if (ok) {
        bytes->resize(static_cast<size_t>(size));
        ok = FileRead(file, bytes->data(), bytes->size()) == bytes->size();
    }
    // The file is closed on every path, success or not; the caller gives up the handle by calling.
    if (file) FileClose(file);
    if (!ok) bytes->clear();
    // One reason covers both the limit and a short read: with maxBytes 100, a 101-byte file fails
    // here.
    if (!ok && reason) *reason = "it is too large or cannot be read";
    return ok;
}

bool ReadWholeFile(const std::string& path, int64_t maxBytes, std::string* bytes, std::string* reason)
{
    PlatformFile* file = FileOpenRead(path);
    if (!file) {
        bytes->clear();
        if (reason) *reason = LastOpenError();
        return false;
    }
    return ReadWholeOpenFile(file, maxBytes, bytes, reason);
}

size_t FileRead(PlatformFile* file, void* buffer, size_t count)
{
    if (!file) return 0;
    size_t done = 0;
    auto* bytes = static_cast<char*>(buffer);
    while (done < count) {
        ssize_t n = read(file->fd, bytes + done, count - done);
        // End of file (0) and an error (-1), an interrupted read included, both stop the loop; a
        // short count is the only sign of either.
        if (n <= 0) break;
        done += static_cast<size_t>(n);
    }
    return done;
}

bool FileWrite(PlatformFile* file, const void* buffer, size_t count)
{
    if (!file) return false;
    size_t done = 0;
    auto* bytes = static_cast<const char*>(buffer);
    while (done < count) {
        ssize_t n = write(file->fd, bytes + done, count - done);
        // False may come after part of the buffer was already written.
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

bool FileFlush(PlatformFile* file) { return file && fsync(file->fd) == 0; }

// A name in the same folder (so the rename stays on one file system) that no other
// writer of the same file picks: hidden, with random letters, ending in ".tmp".
static std::string TemporaryName(const std::string& path)
{
    // Seeded once per thread, with the process id mixed into the high bits, so two processes
    // drawing at once rarely share a sequence.
    thread_local std::mt19937_64 draw(std::random_device{}() ^ (uint64_t(getpid()) << 32));
    static const char letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    size_t slash = path.rfind('/');
    size_t start = slash == std::string::npos ? 0 : slash + 1;
    // For "out/page.png" the name is "out/.page.png." followed by eight drawn characters and
    // ".tmp".
    std::string name = path.substr(0, start) + "." + path.substr(start) + ".";
    // sizeof counts the closing NUL, hence the minus one: indices stay in 0..35.
    for (int i = 0; i < 8; i++) name += letters[draw() % (sizeof letters - 1)];
    return name + ".tmp";
}

PlatformFile* BeginFileReplace(const std::string& path)
{
    // Only a name already taken (EEXIST) leads to another of up to 100 tries; any other error
    // stops at once, and Wrap reports it.
    for (int attempt = 0; attempt < 100; attempt++) {
        std::string temporary = TemporaryName(path);
        int fd = CreateExclusive(temporary);
        if (fd >= 0) return new PlatformFile{fd, temporary};
        if (errno != EEXIST) break;
    }
    return Wrap(-1);
}

// A rename is on the disk only once its folder is.
static void FlushFolderOf(const std::string& path)
{
    size_t slash = path.rfind('/');
    // A bare name gives ".", "/name" gives "/", and "a/b/c" gives "a/b".
    std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // A folder that will not open is simply not flushed; the rename has already happened.
    if (fd < 0) return;
    fsync(fd);
    close(fd);
}

// Flushes and closes the temporary file; on failure removes it. Its name when all went well.
static bool CompleteTemporary(PlatformFile* file, bool written, std::string* temporary, bool sync = true)
{
    if (!file) return false;
    *temporary = file->temporary;
    // With sync false only `written` decides; close runs in every case, and its failure fails the
    // whole.
    bool ok = written && (!sync || FileFlush(file));
    ok = FileClose(file) && ok;
    // A handle with no temporary name is closed but not removed, and the result is false.
    if (!ok && !temporary->empty()) unlink(temporary->c_str());
    return ok && !temporary->empty();
}

bool FinishFileReplace(PlatformFile* file, const std::string& path, bool written, FileDurability durability)
{
    std::string temporary;
    if (!CompleteTemporary(file, written, &temporary, durability == FileOnDisk)) return false;
    // rename() replaces a link at `path` itself, never the file it points to.
    if (!FileRename(temporary, path)) {
        // The rename's reason is kept, and the temporary is removed so a failed replace leaves
        // nothing beside `path`.
        fileService.lastOpenError = std::strerror(errno);
        unlink(temporary.c_str());
        return false;
    }
    if (durability == FileOnDisk) FlushFolderOf(path);
    return true;
}

bool FinishFileNew(PlatformFile* file, bool written, const std::function<std::string(int)>& nameFor, int tries,
                   std::string* path)
{
    std::string temporary;
    // Always flushed to the disk, as FinishFileReplace is with FileOnDisk.
    if (!CompleteTemporary(file, written, &temporary)) return false;
    for (int n = 1; n <= tries; n++) {
        *path = nameFor(n);
        // link() fails on any existing name, a dangling link included, so no shot is lost.
        if (link(temporary.c_str(), path->c_str()) == 0) {
            // The new name now holds the data, so dropping the temporary name leaves one name; the
            // folder flush makes both changes last.
            unlink(temporary.c_str());
            FlushFolderOf(*path);
            return true;
        }
        // Only a taken name moves on: with tries 3 and names 1 and 2 taken, nameFor(3) is used.
        if (errno != EEXIST) break;
    }
    // When every name was taken, errno still holds the last link's EEXIST, and "File exists"
    // becomes the reason.
    fileService.lastOpenError = std::strerror(errno);
    unlink(temporary.c_str());
    return false;
}

bool FileExists(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

bool FileRename(const std::string& from, const std::string& to)
{
    return std::rename(from.c_str(), to.c_str()) == 0;
}

bool FileRemove(const std::string& path) { return unlink(path.c_str()) == 0; }

bool ListFolder(const std::string& folder, std::vector<std::string>* names)
{
    // An empty folder name lists the current folder.
    DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
    if (!dir) {
        fileService.lastOpenError = std::strerror(errno);
        return false;
    }
    names->clear();
    while (dirent* entry = readdir(dir)) {
        std::string name = entry->d_name;
        if (name != "." && name != "..") names->push_back(name);
    }
    closedir(dir);
    // readdir promises no order, so the names are sorted by bytes.
    std::sort(names->begin(), names->end());
    return true;
}

bool FolderWritable(const std::string& folder, std::string* reason)
{
    // Both write and search rights are needed to make a file in a folder; access checks them for
    // the real user, not the effective one.
    if (access(folder.c_str(), W_OK | X_OK) == 0) return true;
    *reason = std::strerror(errno);
    return false;
}

bool IsFolder(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool IsRegularFile(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool MakeFolders(const std::string& path)
{
    if (path.empty()) return false;
    // Each prefix ending before a slash is made in turn, the search starting after the first
    // character so a leading '/' is never a prefix alone: "/a/b" makes "/a", then "/a/b".
    for (size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
        std::string part = path.substr(0, slash);
        // EEXIST is accepted for an entry of any kind, so a file in the way is caught only by the
        // IsFolder check after the loop.
        if (!part.empty() && mkdir(part.c_str(), 0777) != 0 && errno != EEXIST) {
            SetLastOpenError(std::strerror(errno));
            return false;
        }
        if (slash == std::string::npos) break;
    }
    if (IsFolder(path)) return true;
    // All was made or already there, yet `path` is no folder (a file of that name, say): the
    // reason is "Not a directory".
    SetLastOpenError(std::strerror(ENOTDIR));
    return false;
}
// Mode 0755 under the umask, where MakeFolders uses 0777; no reason is recorded.
bool MakeFolder(const std::string& path) { return mkdir(path.c_str(), 0755) == 0; }

std::string ExecutableFolder()
{
    char buffer[4096];
    // One byte is kept back from the buffer; when the link cannot be read the answer is "./".
    ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n <= 0) return "./";
    std::string path(buffer, static_cast<size_t>(n));
    size_t slash = path.rfind('/');
    // The trailing slash is kept: "/usr/bin/player" gives "/usr/bin/".
    return slash == std::string::npos ? "./" : path.substr(0, slash + 1);
}

std::string FolderListError(const std::string& folder)
{
    DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
    if (!dir) return std::strerror(errno);
    closedir(dir);
    return "";
}

bool EntryExists(const std::string& path)
{
    struct stat st;
    // lstat does not follow links, so a link pointing nowhere counts, unlike FileExists.
    return lstat(path.c_str(), &st) == 0;
}

bool MakeFolderSaying(const std::string& path)
{
    if (mkdir(path.c_str(), 0755) == 0) return true;
    SetLastOpenError(std::strerror(errno));
    return false;
}

bool RemoveEmptyFolder(const std::string& path) { return rmdir(path.c_str()) == 0; }

bool FileChangedAt(const std::string& path, int64_t* nanoseconds)
{
    struct stat st;
    if (stat(path.c_str(), &st) != 0) return false;
    *nanoseconds = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    return true;
}

std::string MakePrivateTempFolder()
{
    const char* base = std::getenv("TMPDIR");
    // An unset or empty TMPDIR means /tmp; the six X's are what gets replaced.
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/tavolin-XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back(0);
#ifdef __wasi__
    // WASI has no mkdtemp: the same, by hand, in the page's own file system.
    for (int tries = 0; tries < 100; ++tries) {
        // The six X's give way to a number below one million, which may have fewer than six
        // digits; the folder is made 0700, for this user only.
        std::string suffix = std::to_string(std::random_device{}() % 1000000);
        std::string folder = pattern.substr(0, pattern.size() - 6) + suffix;
        if (mkdir(folder.c_str(), 0700) == 0) return folder + "/";
        if (errno != EEXIST) break;
    }
    SetLastOpenError(std::strerror(errno));
    return "";
#else
    // mkdtemp fills in the X's of `name` in place and makes the folder with mode 0700.
    if (!mkdtemp(name.data())) {
        SetLastOpenError(std::strerror(errno));
        return "";
    }
    return std::string(name.data()) + "/";
#endif
}
