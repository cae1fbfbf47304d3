// The reader's folders from the environment and user-dirs.dirs, and mkdir -p.
#include "platform/user_folders.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>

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

std::string UserConfigFolder()
{
    std::string config = AbsoluteVariable("XDG_CONFIG_HOME");
    if (!config.empty()) return config;
    std::string home = Home();
    return home.empty() ? "" : home + "/.config";
}

// The value of a `NAME="$HOME/sub"` or `NAME="/abs"` line, which is all user-dirs.dirs holds.
static std::string UserDirsEntry(const std::string& name)
{
    std::string config = UserConfigFolder();
    if (config.empty()) return "";
    std::ifstream in(config + "/user-dirs.dirs");
    std::string line, prefix = name + "=\"";
    while (std::getline(in, line)) {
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
