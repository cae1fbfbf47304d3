// Loading a text scenario: the config file, the script file and the graphic list.
#include "scenario/text_scenario.h"

#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "state/fields.h"
#include "platform/codepage.h"
#include "platform/story_paths.h"
#include "scenario/compiled_file.h"
#include "scenario/story_text.h"
#include "state/engine_state.h"

constexpr int LineBytes = 255; // bytes kept of one line
constexpr int LineUnits = 256; // the converted line and its terminator

// Reads one non-empty line's bytes (CR ends it, an LF alone does not); false when the
// file ended before any byte of a line. Bytes past LineBytes are dropped up to the CR.
static bool ReadLineBytes(PlatformFile* file, char* bytes, int* length)
{
    int stored = 0;
    bool seen = false;
    unsigned char byte;
    while (FileRead(file, &byte, 1) == 1) {
        if (byte == '\r') {
            if (seen) break;
            FileRead(file, &byte, 1); // the LF of an empty line
            continue;
        }
        seen = true;
        if (stored < LineBytes) bytes[stored++] = static_cast<char>(byte);
    }
    if (seen) FileRead(file, &byte, 1); // the LF after the CR; nothing at the end
    *length = stored;
    return seen;
}

static bool ReadLine(PlatformFile* file, char16_t* out)
{
    char bytes[LineBytes];
    int length = 0;
    bool got = ReadLineBytes(file, bytes, &length);
    DeviceToUtf16(bytes, length, out, LineUnits);
    return got;
}

void ReadFileLine(PlatformFile* file, char16_t* out) { ReadLine(file, out); }

static int LineLength(const char16_t* line)
{
    int length = 0;
    while (line[length]) ++length;
    return length;
}

static bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

// A run of decimal digits from *pos (past the line's end reads as its end); the value
// wraps like the device's 32-bit arithmetic. *pos ends on the first other unit.
static uint32_t DigitRun(const char16_t* line, int length, int* pos, int* digits)
{
    uint32_t value = 0;
    *digits = 0;
    while (IsDigit(FieldUnit(line, length, *pos))) {
        value = value * 10 + static_cast<uint32_t>(line[*pos] - u'0');
        ++*pos;
        ++*digits;
    }
    return value;
}

// The two-digit index at positions 1 and 2, or -1 when they are not both digits.
static int LineIndex(const char16_t* line, int length)
{
    char16_t tens = FieldUnit(line, length, 1), ones = FieldUnit(line, length, 2);
    if (!IsDigit(tens) || !IsDigit(ones)) return -1;
    return (tens - u'0') * 10 + (ones - u'0');
}

// "#NN name,x,y[,t]"; why the line is ignored, or null.
static const char* ApplyPictureLine(const char16_t* line, int length)
{
    int index = LineIndex(line, length);
    if (index < 0) return "ignored: the picture number after \"#\" is not two digits";
    int comma = 4;
    while (comma < length && line[comma] != u',') ++comma;
    if (comma >= length) return "ignored: no comma after the file name";
    if (comma - 4 >= NameUnits) return "ignored: the file name is too long";
    int pos = comma + 1, digits = 0;
    uint32_t x = DigitRun(line, length, &pos, &digits);
    if (pos >= length) return "ignored: no y position after x";
    ++pos;
    uint32_t y = DigitRun(line, length, &pos, &digits);
    for (int i = 4; i < comma; ++i) es.pictureName[index][i - 4] = line[i];
    es.pictureName[index][comma - 4] = 0;
    es.pictureX[index] = static_cast<int>(x);
    es.pictureY[index] = static_cast<int>(y);
    if (pos >= length) return nullptr; // y ends the line: transparency untouched
    ++pos;
    uint32_t t = DigitRun(line, length, &pos, &digits);
    if (digits > 0) es.pictureTransparent[index] = 1;
    if (es.pictureTransparent[index]) es.pictureKeyIndex[index] = static_cast<uint8_t>(t % 256);
    return nullptr;
}

// "%NN a b c d": each number ended by one unit; the next is read only when a digit follows.
static const char* ApplySetLine(const char16_t* line, int length)
{
    int index = LineIndex(line, length);
    if (index < 0) return "ignored: the set number after \"%\" is not two digits";
    int pos = 4;
    for (int entry = 0; entry < GraphicSetEntries; ++entry) {
        int value = 0;
        while (IsDigit(FieldUnit(line, length, pos))) {
            value = value * 10 + (line[pos++] - u'0');
            if (value >= PictureSlots) value = PictureSlots; // names no picture, however long
        }
        es.graphicSet[index][entry] = value < PictureSlots ? value : -1;
        if (pos >= length) return nullptr;
        ++pos;
        if (!IsDigit(FieldUnit(line, length, pos))) return nullptr;
    }
    return nullptr;
}

const char* ApplyGraphicListLine(const char16_t* line)
{
    int length = LineLength(line);
    if (line[0] == u'#') return ApplyPictureLine(line, length);
    if (line[0] == u'%') return ApplySetLine(line, length);
    return nullptr;
}

void ResetPictureTables()
{
    for (int i = 0; i < PictureSlots; ++i) {
        es.pictureKeyIndex[i] = 255;
        es.pictureRefusalShown[i] = 0;
        es.pictureTransparent[i] = 0;
        es.pictureName[i][0] = 0;
    }
    for (int s = 0; s < GraphicSetSlots; ++s)
        for (int k = 0; k < GraphicSetEntries; ++k) es.graphicSet[s][k] = -1;
}

// A problem with one of the story's files, named as the player's message names it.
// A name with a space at its end opens no file a person can see in the folder listing.
static void AddFileProblem(Problems* problems, const char16_t* name, const char16_t* caption,
                           const std::string& reason, int line = 0)
{
    std::u16string text = std::u16string(es.programDir) + name;
    std::u16string shown = text;
    while (!shown.empty() && (shown.back() == u' ' || shown.back() == u'\t')) shown.pop_back();
    std::string hint = shown.size() < text.size() ? "the name in the config file ends with a space" : "";
    AddProblem(problems, {text, caption, Utf16ToUtf8(shown.c_str()), line, reason, hint});
}

// The whole of an open file, for the detail lines; the file is left at its start.
static std::string WholeFile(PlatformFile* file)
{
    int64_t size = FileSize(file);
    std::string bytes(size > 0 && size < (1 << 24) ? static_cast<size_t>(size) : 0, '\0');
    bytes.resize(FileRead(file, bytes.data(), bytes.size()));
    FileSeek(file, 0);
    return bytes;
}

// A UTF-8 file may begin with a byte-order mark, which is no text of the story.
static void SkipUtf8Mark(PlatformFile* file, const std::string& bytes)
{
    if (DeviceCodePageIsUtf8()) FileSeek(file, static_cast<int64_t>(Utf8MarkLength(bytes)));
}

// The config file's four lines; false (after its message) when it cannot be opened
// or is too short to hold them.
static bool ReadConfig(char16_t lines[4][LineUnits], Problems* problems)
{
    std::string path = Utf16ToUtf8(es.programDir) + Utf16ToUtf8(es.scenarioName);
    PlatformFile* file = FileOpenRead(path);
    if (!file) {
        AddFileProblem(problems, es.scenarioName, u"File not Open (config)", LastOpenError());
        return false;
    }
    std::string bytes = WholeFile(file);
    SkipUtf8Mark(file, bytes);
    int complete = 0;
    for (int i = 0; i < 4; ++i) complete += ReadLine(file, lines[i]) ? 1 : 0;
    FileClose(file);
    if (complete < 4) {
        char reason[96];
        std::snprintf(reason, sizeof reason, "has %d of its 4 lines (script, graphic list, size W,H, level)",
                      complete);
        AddFileProblem(problems, es.scenarioName, u"File irregal (config)", reason);
        int line = 0;
        if (!problems || LineEndReason(bytes, &line).empty()) return false;
        problems->back().hint = LineEndReason(bytes, &line);
        return false;
    }
    if (LineLength(lines[2]) < 7) {
        std::string reason = "line 3 must give the size as WWW,HHH (e.g. 240,320), not \"" +
                             Utf16ToUtf8(lines[2]) + "\"";
        AddFileProblem(problems, es.scenarioName, u"File irregal (config)", reason, 3);
        return false;
    }
    return true;
}

// Reads the whole script file into a fresh es.script.
static bool LoadScriptFile(const char16_t* name, Problems* problems)
{
    PlatformFile* file = OpenStoryFile(es.programDir, name);
    int64_t size = file ? FileSize(file) : -1;
    bool fits = size >= 0 && size <= INT_MAX; // scriptLength is an int
    uint8_t* bytes = fits ? static_cast<uint8_t*>(std::malloc(size > 0 ? size : 1)) : nullptr;
    if (!bytes) {
        std::string reason = !file ? LastOpenError() : fits ? "no memory for it" : "too large";
        if (file) FileClose(file);
        AddFileProblem(problems, name, u"File not Open", reason);
        return false;
    }
    size_t read = FileRead(file, bytes, static_cast<size_t>(size));
    FileClose(file);
    std::u16string path = std::u16string(es.programDir) + name;
    std::string text(reinterpret_cast<char*>(bytes), read);
    AddScriptFileDetails(Utf16ToUtf8(path.c_str()), text, problems);
    size_t mark = DeviceCodePageIsUtf8() ? Utf8MarkLength(text) : 0;
    std::memmove(bytes, bytes + mark, read - mark);
    read -= mark;
    std::free(es.script);
    es.script = bytes;
    es.scriptLength = static_cast<int>(read);
    return true;
}

static void ReadDisplaySize(const char16_t* line, Problems* problems)
{
    int length = LineLength(line);
    es.scenarioWidth = FieldNumber(line, length, 0, 3);
    es.scenarioHeight = FieldNumber(line, length, 4, 3);
    bool larger = es.scenarioWidth > es.surfaceWidth || es.scenarioHeight > es.surfaceHeight;
    if (!larger || es.scenarioWidth == 0) return;
    char text[200];
    std::snprintf(text, sizeof text,
                  "Scenario display area is larger than this machine.\n\n  scenario : %d x %d\n  machine : %d x %d",
                  es.scenarioWidth, es.scenarioHeight, es.surfaceWidth, es.surfaceHeight);
    AddProblem(problems, {Utf8ToUtf16(text), u"Warning", "", 0, "", ""});
}

// Applies the graphic list up to its "*" line or its end.
static bool LoadGraphicList(const char16_t* name, Problems* problems)
{
    PlatformFile* file = OpenStoryFile(es.programDir, name);
    if (!file) {
        AddFileProblem(problems, name, u"File not Open (graphic)", LastOpenError());
        return false;
    }
    std::u16string path = std::u16string(es.programDir) + name;
    std::string bytes = WholeFile(file);
    AddTextFileDetails(Utf16ToUtf8(path.c_str()), bytes, problems);
    SkipUtf8Mark(file, bytes);
    char16_t line[LineUnits];
    while (ReadLine(file, line) && line[0] != u'*') ApplyGraphicListLine(line);
    FileClose(file);
    return true;
}

static bool LoadTextScenario(Problems* problems)
{
    char16_t lines[4][LineUnits];
    if (!ReadConfig(lines, problems)) return false;
    if (!LoadScriptFile(lines[0], problems)) return false;
    ReadDisplaySize(lines[2], problems);
    es.configLevel = HexDigitLevel(lines[3][0]);
    return LoadGraphicList(lines[1], problems);
}

// programDir + scenarioName with its last three units replaced by "sav".
static void SetSavePath()
{
    std::u16string path = std::u16string(es.programDir) + es.scenarioName;
    if (path.size() >= 3) path.replace(path.size() - 3, 3, u"sav");
    if (path.size() >= static_cast<size_t>(PathUnits)) path.resize(PathUnits - 1);
    path.copy(es.savePath, path.size());
    es.savePath[path.size()] = 0;
}

bool LoadScenario(Problems* problems)
{
    ResetPictureTables();
    bool loaded = es.isCompiled ? LoadCompiledScenario(problems) : LoadTextScenario(problems);
    if (!loaded) return false;
    SetSavePath();
    return true;
}
