// tavolin extract FILE.tvc [DIR]: the config, script, graphic list and one BMP per stored
// picture, named by index, so that `tavolin --compile` makes the same file again.
#include "shell/tool_extract.h"

#include <cstdio>
#include <cstring>

#include "platform/codepage.h"
#include "platform/files.h"
#include "scenario/compiled_reader.h"
#include "scenario/extracted_scenario.h"

static const char Usage[] =
    "usage: tavolin extract [--force] FILE.tvc [DIR]\n"
    "\n"
    "Writes the story packed in FILE.tvc into DIR as the files `tavolin --compile` reads:\n"
    "NAME.tvs (NAME as in FILE), script.txt, graphics.lst and picNN.bmp for each stored\n"
    "picture NN. Compiling DIR/NAME.tvs gives FILE.tvc again, byte for byte.\n"
    "DIR defaults to FILE without .tvc followed by -extracted (story.tvc: story-extracted),\n"
    "and is made when missing.\n"
    "  --force   replace files that exist in DIR already (without it, nothing is replaced)\n"
    "  --help    show this\n"
    "Exit code: 0 written, 1 problems found (each on standard error), 2 usage.\n";

// One file to write into the folder.
struct OutputFile {
    std::string name;
    // Not owned: it points into the composed config or list text, the contents' script or the
    // file's bytes, which must all outlive the writes.
    const uint8_t* data;
    size_t size;
};

static bool EndsWithTvc(const std::string& path)
{
    if (path.size() < 4) return false;
    std::string end = path.substr(path.size() - 4);
    // Only ASCII capitals are lowered, so "Story.TVC" counts as ending in ".tvc".
    for (char& c : end) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
    return end == ".tvc";
}

static std::string WithoutTvc(const std::string& path)
{
    return EndsWithTvc(path) ? path.substr(0, path.size() - 4) : path;
}

std::string DefaultExtractFolder(const std::string& file)
{
    // The extension is dropped first and then trailing slashes, so "story.tvc" gives
    // "story-extracted" and "dir/" gives "dir-extracted"; a lone "/" is kept.
    std::string stem = WithoutTvc(file);
    while (stem.size() > 1 && stem.back() == '/') stem.pop_back();
    return stem + "-extracted";
}

// The config's name: the file's own name with .tvs, so that compiling it writes NAME.tvc.
static std::string ConfigName(const std::string& file)
{
    // Without a slash, find_last_of gives npos, and npos + 1 wraps to 0, so the whole path is the
    // name: "a/Story.TVC" gives "Story.tvs", and ".tvc" alone gives "story.tvs".
    std::string stem = WithoutTvc(file.substr(file.find_last_of('/') + 1));
    return (stem.empty() ? "story" : stem) + ".tvs";
}

static std::string InFolder(const std::string& folder, const std::string& name)
{
    // A slash is added only when the folder lacks one: "out" and "out/" both give "out/NAME".
    return folder + (folder.back() == '/' ? "" : "/") + name;
}

// A problem the player would show in a box is an error; one it passes over, a warning.
static std::string ProblemLine(const Problem& problem)
{
    // An empty caption marks a problem the player passes over.
    std::string line = problem.file + (problem.caption.empty() ? ": warning: " : ": error: ") + problem.reason;
    if (!problem.caption.empty()) line += " (the player shows \"" + Utf16ToUtf8(problem.caption.c_str()) + "\")";
    if (!problem.hint.empty()) line += " (" + problem.hint + ")";
    return line;
}

// The folder exists (made now if need be) and is a folder; false with the reason.
static bool ReadyFolder(const std::string& folder, std::vector<std::string>* errors)
{
    if (IsFolder(folder)) return true;
    // A path that exists but is no folder is reported without trying to make it.
    if (FileExists(folder)) errors->push_back(folder + ": error: not a folder");
    else if (!MakeFolder(folder)) errors->push_back(folder + ": error: cannot make this folder (does its parent exist?)");
    else return true;
    return false;
}

// Writes one file, replacing what is there only under force: the old entry is removed
// (a link, not what it points at) and the new file is created where nothing is. False
// with the reason.
static bool WriteOutput(const std::string& path, const OutputFile& out, bool force, std::string* reason)
{
    // Under force the old entry goes first so FileCreateNew, which creates only where nothing is,
    // can succeed; the removal's result is not checked, and a failed create reports its own open
    // error.
    if (force) FileRemove(path);
    PlatformFile* file = FileCreateNew(path);
    if (!file) {
        *reason = LastOpenError();
        return false;
    }
    bool written = FileWrite(file, out.data, out.size);
    *reason = "the bytes could not all be written";
    return FileClose(file) && written;
}

static int WriteOutputs(const std::string& folder, const std::vector<OutputFile>& outputs, bool force,
                        std::vector<std::string>* errors)
{
    if (!ReadyFolder(folder, errors)) return 1;
    // Every clash is listed before anything is written, so one existing file leaves the folder
    // untouched.
    bool clash = false;
    for (const OutputFile& out : outputs) {
        std::string path = InFolder(folder, out.name);
        if (!force && FileExists(path)) {
            errors->push_back(path + ": error: exists already (--force replaces it)");
            clash = true;
        }
    }
    if (clash) return 1;
    for (const OutputFile& out : outputs) {
        std::string path = InFolder(folder, out.name);
        std::string reason;
        // Writing stops at the first failure; files written before it stay in the folder.
        if (!WriteOutput(path, out, force, &reason)) {
            errors->push_back(path + ": error: cannot be written: " + reason);
            return 1;
        }
    }
    return 0;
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
    // Composing runs only on a readable file, but the problems from reading are listed either way.
    if (read) ComposeTextScenario(contents, file, &scenario, &problems);
    for (const Problem& problem : problems) errors->push_back(ProblemLine(problem));
    if (!read) return 1;

    std::vector<OutputFile> outputs = {
        {ConfigName(file), TextBytes(scenario.config), scenario.config.size()},
        {ExtractedScriptName, contents.script.data(), contents.script.size()},
        {ExtractedListName, TextBytes(scenario.graphicList), scenario.graphicList.size()},
    };
    for (int i = 0; i < PictureSlots; ++i) {
        const CompiledPicture& p = contents.picture[i];
        // Only readable pictures get a BMP, a slice of the compiled file's own bytes from bmpAt.
        if (p.readable) outputs.push_back({ExtractedPictureName(i), bytes.data() + p.bmpAt, static_cast<size_t>(p.bmpSize)});
    }
    int code = WriteOutputs(folder, outputs, force, errors);
    // Any problem makes the exit code 1 even when every file was written; the extra warning
    // appears only when the writes succeeded.
    if (code == 0 && !problems.empty())
        errors->push_back(folder + ": warning: written, but it does not compile back to " + file + " byte for byte");
    return problems.empty() ? code : 1;
}

// Options and arguments after "extract"; false with the reason.
static bool ParseExtractArguments(int argc, char** argv, bool* help, bool* force, std::vector<std::string>* paths,
                                  std::string* error)
{
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // Options may come anywhere among the paths, and the first error ends the parse.
        if (arg == "--help" || arg == "-h") *help = true;
        else if (arg == "--force") *force = true;
        else if (arg.rfind("-", 0) == 0 && arg.size() > 1) *error = "unknown option " + arg;
        else if (paths->size() < 2 && !arg.empty()) paths->push_back(arg);
        else *error = "unexpected argument \"" + arg + "\"";
        if (!error->empty()) return false;
    }
    // Help needs no file, but an unknown option or extra argument is still refused before it.
    if (*help) return true;
    if (paths->empty()) *error = "extract needs a FILE.tvc";
    else if (IsFolder((*paths)[0])) *error = "\"" + (*paths)[0] + "\" is a folder, not a compiled file";
    else if (!FileExists((*paths)[0])) *error = "no such file \"" + (*paths)[0] + "\"";
    return error->empty();
}

int ExtractTool(int argc, char** argv)
{
    bool help = false, force = false;
    std::vector<std::string> paths;
    std::string error;
    if (!ParseExtractArguments(argc, argv, &help, &force, &paths, &error)) {
        std::fprintf(stderr, "tavolin extract: %s (see tavolin extract --help)\n", error.c_str());
        return 2;
    }
    if (help) {
        std::fputs(Usage, stdout);
        return 0;
    }
    // A second path names the folder; otherwise it comes from the file's name.
    std::string folder = paths.size() > 1 ? paths[1] : DefaultExtractFolder(paths[0]);
    std::vector<std::string> errors;
    int code = ExtractCompiled(paths[0], folder, force, &errors);
    for (const std::string& line : errors) std::fprintf(stderr, "%s\n", line.c_str());
    if (code == 0)
        std::printf("tavolin extract: wrote %s (tavolin --compile %s makes the .tvc again)\n", folder.c_str(),
                    InFolder(folder, ConfigName(paths[0])).c_str());
    return code;
}
