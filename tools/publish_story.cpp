// The story's side of a published page: its files, its characters, its font heights.
#include "tools/publish_story.h"

#include <algorithm>
#include <set>

#include "state/engine_state.h"
#include "state/fields.h"
#include "platform/codepage.h"
#include "platform/files.h"
#include "platform/story_paths.h"
#include "platform/text.h"
#include "scenario/script_commands.h"
#include "scenario/story_text.h"
#include "scenario/text_scenario.h"

// Reads the whole file in 64 KiB chunks until FileRead returns 0; *read tells a file that cannot
// be opened from an empty one, since both return no bytes.
static std::string WholeFile(const std::string& path, bool* read)
{
    PlatformFile* file = FileOpenRead(path);
    std::string bytes;
    *read = file != nullptr;
    if (!file) return bytes;
    char buffer[65536];
    for (size_t n; (n = FileRead(file, buffer, sizeof buffer)) > 0;) bytes.append(buffer, n);
    FileClose(file);
    return bytes;
}

// Adds the file a story names (as the player resolves it) when it can be read.
static void AddStoryFile(const char16_t* name, std::vector<PublishedFile>* files)
{
    // The name must resolve to a path under the program folder, and relative is what follows that
    // prefix. An empty name, one that does not resolve, or one that resolves outside the folder
    // adds nothing.
    std::string path, folder = Utf16ToUtf8(es.programDir);
    if (!name[0] || !ResolveStoryPath(es.programDir, name, &path) || path.compare(0, folder.size(), folder) != 0) return;
    std::string relative = path.substr(folder.size());
    // A file named twice is stored once, matched by its relative name.
    for (const PublishedFile& f : *files)
        if (f.name == relative) return;
    bool read = false;
    std::string bytes = WholeFile(path, &read);
    // A file that cannot be read is left out rather than stored empty.
    if (read) files->push_back({relative, bytes});
}

// The line ReadFileLine fills, terminator included.
constexpr int FileLineUnits = 256;

// Opens a story text file past a byte-order mark the code page skips.
static PlatformFile* OpenText(const char16_t* name)
{
    std::string path;
    if (!ResolveStoryPath(es.programDir, name, &path)) return nullptr;
    PlatformFile* file = FileOpenRead(path);
    // The mark is skipped only under a UTF-8 device code page. Up to three bytes are read, then
    // the file is sought to Utf8MarkLength of them, so reading resumes after the mark, or at the
    // start when that length is 0.
    if (file && DeviceCodePageIsUtf8()) {
        char mark[3] = {};
        size_t n = FileRead(file, mark, 3);
        FileSeek(file, static_cast<int64_t>(Utf8MarkLength(std::string(mark, n))));
    }
    return file;
}

// The config's first two lines: the script's and the graphic list's names.
static void ConfigNames(char16_t script[FileLineUnits], char16_t list[FileLineUnits])
{
    // Both names start empty, so a missing config leaves empty names that AddStoryFile and
    // ApplyList skip.
    script[0] = list[0] = 0;
    PlatformFile* file = OpenText(es.scenarioName);
    if (!file) return;
    ReadFileLine(file, script);
    ReadFileLine(file, list);
    FileClose(file);
}

// The graphic list applied as loading applies it, for its pictures' names.
static void ApplyList(const char16_t* name)
{
    // The tables are reset first so pictures of an earlier list do not linger. Reading stops at an
    // empty line or at one starting with '*'.
    ResetPictureTables();
    PlatformFile* file = name[0] ? OpenText(name) : nullptr;
    if (!file) return;
    char16_t line[FileLineUnits];
    for (ReadFileLine(file, line); line[0] && line[0] != u'*'; ReadFileLine(file, line)) ApplyGraphicListLine(line);
    FileClose(file);
}

std::vector<PublishedFile> StoryFiles()
{
    std::vector<PublishedFile> files;
    AddStoryFile(es.scenarioName, &files);
    if (es.isCompiled) return files;
    char16_t script[FileLineUnits], list[FileLineUnits];
    ConfigNames(script, list);
    AddStoryFile(script, &files);
    AddStoryFile(list, &files);
    // The list is applied before the loop because the picture names it reads come from that list;
    // empty slots add nothing.
    ApplyList(list);
    for (int i = 0; i < PictureSlots; ++i) AddStoryFile(es.pictureName[i], &files);
    return files;
}

static void AddUtf16(const char16_t* units, int length, std::set<char32_t>* out)
{
    for (int i = 0; i < length; ++i) {
        char32_t c = units[i];
        // A high surrogate followed by a low one forms one code point, e.g. D83D DE00 gives
        // 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. An unpaired surrogate is kept as itself.
        bool pair = (c & 0xFC00) == 0xD800 && i + 1 < length && (units[i + 1] & 0xFC00) == 0xDC00;
        if (pair) c = 0x10000 + ((c - 0xD800) << 10) + (units[++i] - 0xDC00);
        // Units below 0x20, such as CR and LF, are left out.
        if (c >= 0x20) out->insert(c);
    }
}

// Each line of device text, decoded as the player decodes it.
static void AddDeviceText(const std::string& bytes, std::set<char32_t>* out)
{
    for (const StoryLine& line : SplitStoryLines(bytes)) {
        // The buffer holds one unit per byte plus a terminator. n counts the terminator, so n - 1
        // units are text, and a decode giving 0 or less adds none.
        std::vector<char16_t> units(line.bytes.size() + 1);
        int n = DeviceToUtf16(line.bytes.data(), static_cast<int>(line.bytes.size()), units.data(),
                              static_cast<int>(units.size()));
        AddUtf16(units.data(), n > 0 ? n - 1 : 0, out);
    }
}

static bool IsStoryText(const std::string& name)
{
    // Only the last four characters are compared, lower-cased, so "A.BMP" counts as a picture.
    // Names shorter than four characters are treated as text.
    std::string end = name.size() >= 4 ? name.substr(name.size() - 4) : "";
    for (char& c : end) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
    return end != ".bmp" && end != ".tvc";
}

std::vector<char32_t> PlayerTextCharacters()
{
    std::vector<char32_t> characters;
    for (char32_t c = 0x20; c < 0x7F; ++c) characters.push_back(c);
    // The about box's sign and the LookBack button's label.
    for (char32_t c : {U'\u00A9', U'\u56DE', U'\u60F3', U'\uFFFD'}) characters.push_back(c);
    return characters;
}

std::vector<char32_t> StoryCharacters(const std::vector<PublishedFile>& files, const std::string& script)
{
    std::set<char32_t> found;
    // A set both sorts and drops repeats, and the player's own characters are always in it,
    // whatever the story holds.
    for (char32_t c : PlayerTextCharacters()) found.insert(c);
    for (const PublishedFile& file : files) {
        std::u16string name = Utf8ToUtf16(file.name);
        AddUtf16(name.data(), static_cast<int>(name.size()), &found);
        // Every file adds its name, but only text files add their contents, so picture and
        // compiled bytes are never decoded as characters.
        if (IsStoryText(file.name)) AddDeviceText(file.bytes, &found);
    }
    AddDeviceText(script, &found);
    for (int i = 0; i < PictureSlots; ++i)
        AddUtf16(es.pictureName[i], static_cast<int>(std::char_traits<char16_t>::length(es.pictureName[i])), &found);
    AddUtf16(es.scenarioName, static_cast<int>(std::char_traits<char16_t>::length(es.scenarioName)), &found);
    return {found.begin(), found.end()};
}

std::vector<int> ScriptFontHeights(const std::string& script)
{
    // The set starts with the system height and a default EngineState's font height, so both
    // appear even when the script sets none.
    std::set<int> heights = {SystemFontHeight, EngineState{}.fontHeight};
    for (const StoryLine& line : SplitStoryLines(script)) {
        std::vector<char16_t> units(line.bytes.size() + 1);
        int n = DeviceToUtf16(line.bytes.data(), static_cast<int>(line.bytes.size()), units.data(),
                              static_cast<int>(units.size()));
        int length = n > 0 ? n - 1 : 0;
        const ScriptCommand& command = FindScriptCommand(units.data(), length);
        // Only font-height commands count. Their two-digit field is masked to its low byte,
        // keeping the height within 0..255.
        if (command.id == ScriptFontHeight)
            heights.insert(FieldNumber(units.data(), length, command.fields[0].pos, 2) & 0xFF);
    }
    return {heights.begin(), heights.end()};
}

std::string PublishedName(const std::string& scenarioName)
{
    // With no separator, find_last_of gives npos and npos + 1 wraps to 0, so the whole name is
    // kept; "pics/a.tvc" becomes "a.tvc".
    std::string name = scenarioName.substr(scenarioName.find_last_of("/\\") + 1);
    size_t dot = name.find_last_of('.');
    if (dot != std::string::npos) name.resize(dot); // ".tvc" alone names no story: "story"
    std::string safe;
    for (unsigned char c : name) {
        // Control bytes, DEL and the characters Windows file names refuse become '_'. Bytes from
        // 0x80 up are kept, so UTF-8 names pass whole.
        bool refused = c < 0x20 || c == 0x7F || std::string_view("<>:\"/\\|?*").find(static_cast<char>(c)) != std::string_view::npos;
        safe += refused ? '_' : static_cast<char>(c);
    }
    // Leading dots and spaces are dropped, then trailing ones: " .hidden. " becomes "hidden".
    size_t start = safe.find_first_not_of(". ");
    safe = start == std::string::npos ? "" : safe.substr(start);
    while (!safe.empty() && (safe.back() == ' ' || safe.back() == '.')) safe.pop_back();
    // Room for ".html" within the 255 bytes of a name, cut before a UTF-8 continuation.
    if (safe.size() > 200) {
        // Backing up from byte 200 while it is a continuation byte lands on the lead byte of a
        // split character, which resize then drops whole.
        size_t cut = 200;
        while (cut > 0 && (static_cast<unsigned char>(safe[cut]) & 0xC0) == 0x80) --cut;
        safe.resize(cut);
    }
    return safe.empty() ? "story" : safe;
}
