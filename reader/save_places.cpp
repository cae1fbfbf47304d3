// The story's save beside it, or in the user's data folder when its folder is read-only.
#include "reader/save_places.h"

#include <cstdio>

#include "platform/codepage.h"
#include "platform/files.h"
#include "platform/user_folders.h"
#include "platform/window.h"
#include "player/player.h"
#include "scenario/story_fingerprint.h"
#include "state/engine_state.h"

static std::string SpareFolder()
{
    std::string data = UserDataFolder();
    return data.empty() ? "" : data + "/tavolin/saves";
}

// The last name in the story's folder, cut (on a character's boundary) to a length any
// file system takes with the fingerprint after it.
static std::string StoryName()
{
    std::string folder = Utf16ToUtf8(es.programDir);
    while (!folder.empty() && folder.back() == '/') folder.pop_back();
    std::string name = folder.substr(folder.find_last_of('/') + 1);
    if (name.empty() || name == "." || name == "..") name = "story";
    size_t cut = name.size() > 100 ? 100 : name.size();
    while (cut > 0 && cut < name.size() && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;
    return name.substr(0, cut);
}

std::string SpareSavePath()
{
    std::string folder = SpareFolder();
    if (folder.empty() || !es.script || es.scriptLength <= 0) return "";
    return folder + "/" + StoryName() + "-" + FingerprintText(StoryFingerprint(es.script, es.scriptLength)) + ".sav";
}

// A problem of the spare save, as a line on standard error only: the reader sees the box of
// the save beside the story, the one the handheld would have shown.
static Problem DetailOnly(Problem problem)
{
    problem.caption.clear();
    return problem;
}

// The folder a save file goes in.
static std::string FolderOf(const std::string& path)
{
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

bool SaveWherePossible(StepRecord* step)
{
    if (!SaveLoadAllowed()) return false;
    // A folder that can be written keeps the handheld's save, and its box when it fails.
    std::string own = Utf16ToUtf8(es.savePath), why;
    if (own.empty() || FolderWritable(FolderOf(own), &why)) return SaveTo("", step);
    std::string spare = SpareSavePath();
    StepRecord elsewhere;
    if (!spare.empty() && MakeFolders(SpareFolder()) && SaveTo(spare, &elsewhere)) {
        if (MessagePrinting())
            std::fprintf(stderr, "tavolin: saved in %s: the story's folder cannot be written (%s)\n", spare.c_str(),
                         why.c_str());
        return true;
    }
    bool saved = SaveTo("", step); // the folder may have become writable meanwhile
    if (!spare.empty() && elsewhere.problems.empty())
        elsewhere.problems.push_back({u"", u"", SpareFolder(), 0, LastOpenError(), ""});
    if (!saved)
        for (const Problem& problem : elsewhere.problems) step->problems.push_back(DetailOnly(problem));
    return saved;
}

std::string SaveToLoad()
{
    std::string spare = SpareSavePath();
    if (spare.empty() || !FileExists(spare)) return "";
    std::string own = Utf16ToUtf8(es.savePath);
    int64_t ownTime = 0, spareTime = 0;
    if (own.empty() || !FileExists(own) || !FileChangedAt(own, &ownTime)) return spare;
    if (!FileChangedAt(spare, &spareTime)) return "";
    return spareTime > ownTime ? spare : "";
}
