// tavolin check PATH: loads the story as the player does, then reads each of its files
// through the same readers and reports, one line each, what play would get wrong.
#include "tools/tool_check.h"

#include <algorithm>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "engine/layout_check.h"
#include "platform/codepage.h"
#include "platform/command_line.h"
#include "platform/files.h"
#include "platform/front_end.h"
#include "platform/story_paths.h"
#include "platform/text.h"
#include "scenario/discovery.h"
#include "scenario/graphic_list_check.h"
#include "scenario/save_file.h"
#include "scenario/script_check.h"
#include "scenario/story_text.h"
#include "player/story_open.h"
#include "scenario/text_scenario.h"
#include "tools/printable_text.h"
#include "state/engine_state.h"

// Printed for --help. The exit codes it lists are the ones CheckTool returns: 2 from a parse
// failure, 1 when any finding is an error, 0 otherwise.
static const char CheckUsage[] =
    "usage: tavolin check [--json] [--codepage NAME] [--font FILE] PATH\n"
    "\n"
    "Reports what would go wrong or look wrong when the story at PATH (a folder, a .tvs or\n"
    "a .tvc) is played, one line each: FILE:LINE:COLUMN: error|warning: message.\n"
    "Exit code 0: no errors (warnings may be printed); 1: errors; 2: wrong usage.\n"
    "  --json           print the findings as a JSON array instead\n"
    "  --codepage NAME  the code page of the story's text, an iconv name (default CP932)\n"
    "  --font FILE      the font file for the story's text (layout is measured with it)\n"
    "  --help           show this\n";

namespace {
struct CheckSettings {
    std::string path, codePage, font;
    bool json = false, help = false;
};
} // namespace

// Only the first word that is not an option becomes the path, and any further words are not used.
// The checks run in order, and the first one that fails sets *error. An accepted --codepage is
// switched on right here, during parsing. With --help and no path, every path check is skipped.
static bool ParseCheckSettings(int argc, char** argv, CheckSettings* s, std::string* error)
{
    const std::vector<CommandOption> options = {
        FlagOption("--json", &s->json),
        FlagOption("--help", &s->help),
        FlagOption("-h", &s->help),
        TextOption("--codepage", &s->codePage),
        TextOption("--font", &s->font),
    };
    CommandLineRules rules;
    rules.valueAfterEquals = false;
    rules.emptyValueIsMissing = true;
    std::vector<std::string> path;
    if (!ParseCommandLine(argc, argv, options, rules, &path, error)) return false;
    if (!path.empty()) s->path = path[0];
    // This check comes first, so a missing PATH is reported even when the code page or font is
    // also wrong.
    if (!s->help && s->path.empty()) *error = "check needs a PATH";
    else if (!s->codePage.empty() && !SetDeviceCodePage(s->codePage.c_str())) *error = "unknown code page \"" + s->codePage + "\"";
    else if (!s->font.empty() && !FileExists(s->font)) *error = "no font file \"" + s->font + "\"";
    else if (!s->path.empty() && !FileExists(s->path)) *error = "no such folder or file \"" + s->path + "\"";
    else if (!s->path.empty() && !IsFolder(s->path) && !IsRegularFile(s->path))
        *error = "\"" + s->path + "\" is neither a folder nor a regular file";
    else return true;
    return false;
}

// An unopenable file gives an empty string, which looks the same as an empty file. Reading goes on
// in 64 KiB pieces until FileRead returns 0.
static std::string ReadBytes(const std::string& path)
{
    std::string bytes;
    PlatformFile* file = FileOpenRead(path);
    if (!file) return bytes;
    char buffer[65536];
    size_t got;
    while ((got = FileRead(file, buffer, sizeof buffer)) > 0) bytes.append(buffer, got);
    FileClose(file);
    return bytes;
}

// Resolves the name against es.programDir, so it only has meaning after a story has been found. An
// empty string means the name did not resolve.
static std::string StoryFilePath(const char16_t* name)
{
    std::string path;
    return ResolveStoryPath(es.programDir, name, &path) ? path : "";
}

// The loader's message boxes as findings: the story does not load, or loads with a warning.
static void AddLoadProblems(const Problems& loaded, const std::string& config, Problems* problems)
{
    for (const Problem& p : loaded) {
        // Only messages with a caption are findings. The rest are reported again by the checkers,
        // with line numbers.
        if (p.caption.empty()) continue; // details the checker finds again, with their lines
        bool warning = p.caption == u"Warning";
        std::string reason = p.reason.empty() ? Utf16ToUtf8(p.text.c_str()) : p.reason;
        std::string file = p.file.empty() ? config : p.file;
        if (warning) reason = "the story (" + std::to_string(es.scenarioWidth) + "x" + std::to_string(es.scenarioHeight) +
                              ") is larger than the screen (" + std::to_string(es.surfaceWidth) + "x" +
                              std::to_string(es.surfaceHeight) + ")";
        AddProblem(problems, Finding(file, warning ? 3 : p.line, 0, warning, reason, p.hint));
    }
}

// A graphic list holds "#NN" picture lines and nothing that reads as a script command.
static bool ParsesAsGraphicList(const std::string& bytes)
{
    bool pictures = false;
    // For example, "#01 x" marks a picture line, while any line starting "%" plus a letter rejects
    // the file at once, even after picture lines. A file with neither is not a graphic list.
    for (const StoryLine& line : SplitStoryLines(bytes)) {
        const std::string& b = line.bytes;
        if (b.size() > 3 && b[0] == '#' && isdigit(static_cast<unsigned char>(b[1]))) pictures = true;
        if (b.size() > 1 && b[0] == '%' && isalpha(static_cast<unsigned char>(b[1]))) return false;
    }
    return pictures;
}

// Config lines as the loader takes them: the first four non-empty lines.
static void CheckConfig(const std::string& config, const std::string& bytes, const std::string& scriptBytes,
                        Problems* problems)
{
    // Only the first four non-empty lines are kept, so lines[3].bytes always has at least one byte
    // and indexing [0] below is in range.
    std::vector<StoryLine> lines;
    for (const StoryLine& line : SplitStoryLines(bytes))
        if (!line.bytes.empty() && lines.size() < 4) lines.push_back(line);
    if (lines.size() < 4) return; // the loader said so
    const std::string& size = lines[2].bytes;
    // The separator is not read; the digits are, each as its code minus '0'.
    bool wh = size.size() == 7;
    for (int i : {0, 1, 2, 4, 5, 6}) wh = wh && i < static_cast<int>(size.size()) && isdigit(static_cast<unsigned char>(size[i]));
    if (!wh)
        AddProblem(problems, Finding(config, lines[2].number, 1, false,
                                     "the size must be W,H in three digits each, e.g. 240,320, not \"" + size + "\""));
    // This is a warning (true), while a malformed size line above is an error.
    if (!isxdigit(static_cast<unsigned char>(lines[3].bytes[0])) || lines[3].bytes.size() != 1)
        AddProblem(problems, Finding(config, lines[3].number, 1, true, "line 4 is one hex digit (0-9, A-F)"));
    if (ParsesAsGraphicList(scriptBytes))
        AddProblem(problems, Finding(config, lines[0].number, 1, false,
                                     "line 1 names a graphic list, not a script: lines 1 and 2 look swapped"));
}

// A compiled file beside the story's text form (X.tvs compiles to X.tvc) plays the story
// as it was when compiled: older than any file it is made from, it is out of date.
static void CheckCompiledAge(const std::string& config, const std::vector<std::string>& sources, Problems* problems)
{
    // The config path ends in a three-letter suffix, which is swapped for tvc: "dir/a.tvs" becomes
    // "dir/a.tvc".
    std::string compiled = config.substr(0, config.size() - 3) + "tvc";
    int64_t compiledAt = 0, changedAt = 0;
    if (!FileChangedAt(compiled, &compiledAt)) return;
    // Stops at the first newer source, so a stale compiled file gives one finding however many
    // sources changed.
    for (const std::string& source : sources)
        if (FileChangedAt(source, &changedAt) && changedAt > compiledAt) {
            // With no '/', find_last_of returns npos, and npos + 1 wraps to 0, which gives the
            // whole path.
            std::string name = source.substr(source.find_last_of('/') + 1);
            AddProblem(problems, Finding(compiled, 0, 0, true,
                                         "older than " + name + ", which it is compiled from: it plays the story as it was",
                                         "compile it again: tavolin --compile " + ShellWord(config)));
            return;
        }
}

// The paths of the script and the graphic list that a config file names; false when it
// names fewer than two.
static bool ConfigNames(const std::string& configBytes, std::string* scriptPath, std::string* listPath)
{
    std::vector<StoryLine> lines;
    for (const StoryLine& line : SplitStoryLines(configBytes))
        if (!line.bytes.empty()) lines.push_back(line);
    if (lines.size() < 2) return false;
    // Each name is converted into at most NameUnits units before it is resolved. The same buffer
    // is reused for the second name.
    char16_t units[NameUnits];
    DeviceToUtf16(lines[0].bytes.data(), static_cast<int>(lines[0].bytes.size()), units, NameUnits);
    *scriptPath = StoryFilePath(units);
    DeviceToUtf16(lines[1].bytes.data(), static_cast<int>(lines[1].bytes.size()), units, NameUnits);
    *listPath = StoryFilePath(units);
    return true;
}

static void CheckTextStory(const std::string& config, Problems* problems)
{
    std::string configBytes = ReadBytes(config);
    CheckStoryText(config, configBytes, problems);
    std::string scriptPath, listPath;
    if (!ConfigNames(configBytes, &scriptPath, &listPath)) return; // CR alone ends the loader's lines; the line-end finding says so
    // The script is the copy the loader holds in es.script, not a new read of scriptPath, so the
    // checks see what play would run.
    std::string scriptBytes(reinterpret_cast<const char*>(es.script), es.scriptLength);
    std::string listBytes = ReadBytes(listPath);
    CheckConfig(config, configBytes, scriptBytes, problems);
    CheckScriptText(scriptPath, scriptBytes, problems);
    CheckStoryText(listPath, listBytes, problems);
    // CheckGraphicList fills these first. CheckPictures and CheckScript read them afterwards, so
    // that call has to come before both.
    bool setDefined[100];
    int lineOf[100];
    CheckGraphicList(listPath, listBytes, setDefined, lineOf, problems);
    CheckPictures(listPath, lineOf, es.surfaceWidth, es.surfaceHeight, problems);
    CheckScript(scriptPath, scriptBytes, setDefined, problems);
    CheckLayout(scriptPath, problems);
    // The config, script, list and every named picture are compared against the compiled file's
    // time.
    std::vector<std::string> sources = {config, scriptPath, listPath};
    for (int i = 0; i < PictureSlots; ++i)
        if (es.pictureName[i][0]) sources.push_back(StoryFilePath(es.pictureName[i]));
    CheckCompiledAge(config, sources, problems);
}

static void CheckCompiledStory(const std::string& path, Problems* problems)
{
    // With no graphic list to read, a set counts as defined when any of its entries is 0 or more.
    // lineOf stays all zero because no list lines exist.
    bool setDefined[100];
    int lineOf[100] = {};
    for (int s = 0; s < GraphicSetSlots; ++s) {
        setDefined[s] = false;
        for (int k = 0; k < GraphicSetEntries; ++k) setDefined[s] = setDefined[s] || es.graphicSet[s][k] >= 0;
    }
    // Script findings are filed under the compiled file's name with " (script)" added, since the
    // script has no file of its own.
    std::string script = path + " (script)";
    std::string bytes(reinterpret_cast<const char*>(es.script), es.scriptLength);
    CheckPictures(path, lineOf, es.surfaceWidth, es.surfaceHeight, problems);
    CheckScriptText(script, bytes, problems);
    CheckScript(script, bytes, setDefined, problems);
    CheckLayout(script, problems);
    // Its text form beside it (X.tvs or X.TVS), when there is one.
    for (const char* suffix : {"tvs", "TVS"}) {
        std::string config = path.substr(0, path.size() - 3) + suffix, scriptPath, listPath;
        if (!FileExists(config) || IsFolder(config)) continue;
        if (ConfigNames(ReadBytes(config), &scriptPath, &listPath))
            CheckCompiledAge(config, {config, scriptPath, listPath}, problems);
        break;
    }
}

// One story file, loaded as the player loads it.
static void CheckStory(const std::string& path, Problems* problems)
{
    // Sets up the screen before FindStory, so the load and the size warning use the device's
    // screen size.
    UseDeviceScreen();
    Problems loaded;
    // No story was found, so the findings are filed under the path that was given, as no scenario
    // name is known yet.
    if (!FindStory(path, &loaded)) {
        AddLoadProblems(loaded, path, problems);
        return;
    }
    std::string story = Utf16ToUtf8(es.programDir) + Utf16ToUtf8(es.scenarioName);
    bool ok = LoadChosenStory(&loaded);
    AddLoadProblems(loaded, story, problems);
    // A text story that failed to load still has its own text checked, for example its line ends.
    if (!ok && !es.isCompiled) CheckStoryText(story, ReadBytes(story), problems);
    if (!ok) return;
    if (es.isCompiled) CheckCompiledStory(story, problems);
    else CheckTextStory(story, problems);
    // Runs only after a successful load.
    CheckSaveFile(problems);
}

// A folder that cannot be listed is a finding, with the system's reason, so that --json
// says so too.
static bool FolderReadable(const std::string& path, Problems* problems)
{
    // A path that is not a folder counts as readable here. Any fault with a file is found later by
    // loading it.
    if (!IsFolder(path)) return true;
    // The folder path is given a trailing '/' before listing, and the finding names it that way.
    std::string folder = path.back() == '/' ? path : path + "/";
    std::vector<std::string> names;
    if (ListFolder(folder, &names)) return true;
    std::string reason = FolderListError(folder);
    AddProblem(problems, Finding(folder, 0, 0, false,
                                 "the folder cannot be read: " + (reason.empty() ? "it could not be listed" : reason)));
    return false;
}

// Builds "file", "file:line" or "file:line:column". A column is only shown when a line is, and 0
// means not known.
static std::string Location(const Problem& p)
{
    std::string at = p.file;
    if (p.line > 0) at += ":" + std::to_string(p.line);
    if (p.line > 0 && p.column > 0) at += ":" + std::to_string(p.column);
    return at;
}

// In text output the hint follows in parentheses. JSON output keeps reason and hint apart.
static std::string Message(const Problem& p) { return p.hint.empty() ? p.reason : p.reason + " (" + p.hint + ")"; }

static std::string JsonString(const std::string& text)
{
    std::string out = "\"";
    for (unsigned char c : text) {
        if (c == '"' || c == '\\') out += '\\', out += static_cast<char>(c);
        else if (c < 0x20) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", c);
            out += escape;
        } else out += static_cast<char>(c);
    }
    return out + "\"";
}

static void PrintFindings(const Problems& problems, bool json)
{
    if (!json) {
        for (const Problem& p : problems)
            std::printf("%s: %s: %s\n", PrintableText(Location(p)).c_str(), p.warning ? "warning" : "error",
                        PrintableText(Message(p)).c_str());
        return;
    }
    // A comma goes before each element but the first. No findings gives "[]" followed by a line
    // end.
    std::printf("[");
    for (size_t i = 0; i < problems.size(); ++i) {
        const Problem& p = problems[i];
        std::printf("%s\n  {\"file\": %s, \"line\": %d, \"column\": %d, \"severity\": \"%s\", \"message\": %s, \"hint\": %s}",
                    i ? "," : "", JsonString(p.file).c_str(), p.line, p.column, p.warning ? "warning" : "error",
                    JsonString(p.reason).c_str(), JsonString(p.hint).c_str());
    }
    std::printf("%s]\n", problems.empty() ? "" : "\n");
}

int CheckTool(int argc, char** argv)
{
    CheckSettings s;
    std::string error;
    // Usage errors return 2 before anything is loaded.
    if (!ParseCheckSettings(argc, argv, &s, &error)) {
        std::fprintf(stderr, "tavolin check: %s (see tavolin check --help)\n", PrintableText(error).c_str());
        return 2;
    }
    if (s.help) {
        std::fputs(CheckUsage, stdout);
        return 0;
    }
    // The font is set before the front end is installed, so layout checks measure with it.
    if (!s.font.empty()) SetTextFontFile(s.font);
    InstallFrontEnd(HeadlessFrontEnd());
    Problems problems;
    // An unreadable folder skips loading. Its finding is an error, so the exit code is still 1.
    if (FolderReadable(s.path, &problems)) {
        std::string story;
        // Here no findings are printed, only the message on stderr, and the exit code is 1.
        if (!StoryWithoutWindow(s.path, &story, &error)) {
            std::fprintf(stderr, "tavolin check: %s\n", PrintableText(error).c_str());
            return 1;
        }
        CheckStory(story, &problems);
    }
    // Findings are sorted by file, then line, then column. The stable sort keeps the found order
    // among equal positions.
    std::stable_sort(problems.begin(), problems.end(), [](const Problem& a, const Problem& b) {
        return a.file != b.file ? a.file < b.file : a.line != b.line ? a.line < b.line : a.column < b.column;
    });
    // A story's text and compiled forms may find the same thing (a stale compiled file): once.
    std::set<std::string> seen;
    // After sorting, the first of any findings with the same location, reason and hint is kept.
    // Severity is not part of the key.
    problems.erase(std::remove_if(problems.begin(), problems.end(),
                                  [&](const Problem& p) {
                                      return !seen.insert(Location(p) + '\n' + p.reason + '\n' + p.hint).second;
                                  }),
                   problems.end());
    PrintFindings(problems, s.json);
    // Warnings alone give exit code 0.
    bool errors = std::any_of(problems.begin(), problems.end(), [](const Problem& p) { return !p.warning; });
    return errors ? 1 : 0;
}
