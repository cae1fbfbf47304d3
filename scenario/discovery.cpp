// Finding the scenario files of the program directory and choosing one.
#include "scenario/discovery.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/codepage.h"
#include "platform/files.h"

ScenarioSettings scenarioSettings;

void ResetScenarioSettings() { scenarioSettings = ScenarioSettings{}; }

void SetScenarioArgument(const std::string& path) { scenarioSettings.argument = path; }

// The last four characters with only A to Z folded to lower case.
static std::u16string LowerSuffix(const std::u16string& name)
{
    if (name.size() < 4) return u"";
    std::u16string last = name.substr(name.size() - 4);
    for (char16_t& c : last)
        if (c >= u'A' && c <= u'Z') c += 32;
    return last;
}

static bool HasScenarioSuffix(const std::u16string& name)
{
    std::u16string suffix = LowerSuffix(name);
    return suffix == u".tvs" || suffix == u".tvc";
}

static bool CopyUnits(const std::u16string& text, char16_t* out, size_t capacity)
{
    if (text.size() >= capacity) return false;
    text.copy(out, text.size());
    out[text.size()] = 0;
    return true;
}

// Every later path is programDir followed by a name of fewer than NameUnits units,
// so the folder leaves room for one.
static std::u16string ProgramDirUnits(std::string folder)
{
    if (folder.empty()) folder = "./";
    if (folder.back() != '/') folder += '/';
    return Utf8ToUtf16(folder);
}

static bool SetProgramDir(const std::string& folder)
{
    return CopyUnits(ProgramDirUnits(folder), es.programDir, PathUnits - NameUnits);
}

static bool FitsProgramDir(const std::string& folder) { return ProgramDirUnits(folder).size() < PathUnits - NameUnits; }

static bool SetScenarioName(const std::u16string& name)
{
    if (!CopyUnits(name, es.scenarioName, NameUnits)) return false;
    es.isCompiled = LowerSuffix(name) == u".tvs" ? 0 : 1;
    return true;
}

// The command line names one scenario file: its folder is the program directory.
static bool IsScenarioFileArgument()
{
    return !scenarioSettings.argument.empty() && !IsFolder(scenarioSettings.argument) &&
           HasScenarioSuffix(Utf8ToUtf16(scenarioSettings.argument));
}

static int ChooseNamedFile()
{
    const std::string& path = scenarioSettings.argument;
    size_t slash = path.rfind('/');
    std::string folder = slash == std::string::npos ? "" : path.substr(0, slash + 1);
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    if (!SetProgramDir(folder)) return 0;
    return SetScenarioName(Utf8ToUtf16(name)) ? 1 : 0;
}

// Lists the scenario names of the program directory into foundNames (at most
// FoundNameSlots - 1 of them, then the empty end entry); false when the folder
// cannot be read. Names that would not lead back to their file are passed over.
static bool ListScenarioNames(int* count)
{
    std::vector<std::string> entries;
    if (!ListFolder(Utf16ToUtf8(es.programDir), &entries)) return false;
    *count = 0;
    for (const std::string& entry : entries) {
        if (*count == FoundNameSlots - 1) break;
        std::u16string name = Utf8ToUtf16(entry);
        if (!HasScenarioSuffix(name) || Utf16ToUtf8(name.c_str()) != entry) continue;
        if (CopyUnits(name, es.foundNames[*count], NameUnits)) ++*count;
    }
    es.foundNames[*count][0] = 0;
    return true;
}

static void FreeFoundNames()
{
    delete[] es.foundNames;
    es.foundNames = nullptr;
}


bool IsScenarioFileName(const std::string& path) { return HasScenarioSuffix(Utf8ToUtf16(path)); }

// The scenario names of a folder, and how many stories they make: a text and a compiled
// file of the same name are one story.
static int StoriesIn(const std::vector<std::string>& entries, std::vector<std::string>* names)
{
    std::vector<std::string> stems;
    for (const std::string& entry : entries) {
        if (!HasScenarioSuffix(Utf8ToUtf16(entry))) continue;
        names->push_back(entry);
        std::string stem = entry.substr(0, entry.size() - 4);
        if (std::find(stems.begin(), stems.end(), stem) == stems.end()) stems.push_back(stem);
    }
    return static_cast<int>(stems.size());
}

// The one name of a story's files to play: its text form when there is one.
static bool PickOneForm(const std::vector<std::string>& names, std::string* name)
{
    std::vector<std::string> texts;
    for (const std::string& n : names)
        if (LowerSuffix(Utf8ToUtf16(n)) == u".tvs") texts.push_back(n);
    const std::vector<std::string>& forms = texts.empty() ? names : texts;
    if (forms.size() != 1) return false;
    *name = forms[0];
    return true;
}

bool StoryWithoutWindow(const std::string& path, std::string* story, std::string* error)
{
    std::string folder = path.empty() ? ExecutableFolder() : path;
    if (!IsFolder(folder)) {
        *story = path;
        if (IsRegularFile(path)) return true;
        *error = "\"" + path + "\" is neither a folder nor a regular file";
        return false;
    }
    std::vector<std::string> entries, names;
    if (!FitsProgramDir(folder)) {
        *error = "the path of the folder \"" + folder + "\" is too long for the player";
        return false;
    }
    if (!ListFolder(folder, &entries)) {
        *error = "cannot read the folder \"" + folder + "\": " + LastOpenError();
        return false;
    }
    if (folder.back() != '/') folder += '/';
    std::string name;
    int stories = StoriesIn(entries, &names);
    if (stories == 0) *story = folder; // the loader says there is none
    else if (stories == 1 && PickOneForm(names, &name)) *story = folder + name;
    else {
        *error = folder + " holds several stories (";
        for (size_t i = 0; i < names.size(); ++i) *error += (i ? ", " : "") + names[i];
        *error += "): name the one to use";
        return false;
    }
    return true;
}

// The story cannot be reached at all: the box says there is none, the detail line why.
static int Unreachable(Problems* problems, const std::string& where, const std::string& reason)
{
    AddProblem(problems, {u"No scenario file exists", u"Erro", where, 0, reason, ""});
    return 0;
}

int FindScenarios(Problems* problems, std::vector<std::u16string>* choices)
{
    es.scenarioName[0] = 0;
    choices->clear();
    const char* tooLong = "the path is too long for the player";
    if (IsScenarioFileArgument()) return ChooseNamedFile() ? 1 : Unreachable(problems, scenarioSettings.argument, tooLong);
    std::string folder = scenarioSettings.argument.empty() ? ExecutableFolder() : scenarioSettings.argument;
    if (!SetProgramDir(folder)) return Unreachable(problems, folder, tooLong);
    es.foundNames = new char16_t[FoundNameSlots][NameUnits];
    int count = 0;
    if (!ListScenarioNames(&count)) {
        FreeFoundNames();
        return Unreachable(problems, folder, "cannot read the folder: " + LastOpenError());
    }
    if (count == 0) {
        AddProblem(problems, {u"No scenario file exists", u"Erro", Utf16ToUtf8(es.programDir), 0,
                              "the folder holds no .tvs or .tvc file", ""});
        FreeFoundNames();
        return 0;
    }
    if (count == 1) SetScenarioName(es.foundNames[0]);
    else choices->assign(es.foundNames, es.foundNames + count);
    FreeFoundNames();
    return count == 1 ? 1 : FoundSeveral;
}

int ChooseFoundScenario(const std::vector<std::u16string>& choices, int chosen, Problems* problems)
{
    if (chosen >= 0 && chosen < static_cast<int>(choices.size())) SetScenarioName(choices[chosen]);
    if (es.scenarioName[0] != 0) return 1;
    AddProblem(problems, {u"No scenario file exists", u"Error", Utf16ToUtf8(es.programDir), 0, "no story was chosen", ""});
    return 0;
}
