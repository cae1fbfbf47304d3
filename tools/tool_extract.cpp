// tavolin extract FILE.tvc [DIR]: the config, script, graphic list and one BMP per stored
// picture, named by index, so that `tavolin --compile` makes the same file again.
#include "tools/tool_extract.h"

#include <cstdio>
#include <cstring>

#include "platform/codepage.h"
#include "platform/command_line.h"
#include "platform/files.h"
#include "scenario/compiled_reader.h"
#include "scenario/extracted_scenario.h"
#include "tools/printable_text.h"

static const char Usage[] =
    "usage: tavolin extract [--force] FILE.tvc [DIR]\n"
    "\n"
    "Writes the story packed in FILE.tvc into DIR as the files `tavolin --compile` reads:\n"
    "NAME.tvs (NAME as in FILE; story for a file named just .tvc), script.txt, graphics.lst\n"
    "and picNN.bmp for each stored picture, NN its first index (indices that share one stored\n"
    "picture share its file). Compiling DIR/NAME.tvs gives FILE.tvc again, byte for byte.\n"
    "DIR defaults to NAME-extracted beside FILE (story.tvc: story-extracted), and is made\n"
    "when missing. Nothing is written unless everything can be.\n"
    "  --force   replace files that exist in DIR already (without it, nothing is replaced)\n"
    "  --help    show this\n"
    "Exit code: 0 written, 1 problems found (each on standard error), 2 usage.\n";

// One file to write into the folder.
struct OutputFile {
    std::string name;
    const uint8_t* data;
    size_t size;
};

static bool EndsWith(const std::string& path, const char* suffix)
{
    size_t n = std::strlen(suffix);
    if (path.size() < n) return false;
    std::string end = path.substr(path.size() - n);
    for (char& c : end) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
    return end == suffix;
}

// The file's name without its folder and without ".tvc"; "story" when nothing is left
// (a file named just ".tvc"), so that the config and the folder get a name.
static std::string StoryStem(const std::string& file)
{
    std::string name = file.substr(file.find_last_of('/') + 1);
    if (EndsWith(name, ".tvc")) name.resize(name.size() - 4);
    return name.empty() ? "story" : name;
}

std::string DefaultExtractFolder(const std::string& file)
{
    size_t slash = file.find_last_of('/');
    std::string folder = slash == std::string::npos ? "" : file.substr(0, slash + 1);
    return folder + StoryStem(file) + "-extracted";
}

// The config's name: the file's own name with .tvs, so that compiling it writes NAME.tvc.
static std::string ConfigName(const std::string& file) { return StoryStem(file) + ".tvs"; }

static std::string InFolder(const std::string& folder, const std::string& name)
{
    return folder + (folder.back() == '/' ? "" : "/") + name;
}

// A problem the player would show in a box is an error; one it passes over, a warning.
static std::string ProblemLine(const Problem& problem)
{
    std::string line = problem.file + (problem.caption.empty() ? ": warning: " : ": error: ") + problem.reason;
    if (!problem.caption.empty()) line += " (the player shows \"" + Utf16ToUtf8(problem.caption.c_str()) + "\")";
    if (!problem.hint.empty()) line += " (" + problem.hint + ")";
    return line;
}

// Everything that would stop the writing, found before anything is written: the folder
// is a folder or can be made, and no entry (not even a link to nowhere) is in the way
// unless `force`, and never a folder. False with the reasons.
static bool CheckOutputs(const std::string& folder, const std::vector<OutputFile>& outputs, bool force,
                         std::vector<std::string>* errors)
{
    if (!IsFolder(folder)) {
        if (EntryExists(folder)) errors->push_back(folder + ": error: not a folder");
        return !EntryExists(folder); // a missing folder is made when writing starts
    }
    size_t before = errors->size();
    for (const OutputFile& out : outputs) {
        std::string path = InFolder(folder, out.name);
        if (IsFolder(path)) errors->push_back(path + ": error: cannot be written: a folder is in the way");
        else if (!force && EntryExists(path)) errors->push_back(path + ": error: exists already (--force replaces it)");
    }
    return errors->size() == before;
}

// Each file created new, never through a link; on any failure the files made so far are
// removed again.
static bool CreateOutputs(const std::string& folder, const std::vector<OutputFile>& outputs,
                          std::vector<std::string>* errors)
{
    std::vector<std::string> made;
    for (const OutputFile& out : outputs) {
        std::string path = InFolder(folder, out.name);
        PlatformFile* file = FileCreateNew(path);
        std::string reason = file ? "the bytes could not all be written" : LastOpenError();
        bool written = file && FileWrite(file, out.data, out.size);
        if (file) made.push_back(path);
        if (FileClose(file) && written) continue;
        errors->push_back(path + ": error: cannot be written: " + reason);
        for (const std::string& done : made) FileRemove(done);
        return false;
    }
    return true;
}

// Under --force: every file written whole beside its place first, and only then each put
// in place, replacing what was there (a link itself, never what it points at).
static bool ReplaceOutputs(const std::string& folder, const std::vector<OutputFile>& outputs,
                           std::vector<std::string>* errors)
{
    std::vector<PlatformFile*> files;
    bool ok = true;
    for (const OutputFile& out : outputs) {
        PlatformFile* file = ok ? BeginFileReplace(InFolder(folder, out.name)) : nullptr;
        std::string reason = file ? "the bytes could not all be written" : LastOpenError();
        if (ok && !(file && FileWrite(file, out.data, out.size))) {
            errors->push_back(InFolder(folder, out.name) + ": error: cannot be written: " + reason);
            ok = false;
        }
        files.push_back(file);
    }
    for (size_t i = 0; i < outputs.size(); ++i) {
        std::string path = InFolder(folder, outputs[i].name);
        if (files[i] && !FinishFileReplace(files[i], path, ok) && ok) {
            errors->push_back(path + ": error: cannot be written: " + LastOpenError());
            ok = false;
        }
    }
    return ok;
}

static int WriteOutputs(const std::string& folder, const std::vector<OutputFile>& outputs, bool force,
                        std::vector<std::string>* errors)
{
    if (!CheckOutputs(folder, outputs, force, errors)) return 1;
    bool madeFolder = !IsFolder(folder);
    if (madeFolder && !MakeFolderSaying(folder)) {
        errors->push_back(folder + ": error: cannot make this folder: " + LastOpenError());
        return 1;
    }
    bool written = force ? ReplaceOutputs(folder, outputs, errors) : CreateOutputs(folder, outputs, errors);
    if (!written && madeFolder) RemoveEmptyFolder(folder);
    return written ? 0 : 1;
}

static const uint8_t* TextBytes(const std::string& text) { return reinterpret_cast<const uint8_t*>(text.data()); }

int ExtractCompiled(const std::string& file, const std::string& folder, bool force,
                    std::vector<std::string>* errors)
{
    std::vector<uint8_t> bytes;
    CompiledContents contents;
    Problems problems;
    bool read = ReadCompiledContentsFile(file, &bytes, &contents, &problems);
    ExtractedScenario scenario;
    if (read) ComposeTextScenario(contents, file, &scenario, &problems);
    for (const Problem& problem : problems) errors->push_back(ProblemLine(problem));
    if (!read) return 1;

    std::vector<OutputFile> outputs = {
        {ConfigName(file), TextBytes(scenario.config), scenario.config.size()},
        {ExtractedScriptName, contents.script.data(), contents.script.size()},
        {ExtractedListName, TextBytes(scenario.graphicList), scenario.graphicList.size()},
    };
    for (const ExtractedPicture& p : scenario.pictures)
        outputs.push_back({p.name, bytes.data() + p.bmpAt, static_cast<size_t>(p.bmpSize)});
    int code = WriteOutputs(folder, outputs, force, errors);
    if (code == 0 && !problems.empty())
        errors->push_back(folder + ": warning: written, but it does not compile back to " + file + " byte for byte");
    return problems.empty() ? code : 1;
}

// Options and arguments after "extract"; false with the reason.
static bool ParseExtractArguments(int argc, char** argv, bool* help, bool* force, std::vector<std::string>* paths,
                                  std::string* error)
{
    const std::vector<CommandOption> options = {
        FlagOption("--help", help),
        FlagOption("-h", help),
        FlagOption("--force", force),
    };
    CommandLineRules rules;
    rules.optionPrefix = "-";
    rules.valueAfterEquals = false;
    rules.positionals = 2;
    if (!ParseCommandLine(argc, argv, options, rules, paths, error)) return false;
    if (*help) return true;
    if (paths->empty()) *error = "extract needs a FILE.tvc";
    else if (IsFolder((*paths)[0])) *error = "\"" + (*paths)[0] + "\" is a folder, not a compiled file";
    else if (EndsWith((*paths)[0], ".tvs"))
        *error = "\"" + (*paths)[0] + "\" is a story's config file, not a compiled one (tavolin --compile " +
                 ShellWord((*paths)[0]) + " makes the .tvc)";
    else if (!FileExists((*paths)[0])) *error = "no such file \"" + (*paths)[0] + "\"";
    else if (!IsRegularFile((*paths)[0])) *error = "\"" + (*paths)[0] + "\" is neither a folder nor a regular file";
    return error->empty();
}

int ExtractTool(int argc, char** argv)
{
    bool help = false, force = false;
    std::vector<std::string> paths;
    std::string error;
    if (!ParseExtractArguments(argc, argv, &help, &force, &paths, &error)) {
        std::fprintf(stderr, "tavolin extract: %s (see tavolin extract --help)\n", PrintableText(error).c_str());
        return 2;
    }
    if (help) {
        std::fputs(Usage, stdout);
        return 0;
    }
    std::string folder = paths.size() > 1 ? paths[1] : DefaultExtractFolder(paths[0]);
    std::vector<std::string> errors;
    int code = ExtractCompiled(paths[0], folder, force, &errors);
    for (const std::string& line : errors) std::fprintf(stderr, "%s\n", PrintableText(line).c_str());
    if (code == 0) {
        std::string again = "tavolin --compile " + ShellWord(InFolder(folder, ConfigName(paths[0])));
        std::printf("tavolin extract: wrote %s (%s makes the .tvc again)\n", PrintableText(folder).c_str(),
                    PrintableText(again).c_str());
    }
    return code;
}
