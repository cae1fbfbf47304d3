// The remembered settings file: a small ini of known keys, read strictly and written whole.
#include "app/settings.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "platform/files.h"
#include "platform/codepage.h"
#include "platform/screen.h"
#include "platform/user_folders.h"
#include "reader/reader_state.h"
#include "state/engine_state.h"

// A settings file is a few lines; anything much larger is not one.
static const int64_t MaxSettingsBytes = 64 * 1024;

// An empty result makes ReadRememberedSettings return the defaults and WriteRememberedSettings
// return false.
std::string SettingsFilePath()
{
    std::string config = UserConfigFolder();
    return config.empty() ? "" : config + "/tavolin/settings.ini";
}

static std::string Trim(const std::string& text)
{
    // Strips spaces, tabs and carriage returns at both ends, so a file with CRLF lines reads the
    // same. A line of nothing but those gives "".
    size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

static bool Number(const std::string& text, int low, int high, int* value)
{
    // Only digits, and at most six of them, so atoi cannot overflow and a sign such as "-1" is
    // refused. For pause-ms, "1500" gives 1500 and "60001" is out of range.
    if (text.empty() || text.size() > 6 || text.find_first_not_of("0123456789") != std::string::npos) return false;
    int n = std::atoi(text.c_str());
    if (n < low || n > high) return false;
    *value = n;
    return true;
}

static bool Flag(const std::string& text, bool* value)
{
    if (text != "true" && text != "false") return false;
    *value = text == "true";
    return true;
}

// One "key=value" of a section; false when the value is not one the key takes.
static bool Entry(const std::string& section, const std::string& key, const std::string& value, RememberedSettings* s)
{
    if (section == "window" && key == "scale") return Number(value, 1, 16, &s->scale);
    if (section == "window" && key == "full-screen") return Flag(value, &s->fullScreen);
    // An absolute path or "" is kept. The comma expression stores it and then yields true.
    if (section == "story" && key == "last") return (value.empty() || value[0] == '/') && (s->lastStory = value, true);
    // Each recent story is a line of its own, newest first.
    if (section == "story" && key == "recent") {
        if (value.empty() || value[0] != '/') return false;
        // Unlike last, recent refuses "". Lines past RecentStories are accepted but dropped, so a
        // longer list still reads.
        if (static_cast<int>(s->recent.size()) < RecentStories) s->recent.push_back(value);
        return true;
    }
    if (section == "skip" && key == "unread-too") return Flag(value, &s->skipUnreadToo);
    if (section == "auto-read" && key == "pause-ms") return Number(value, 0, 60000, &s->autoReadPauseMs);
    if (section == "auto-read" && key == "per-character-ms") return Number(value, 0, 1000, &s->autoReadMsPerCharacter);
    // Unknown keys are passed over as accepted, and so is any key before the first section header,
    // whose section is "".
    return true;
}

bool ParseSettingsText(const std::string& text, RememberedSettings* settings, std::string* reason)
{
    RememberedSettings read = *settings;
    std::string section;
    int number = 0;
    for (size_t start = 0; start < text.size(); number++) {
        size_t end = text.find('\n', start);
        std::string line = Trim(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        start = end == std::string::npos ? text.size() : end + 1;
        if (line.empty() || line[0] == '#' || line[0] == ';') continue;
        size_t eq = line.find('=');
        bool ok;
        // A header needs its closing bracket and a name after trimming, so "[ ]" and "[window" are
        // refused. Any other line needs an '='.
        if (line[0] == '[') ok = line.back() == ']' && (section = Trim(line.substr(1, line.size() - 2)), !section.empty());
        else ok = eq != std::string::npos && Entry(section, Trim(line.substr(0, eq)), Trim(line.substr(eq + 1)), &read);
        if (!ok) {
            *reason = "line " + std::to_string(number + 1) + " is not understood";
            return false;
        }
    }
    *settings = read;
    return true;
}

std::string SettingsText(const RememberedSettings& s)
{
    std::string text = "# tavolin's remembered settings; options on the command line win over them.\n[window]\n";
    // scale is written only when set. 0 means none remembered, and Number would refuse scale=0 on
    // the next read, which would make the whole file ignored.
    if (s.scale > 0) text += "scale=" + std::to_string(s.scale) + "\n";
    text += std::string("full-screen=") + (s.fullScreen ? "true" : "false") + "\n";
    // last is written even when empty, which Entry accepts.
    text += "\n[story]\nlast=" + s.lastStory + "\n";
    for (const std::string& story : s.recent) text += "recent=" + story + "\n";
    text += "\n[auto-read]\npause-ms=" + std::to_string(s.autoReadPauseMs) +
            "\nper-character-ms=" + std::to_string(s.autoReadMsPerCharacter) + "\n";
    text += std::string("\n[skip]\nunread-too=") + (s.skipUnreadToo ? "true" : "false") + "\n";
    return text;
}

RememberedSettings SettingsToRemember(RememberedSettings r)
{
    // A window size chosen on the settings screen wins over where the window happens to be now.
    if (reader.settings.windowChosen) {
        r.scale = reader.settings.scale;
        r.fullScreen = reader.settings.fullScreen;
    } else {
        CurrentWindowPlacement(&r.scale, &r.fullScreen);
    }
    // lastStory changes only when a story loaded, as the program folder joined to its scenario
    // name. Otherwise the remembered one stays.
    if (es.baseBmp && es.scenarioName[0]) { // a story that loaded, not one that failed to
        std::string story = FullPath(Utf16ToUtf8(es.programDir) + Utf16ToUtf8(es.scenarioName));
        if (!story.empty()) r.lastStory = story;
    }
    // The last story moves to the front with its other copies removed, and then the list is cut to
    // RecentStories: recent a,b,c with last b becomes b,a,c.
    if (!r.lastStory.empty()) {
        r.recent.erase(std::remove(r.recent.begin(), r.recent.end(), r.lastStory), r.recent.end());
        r.recent.insert(r.recent.begin(), r.lastStory);
    }
    if (static_cast<int>(r.recent.size()) > RecentStories) r.recent.resize(RecentStories);
    r.autoReadPauseMs = reader.autoReadPauseMs;
    r.autoReadMsPerCharacter = reader.autoReadMsPerCharacter;
    r.skipUnreadToo = reader.settings.skipUnreadToo;
    return r;
}

RememberedSettings ReadRememberedSettings()
{
    RememberedSettings settings;
    std::string path = SettingsFilePath(), text, reason;
    if (path.empty() || !FileExists(path)) return settings;
    // A failed read or any damaged line yields the plain defaults, never part of the file.
    if (!ReadWholeFile(path, MaxSettingsBytes, &text, &reason) || !ParseSettingsText(text, &settings, &reason)) {
        std::fprintf(stderr, "tavolin: %s ignored: %s\n", path.c_str(), reason.c_str());
        return RememberedSettings{};
    }
    return settings;
}

bool WriteRememberedSettings(const RememberedSettings& settings)
{
    std::string path = SettingsFilePath();
    if (path.empty()) return false;
    std::string folder = path.substr(0, path.rfind('/'));
    std::string text = SettingsText(settings);
    // The folder is made first. FinishFileReplace is told whether the write succeeded, and the
    // result is false when no file was begun.
    PlatformFile* file = MakeFolders(folder) ? BeginFileReplace(path) : nullptr;
    bool replaced = file && FinishFileReplace(file, path, FileWrite(file, text.data(), text.size()));
    if (!replaced) std::fprintf(stderr, "tavolin: cannot write %s\n", path.c_str());
    return replaced;
}
