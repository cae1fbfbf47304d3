// Files and folders over POSIX.
#include "platform/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

struct PlatformFile {
    int fd;
};

static std::string lastOpenError;

static PlatformFile* Wrap(int fd)
{
    if (fd < 0) {
        lastOpenError = std::strerror(errno);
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
    if (stat(path.c_str(), &st) != 0) return Wrap(-1);
    if (!S_ISREG(st.st_mode)) {
        lastOpenError = NotRegularReason(st.st_mode);
        return nullptr;
    }
    int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return Wrap(-1);
    bool known = fstat(fd, &st) == 0;
    if (!known || !S_ISREG(st.st_mode)) {
        lastOpenError = known ? NotRegularReason(st.st_mode) : std::strerror(errno);
        close(fd);
        return nullptr;
    }
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return new PlatformFile{fd};
}

std::string LastOpenError() { return lastOpenError; }
void SetLastOpenError(const std::string& reason) { lastOpenError = reason; }

PlatformFile* FileCreate(const std::string& path)
{
    return Wrap(open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
}

PlatformFile* FileCreateNew(const std::string& path)
{
    return Wrap(open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644));
}

bool FileClose(PlatformFile* file)
{
    if (!file) return false;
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
    return file && pos >= 0 && lseek(file->fd, pos, SEEK_SET) == pos;
}

size_t FileRead(PlatformFile* file, void* buffer, size_t count)
{
    if (!file) return 0;
    size_t done = 0;
    auto* bytes = static_cast<char*>(buffer);
    while (done < count) {
        ssize_t n = read(file->fd, bytes + done, count - done);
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
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

bool FileFlush(PlatformFile* file) { return file && fsync(file->fd) == 0; }

static std::string TemporaryFor(const std::string& path) { return path + ".tmp"; }

PlatformFile* BeginFileReplace(const std::string& path) { return FileCreate(TemporaryFor(path)); }

bool FinishFileReplace(PlatformFile* file, const std::string& path, bool written)
{
    bool ok = written && FileFlush(file);
    ok = FileClose(file) && ok;
    ok = ok && FileRename(TemporaryFor(path), path);
    if (!ok) FileRemove(TemporaryFor(path));
    return ok;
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
    DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
    if (!dir) {
        lastOpenError = std::strerror(errno);
        return false;
    }
    names->clear();
    while (dirent* entry = readdir(dir)) {
        std::string name = entry->d_name;
        if (name != "." && name != "..") names->push_back(name);
    }
    closedir(dir);
    std::sort(names->begin(), names->end());
    return true;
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
    for (size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
        std::string part = path.substr(0, slash);
        if (!part.empty() && mkdir(part.c_str(), 0777) != 0 && errno != EEXIST) {
            SetLastOpenError(std::strerror(errno));
            return false;
        }
        if (slash == std::string::npos) break;
    }
    if (IsFolder(path)) return true;
    SetLastOpenError(std::strerror(ENOTDIR));
    return false;
}
bool MakeFolder(const std::string& path) { return mkdir(path.c_str(), 0755) == 0; }

std::string ExecutableFolder()
{
    char buffer[4096];
    ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n <= 0) return "./";
    std::string path(buffer, static_cast<size_t>(n));
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? "./" : path.substr(0, slash + 1);
}
