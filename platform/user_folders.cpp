// The reader's folders from the environment and user-dirs.dirs, and mkdir -p.
#include "platform/user_folders.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>

#include "platform/files.h"

// A variable's value only when it names an absolute path: the conventions tell readers to
// ignore relative ones.
static std::string AbsoluteVariable(const char* name)
{
    const char* value = std::getenv(name);
    if (!value || value[0] != '/') return "";
    std::string path = value;
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

static std::string Home() { return AbsoluteVariable("HOME"); }

// The variable's folder, else the one below HOME the conventions name as its default.
static std::string BaseFolder(const char* variable, const char* belowHome)
{
    std::string folder = AbsoluteVariable(variable);
    if (!folder.empty()) return folder;
    std::string home = Home();
    return home.empty() ? "" : home + belowHome;
}

std::string UserConfigFolder() { return BaseFolder("XDG_CONFIG_HOME", "/.config"); }
std::string UserDataFolder() { return BaseFolder("XDG_DATA_HOME", "/.local/share"); }
std::string UserStateFolder() { return BaseFolder("XDG_STATE_HOME", "/.local/state"); }

// A small text file whole (its first 64 KB); empty when it cannot be read. No streams: they
// would carry the C++ library's locales into the browser's core for one short file.
static std::string SmallFileText(const std::string& path)
{
    PlatformFile* file = FileOpenRead(path);
    if (!file) return "";
    std::string text(64 * 1024, '\0');
    text.resize(FileRead(file, text.data(), text.size()));
    FileClose(file);
    return text;
}

// The value of a `NAME="$HOME/sub"` or `NAME="/abs"` line, which is all user-dirs.dirs holds.
static std::string UserDirsEntry(const std::string& name)
{
    std::string config = UserConfigFolder();
    if (config.empty()) return "";
    std::string text = SmallFileText(config + "/user-dirs.dirs");
    std::string prefix = name + "=\"";
    for (size_t start = 0; start < text.size();) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        start = end + 1;
        if (line.rfind(prefix, 0) != 0 || line.size() < prefix.size() + 1 || line.back() != '"') continue;
        std::string value = line.substr(prefix.size(), line.size() - prefix.size() - 1);
        if (value.rfind("$HOME", 0) == 0 && !Home().empty()) return Home() + value.substr(5);
        if (!value.empty() && value[0] == '/') return value;
    }
    return "";
}

std::string UserPicturesFolder()
{
    std::string pictures = AbsoluteVariable("XDG_PICTURES_DIR");
    if (pictures.empty()) pictures = UserDirsEntry("XDG_PICTURES_DIR");
    if (pictures.empty() && !Home().empty()) pictures = Home() + "/Pictures";
    return pictures;
}

std::string FullPath(const std::string& path)
{
#ifdef __wasi__
    // The page's file system has no links and the core names its files from the root.
    struct stat st;
    return !path.empty() && path[0] == '/' && stat(path.c_str(), &st) == 0 ? path : "";
#else
    char* full = realpath(path.c_str(), nullptr);
    if (!full) return "";
    std::string result = full;
    std::free(full);
    return result;
#endif
}
