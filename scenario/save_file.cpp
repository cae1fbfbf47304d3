// The save file: tagged UTF-16LE records, written whole and replaced atomically.
#include "scenario/save_file.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "state/fields.h"
#include "platform/codepage.h"
#include "platform/files.h"
#include "scenario/script_commands.h"
#include "scenario/story_fingerprint.h"

constexpr int RecordUnits = 1024; // one record and its terminator
// The record that names the story a save was written for; older players skip it.
constexpr char16_t StoryRecord = u'n';

// ---------------------------------------------------------------------------------
// Writing

// Appends printf-formatted ASCII (every format here yields ASCII only).
static void AppendFormat(std::u16string* out, const char* format, ...)
    __attribute__((format(printf, 2, 3)));

static void AppendFormat(std::u16string* out, const char* format, ...)
{
    char buffer[RecordUnits];
    va_list args;
    va_start(args, format);
    int n = std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    for (int i = 0; i < n && i < RecordUnits - 1; ++i)
        out->push_back(static_cast<char16_t>(static_cast<unsigned char>(buffer[i])));
}

// A label unit that was never set is still zero; a space keeps the record text.
static void AppendLabel(std::u16string* out, const char16_t* label)
{
    for (int i = 0; i < 3; ++i) out->push_back(label[i] ? label[i] : u' ');
}

static void AppendChoiceRecords(std::u16string* out)
{
    for (int i = 0; i < ChoiceSlots; ++i) {
        AppendFormat(out, "s:%02d,", i);
        AppendLabel(out, es.choiceLabel[i]);
        out->push_back(u',');
        for (int u = 0; u < ChoiceTextUnits - 1 && es.choiceText[i][u]; ++u)
            out->push_back(es.choiceText[i][u]);
        out->push_back(u'%');
    }
    for (int i = 0; i < ChoiceSlots; ++i) {
        AppendFormat(out, "v:%02d,", i);
        AppendLabel(out, es.variableLabel[i]);
        out->push_back(u'%');
    }
}

static void AppendColourRecord(std::u16string* out)
{
    const Rgb* colours[] = {&es.dimLow,     &es.dimHigh,    &es.pageBackground,
                            &es.lookBackBackground, &es.textColour, &es.lookBackTextColour};
    out->append(u"c:");
    for (const Rgb* c : colours)
        AppendFormat(out, "%02x%02x%02x,", c->r & 0xFF, c->g & 0xFF, c->b & 0xFF);
    AppendFormat(out, "%d%d%d%d,%d,%d,%d,%d%%", es.greyDimMap[0], es.greyDimMap[1], es.greyDimMap[2],
                 es.greyDimMap[3], es.greyPageBackground, es.greyLookBackBackground, es.greyText,
                 es.greyLookBackText);
}

// The state the newest page began with, all in decimal, then the ten variable labels.
// Its letter is one that older players skip, so they still load the file.
static void AppendPageStartRecord(std::u16string* out)
{
    const PageStart& s = es.newestStart;
    const Rgb* colours[] = {&s.dimLow,     &s.dimHigh,    &s.pageBackground,
                            &s.lookBackBackground, &s.textColour, &s.lookBackTextColour, &s.pictureFill};
    AppendFormat(out, "b:%d,", s.scriptPos);
    for (const Rgb* c : colours) AppendFormat(out, "%d,%d,%d,", c->r, c->g, c->b);
    AppendFormat(out, "%d,%d,%d,%d,%d,%d,%d,%d,%d,", s.greyDimMap[0], s.greyDimMap[1], s.greyDimMap[2],
                 s.greyDimMap[3], s.greyText, s.greyLookBackText, s.greyPageBackground, s.greyLookBackBackground,
                 s.greyPictureFill);
    AppendFormat(out, "%d,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d,%llu,", s.displayMode, s.textWindowX, s.textWindowY,
                 s.textWindowWidth, s.textWindowHeight, s.fontHeight, s.currentGraphicSet, s.cursorX, s.cursorY,
                 s.cursorType, es.pageRuns, static_cast<unsigned long long>(es.textBackAfterRun));
    for (int i = 0; i < ChoiceSlots; ++i) AppendLabel(out, s.variableLabel[i]);
    out->push_back(u'%');
}

// The whole save file, in the order the reader expects it.
static std::u16string FormatSave()
{
    std::u16string out;
    int pages = es.historyLength;
    if (pages < 0) pages = 0;
    if (pages > HistoryCapacity - 1) pages = HistoryCapacity - 1;
    AppendFormat(&out, "p:%08d%%", es.scriptPos);
    AppendFormat(&out, "g:%02d,%d,%d%%", es.currentGraphicSet, es.displayMode, es.pictureView);
    AppendChoiceRecords(&out);
    AppendFormat(&out, "t:%02d%%", es.lastStopCode);
    AppendFormat(&out, "m:%04d%%", pages);
    AppendFormat(&out, "a:%1d%%", es.recordPending);
    AppendFormat(&out, "d:%03d,%03d,%03d,%03d%%", es.textWindowX, es.textWindowY, es.textWindowWidth,
                 es.textWindowHeight);
    AppendColourRecord(&out);
    for (int k = 0; k <= pages; ++k)
        AppendFormat(&out, "k:%04d,%08d,%02d%%", k, es.historyPos[k], es.historyFont[k]);
    // The window each page began in, for LookBack, where it is not the window of the d
    // record (the one a page without a w record takes); older players skip these records.
    const int window[4] = {es.textWindowX, es.textWindowY, es.textWindowWidth, es.textWindowHeight};
    for (int k = 1; k <= pages; ++k)
        if (std::memcmp(es.historyWindow[k], window, sizeof window) != 0)
            AppendFormat(&out, "w:%04d,%d,%d,%d,%d%%", k, es.historyWindow[k][0], es.historyWindow[k][1],
                     es.historyWindow[k][2], es.historyWindow[k][3]);
    if (es.newestStartKnown) AppendPageStartRecord(&out);
    AppendFormat(&out, "n:%016llx%%", static_cast<unsigned long long>(StoryFingerprint(es.script, es.scriptLength)));
    out.append(u"*%");
    return out;
}

static std::string LittleEndianBytes(const std::u16string& units)
{
    std::string bytes;
    bytes.reserve(units.size() * 2);
    for (char16_t u : units) {
        bytes.push_back(static_cast<char>(u & 0xFF));
        bytes.push_back(static_cast<char>(u >> 8));
    }
    return bytes;
}

// The old save is replaced only by a complete, flushed new one.
static bool ReplaceFile(const std::string& path, const std::string& bytes, std::string* reason)
{
    PlatformFile* file = BeginFileReplace(path);
    if (!file) {
        *reason = LastOpenError();
        return false;
    }
    if (FinishFileReplace(file, path, FileWrite(file, bytes.data(), bytes.size()))) return true;
    *reason = "the file could not be written whole";
    return false;
}

std::string SaveFileBytes() { return LittleEndianBytes(FormatSave()); }

bool SaveProgress(Problems* problems)
{
    std::string reason = "the story has no save file name";
    if (es.savePath[0] && ReplaceFile(Utf16ToUtf8(es.savePath), SaveFileBytes(), &reason))
        return true;
    std::u16string text = u"File Save error\n";
    text += es.savePath;
    AddProblem(problems, {text, u"Error", Utf16ToUtf8(es.savePath), 0, reason, ""});
    return false;
}

// ---------------------------------------------------------------------------------
// Reading

struct UnitReader {
    PlatformFile* file = nullptr;
    unsigned char buffer[4096];
    size_t filled = 0;
    size_t next = 0;
    bool oddByte = false; // the file ended with half a unit
};

// The next UTF-16LE unit; false at the end of the file (a lone last byte is dropped).
static bool ReadUnit(UnitReader* reader, char16_t* unit)
{
    if (reader->filled - reader->next < 2) {
        size_t left = reader->filled - reader->next;
        for (size_t i = 0; i < left; ++i) reader->buffer[i] = reader->buffer[reader->next + i];
        reader->filled = left + FileRead(reader->file, reader->buffer + left, sizeof reader->buffer - left);
        reader->next = 0;
        if (reader->filled < 2) {
            reader->oddByte = reader->filled == 1;
            return false;
        }
    }
    *unit = static_cast<char16_t>(reader->buffer[reader->next] | (reader->buffer[reader->next + 1] << 8));
    reader->next += 2;
    return true;
}

// Reads one record up to its "%" into record (terminated in place of the "%").
// Returns its length, -1 for a record too long to hold (skipped up to its "%"), -2 at the
// end of the file, or -3 when the file ends inside a record.
static int ReadRecord(UnitReader* reader, char16_t* record)
{
    int length = 0;
    char16_t unit;
    while (ReadUnit(reader, &unit)) {
        if (unit == u'%') {
            if (length >= RecordUnits) return -1;
            record[length] = 0;
            return length;
        }
        if (length < RecordUnits - 1) record[length] = unit;
        if (length < RecordUnits) ++length;
    }
    return length > 0 ? -3 : -2;
}

static bool ApplyChoice(EngineState& s, const char16_t* record, int length)
{
    int i = FieldNumber(record, length, 2, 2);
    if (length < 8 || i < 0 || i >= ChoiceSlots) return false;
    CopyLabel(s.choiceLabel[i], record, length, 5);
    int units = 0;
    for (int pos = 9; pos < length && units < ChoiceTextUnits - 1; ++pos) s.choiceText[i][units++] = record[pos];
    s.choiceText[i][units] = 0;
    return true;
}

static bool ApplyVariable(EngineState& s, const char16_t* record, int length)
{
    int i = FieldNumber(record, length, 2, 2);
    if (length < 8 || i < 0 || i >= ChoiceSlots) return false;
    CopyLabel(s.variableLabel[i], record, length, 5);
    return true;
}

static bool ApplyPage(EngineState& s, const char16_t* record, int length)
{
    int k = FieldNumber(record, length, 2, 4);
    int pos = FieldNumber(record, length, 7, 8);
    if (length < 18 || k < 0 || k >= HistoryCapacity || pos < 0 || pos > s.scriptLength) return false;
    s.historyPos[k] = pos;
    s.historyFont[k] = static_cast<uint8_t>(FieldNumber(record, length, 16, 2));
    return true;
}

static Rgb ColourAt(const char16_t* record, int pos)
{
    return {HexDigitLevel(record[pos]), HexDigitLevel(record[pos + 2]), HexDigitLevel(record[pos + 4])};
}

static bool ApplyColours(EngineState& s, const char16_t* record, int length)
{
    if (length < 56) return false;
    s.dimLow = ColourAt(record, 2);
    s.dimHigh = ColourAt(record, 9);
    s.pageBackground = ColourAt(record, 16);
    s.lookBackBackground = ColourAt(record, 23);
    s.textColour = ColourAt(record, 30);
    s.lookBackTextColour = ColourAt(record, 37);
    for (int i = 0; i < 4; ++i) s.greyDimMap[i] = static_cast<uint8_t>(DigitValue(record[44 + i]));
    s.greyPageBackground = static_cast<uint8_t>(DigitValue(record[49]));
    s.greyLookBackBackground = static_cast<uint8_t>(DigitValue(record[51]));
    s.greyText = static_cast<uint8_t>(DigitValue(record[53]));
    s.greyLookBackText = static_cast<uint8_t>(DigitValue(record[55]));
    return true;
}

static bool ApplyPosition(EngineState& s, const char16_t* record, int length)
{
    int pos = FieldNumber(record, length, 2, 8);
    if (length < 10 || pos < 0 || pos > s.scriptLength) return false;
    s.savedPos = pos;
    return true;
}

static bool ApplyGraphics(EngineState& s, const char16_t* record, int length)
{
    int set = FieldNumber(record, length, 2, 2);
    if (length < 8 || set < 0 || set >= GraphicSetSlots) return false;
    s.currentGraphicSet = set;
    s.displayMode = FieldDigit(record, length, 5);
    s.pictureView = FieldDigit(record, length, 7);
    return true;
}

// False for a record of these kinds that does not fit; true for any other record.
static bool ApplySmallNumbers(EngineState& s, const char16_t* record, int length)
{
    if (record[0] == u't') {
        int code = FieldNumber(record, length, 2, 2);
        if (length < 4 || code < StopRestarted || code > StopChoices) return false;
        s.lastStopCode = code;
    } else if (record[0] == u'm') {
        int pages = FieldNumber(record, length, 2, 4);
        if (length < 6 || pages < 0 || pages >= HistoryCapacity) return false;
        s.historyLength = pages;
    } else if (record[0] == u'a') {
        int flag = FieldDigit(record, length, 2);
        if (length < 3 || (flag != 0 && flag != 1)) return false;
        s.recordPending = flag;
    } else if (record[0] == u'd') {
        if (length < 17) return false;
        s.textWindowX = FieldNumber(record, length, 2, 3);
        s.textWindowY = FieldNumber(record, length, 6, 3);
        s.textWindowWidth = FieldNumber(record, length, 10, 3);
        s.textWindowHeight = FieldNumber(record, length, 14, 3);
    }
    return true;
}

// Reads the decimal numbers of the b and w records, each ended by a comma or the record's
// end. Values wrap rather than overflow; a field without digits marks the record damaged.
struct NumberReader {
    const char16_t* record;
    int length;
    int pos;
    bool ok = true;

    uint64_t Next()
    {
        bool negative = pos < length && record[pos] == u'-';
        if (negative) ++pos;
        uint64_t value = 0;
        int digits = 0;
        for (; pos < length && record[pos] >= u'0' && record[pos] <= u'9' && digits < 20; ++pos, ++digits)
            value = value * 10 + static_cast<uint64_t>(record[pos] - u'0');
        if (digits == 0 || (pos < length && record[pos] != u',')) ok = false;
        ++pos;
        return negative ? 0 - value : value;
    }
    int Int() { return static_cast<int>(Next()); }
    uint8_t Byte() { return static_cast<uint8_t>(Next()); }
    Rgb Colour()
    {
        int r = Int(), g = Int(), b = Int();
        return {r, g, b};
    }
};

// Windows of earlier pages, read while loading; pages without one take the loaded window.
struct PageWindows {
    bool read[HistoryCapacity] = {};
};

static bool ApplyPageWindow(EngineState& s, const char16_t* record, int length, PageWindows* windows)
{
    NumberReader in{record, length, 2};
    int k = in.Int();
    int window[4];
    for (int& value : window) value = in.Int();
    if (!in.ok || k < 1 || k >= HistoryCapacity || in.pos <= length) return false;
    for (int i = 0; i < 4; ++i) s.historyWindow[k][i] = window[i];
    windows->read[k] = true;
    return true;
}

static bool ApplyPageStart(EngineState& to, const char16_t* record, int length)
{
    NumberReader in{record, length, 2};
    PageStart s = {};
    s.scriptPos = in.Int();
    Rgb* colours[] = {&s.dimLow,     &s.dimHigh,    &s.pageBackground,
                      &s.lookBackBackground, &s.textColour, &s.lookBackTextColour, &s.pictureFill};
    for (Rgb* c : colours) *c = in.Colour();
    for (uint8_t& level : s.greyDimMap) level = in.Byte();
    s.greyText = in.Byte();
    s.greyLookBackText = in.Byte();
    s.greyPageBackground = in.Byte();
    s.greyLookBackBackground = in.Byte();
    s.greyPictureFill = in.Byte();
    s.displayMode = in.Int();
    s.textWindowX = in.Int();
    s.textWindowY = in.Int();
    s.textWindowWidth = in.Int();
    s.textWindowHeight = in.Int();
    s.fontHeight = in.Byte();
    s.currentGraphicSet = in.Int();
    s.cursorX = in.Int();
    s.cursorY = in.Int();
    s.cursorType = in.Int();
    int runs = in.Int();
    uint64_t textBack = in.Next();
    bool fits = s.currentGraphicSet >= 0 && s.currentGraphicSet < GraphicSetSlots && s.fontHeight != 0 &&
                s.cursorType >= 0 && s.cursorType <= 3;
    if (!in.ok || !fits || in.pos + 3 * ChoiceSlots != length) return false;
    for (int i = 0; i < ChoiceSlots; ++i) {
        for (int u = 0; u < 3; ++u) s.variableLabel[i][u] = record[in.pos + 3 * i + u];
        s.variableLabel[i][3] = 0;
    }
    to.newestStart = s;
    to.newestStartKnown = 1;
    to.pageRuns = runs;
    to.textBackAfterRun = textBack;
    return true;
}

// Applies one record to `s`; false when it is of a known kind and does not fit. Records
// of kinds this player does not know are passed over silently: they belong to other players.
static bool ApplyRecord(EngineState& s, const char16_t* record, int length, PageWindows* windows)
{
    switch (record[0]) {
    case u'p': return ApplyPosition(s, record, length);
    case u'g': return ApplyGraphics(s, record, length);
    case u's': return ApplyChoice(s, record, length);
    case u'v': return ApplyVariable(s, record, length);
    case u'c': return ApplyColours(s, record, length);
    case u'k': return ApplyPage(s, record, length);
    case u'w': return ApplyPageWindow(s, record, length, windows);
    case u'b': return ApplyPageStart(s, record, length);
    case StoryRecord: return true; // checked by the reading, changes nothing
    default: return ApplySmallNumbers(s, record, length);
    }
}

static bool AllDigits(const char16_t* record, int length, int pos, int digits)
{
    for (int i = pos; i < pos + digits; ++i)
        if (i >= length || record[i] < u'0' || record[i] > u'9') return false;
    return true;
}

// A p or k record, well formed, whose position lies past the script's end: it was written
// for another, longer script.
static bool PositionPastScript(const char16_t* record, int length)
{
    int at = record[0] == u'p' ? 2 : record[0] == u'k' ? 7 : -1;
    return at > 0 && AllDigits(record, length, at, 8) && FieldNumber(record, length, at, 8) > es.scriptLength;
}

// The story record: the fingerprint of the script the save was written for.
static bool ReadStoryRecord(const char16_t* record, int length, uint64_t* fingerprint)
{
    if (length != 2 + 16) return false;
    uint64_t value = 0;
    for (int i = 2; i < length; ++i) {
        char16_t c = record[i];
        int digit = c >= u'0' && c <= u'9' ? c - u'0' : c >= u'a' && c <= u'f' ? c - u'a' + 10 : -1;
        if (digit < 0) return false;
        value = value << 4 | static_cast<uint64_t>(digit);
    }
    *fingerprint = value;
    return true;
}

// What reading the whole file found, before anything of it reaches the state.
struct SaveReading {
    int records = 0;
    bool ended = false;      // the closing "*%" was read
    bool cutShort = false;   // an unfinished record, an odd byte, or bytes after "*%"
    bool pastScript = false; // a position past the script's end
    bool named = false;      // a story record was read
    uint64_t fingerprint = 0;
    std::vector<bool> pages = std::vector<bool>(HistoryCapacity); // a k record for page k was read
    std::u16string kinds;    // the letters of the design's single records that were read
    std::vector<std::pair<int, std::u16string>> misfits; // records of known kinds that do not fit
    std::vector<std::pair<int, std::u16string>> passedOver; // this player's own extras that do not fit
};

// Reads every record of the open file into `s` (a copy of the state) and notes in `reading`
// what it found. The b and w records are this player's own: one that does not fit only
// loses what it adds, so it is passed over; any other that does not fit damages the save.
static void ReadAllRecords(PlatformFile* file, EngineState& s, PageWindows* windows, SaveReading* reading)
{
    UnitReader reader;
    reader.file = file;
    char16_t record[RecordUnits];
    for (int number = 1;; ++number) {
        int length = ReadRecord(&reader, record);
        if (length == -2) break;
        if (length == -3) { // the file ends inside a record
            reading->cutShort = true;
            break;
        }
        if (reading->ended) { // nothing follows the end of a save
            reading->cutShort = true;
            break;
        }
        ++reading->records;
        if (length == -1) reading->misfits.push_back({number, u""}); // too long to hold
        if (length <= 0) continue;
        if (record[0] == u'*') {
            reading->ended = true;
            continue;
        }
        if (PositionPastScript(record, length)) reading->pastScript = true;
        if (record[0] == StoryRecord) reading->named = ReadStoryRecord(record, length, &reading->fingerprint);
        bool fits = ApplyRecord(s, record, length, windows) && (record[0] != StoryRecord || reading->named);
        bool own = record[0] == u'w' || record[0] == u'b';
        if (!fits) (own ? reading->passedOver : reading->misfits).push_back({number, record});
        if (fits && std::u16string(u"pgtmadc").find(record[0]) != std::u16string::npos) reading->kinds += record[0];
        if (fits && record[0] == u'k') reading->pages[FieldNumber(record, length, 2, 4)] = true;
    }
    if (reader.oddByte) reading->cutShort = true;
}

static bool IsStop(int pos);

// Why the save cannot be loaded into this story, or "" when it can. `foreign` tells
// whether it belongs to another story rather than being damaged.
static std::string SaveUnusable(const SaveReading& r, const EngineState& s, bool* foreign)
{
    *foreign = true;
    if (r.named && r.fingerprint != StoryFingerprint(es.script, es.scriptLength))
        return "it was written for another story (its script differs from this one)";
    // Older saves do not name their story; positions that do not fit this script give them away.
    if (r.pastScript && !r.named) return "its positions lie past the end of this story's script";
    *foreign = false;
    if (r.records == 0 && !r.cutShort) return "the file is empty";
    if (r.cutShort || !r.ended) return "the file is cut short";
    if (!r.misfits.empty()) {
        const auto& [number, record] = r.misfits[0];
        if (record.empty()) return "record " + std::to_string(number) + " is too long to hold";
        return "record " + std::to_string(number) + " (\"" + Utf16ToUtf8(record.c_str()) + "%\") does not fit";
    }
    bool hasPlace = r.kinds.find(u'p') != std::u16string::npos;
    if (hasPlace && !r.named && s.savedPos != s.scriptLength && !IsStop(s.savedPos)) {
        *foreign = true;
        return "the saved position (byte " + std::to_string(s.savedPos) + ") is no stop of this story's script";
    }
    for (char16_t kind : std::u16string(u"pgtmadc"))
        if (r.kinds.find(kind) == std::u16string::npos)
            return std::string("it has no ") + static_cast<char>(kind) + " record";
    // k records past historyLength are harmless leftovers; none of 0..historyLength may be missing.
    for (int k = 0; k <= s.historyLength; ++k)
        if (!r.pages[k]) return "it has no k record for page " + std::to_string(k);
    return "";
}

// The loaded save as the state holds it: windows of pages without a w record are the loaded
// window, and a save without a usable b record has no start state for its newest page.
static void FinishLoadedState(EngineState& s, const PageWindows& windows)
{
    const int loadedWindow[4] = {s.textWindowX, s.textWindowY, s.textWindowWidth, s.textWindowHeight};
    for (int k = 1; k < HistoryCapacity; ++k)
        if (!windows.read[k])
            for (int i = 0; i < 4; ++i) s.historyWindow[k][i] = loadedWindow[i];
    if (s.newestStartKnown) return;
    // The file does not say where the page's first cursor stood (a page that stops before
    // any text draws it where the page found it). So that the load depends on the file
    // alone, not on what this player showed before, it stands where a first line would
    // put it: at the top left of the page's window.
    int font = s.historyLength > 0 ? s.historyFont[s.historyLength] : s.fontHeight;
    const int* window = s.historyLength > 0 ? s.historyWindow[s.historyLength] : loadedWindow;
    s.cursorX = window[0];
    s.cursorY = window[1] + font - 10;
}

// Reads and checks the whole save file into a copy of the state; the state takes it only
// when the save is usable, so a damaged or foreign save leaves the reader's place as it
// was. False, with the problem, when the file is missing or unusable. `reading` (may be
// null) gets what was found.
static bool ReadSaveRecords(Problems* problems, SaveReading* reading)
{
    std::string path = Utf16ToUtf8(es.savePath);
    PlatformFile* file = es.savePath[0] ? FileOpenRead(path) : nullptr;
    if (!file) {
        AddProblem(problems, {es.savePath, u"No Save Data.", path, 0,
                              es.savePath[0] ? LastOpenError() : "the story has no save file name", ""});
        return false;
    }
    auto loaded = std::make_unique<EngineState>(es);
    // A save without a usable b record (from an older player) runs its page with the state as loaded.
    loaded->newestStartKnown = 0;
    loaded->pageRuns = 0;
    loaded->textBackAfterRun = 0;
    auto windows = std::make_unique<PageWindows>();
    SaveReading found;
    ReadAllRecords(file, *loaded, windows.get(), &found);
    FileClose(file);
    if (reading) *reading = found;
    bool foreign = false;
    std::string why = SaveUnusable(found, *loaded, &foreign);
    if (!why.empty()) {
        const char16_t* text = foreign ? u"This save file belongs to another story." : u"This save file is damaged.";
        AddProblem(problems, {text, u"Load", path, 0, why, foreign ? "" : "save again to replace it"});
        return false;
    }
    FinishLoadedState(*loaded, *windows);
    es = *loaded;
    return true;
}

bool LoadProgress(Problems* problems)
{
    if (!ReadSaveRecords(problems, nullptr)) return false;
    es.clearPending = 1;
    return true;
}

// The offset of the line that ends just before `pos`, or -1 when pos starts no line.
static int LineBefore(int pos)
{
    if (pos < 2 || pos > es.scriptLength || es.script[pos - 1] != '\n' || es.script[pos - 2] != '\r') return -1;
    int start = pos - 2;
    while (start > 0 && !(es.script[start - 1] == '\n' && start >= 2 && es.script[start - 2] == '\r')) --start;
    return start;
}

// Play stops only after the lines that can stop the run (and at the start, after a
// restart): a saved position anywhere else was written for another version of the
// script, and loading it replays the page without end.
static bool IsStop(int pos)
{
    if (pos == 0) return true;
    int start = LineBefore(pos);
    if (start < 0) return false;
    int stop = ScriptLineStop(reinterpret_cast<const char*>(es.script + start), pos - 2 - start);
    return stop != ScriptRunsOn && stop != StopRestarted;
}

void CheckSaveFile(Problems* problems)
{
    if (!es.savePath[0] || !FileExists(Utf16ToUtf8(es.savePath))) return;
    std::string file = Utf16ToUtf8(es.savePath);
    SaveReading reading;
    Problems unusable;
    bool loaded = ReadSaveRecords(&unusable, &reading);
    // The reader's box says what Load says; the report says why, without a box.
    for (const Problem& p : unusable) {
        std::string what = p.caption == u"Load" ? Utf16ToUtf8(p.text.c_str()) : "";
        if (!what.empty()) what.back() = ':';
        AddProblem(problems, {u"", u"", file, 0, what.empty() ? p.reason : what + " " + p.reason, p.hint});
    }
    for (const auto& [number, record] : reading.passedOver) {
        Problem problem{u"", u"", file, 0, "record " + std::to_string(number) + " (\"" + Utf16ToUtf8(record.c_str()) +
                        "%\") does not fit and loading passes over it", ""};
        problem.warning = true;
        AddProblem(problems, problem);
    }
    if (loaded && !IsStop(es.savedPos) && es.savedPos != es.scriptLength)
        AddProblem(problems, {u"", u"", file, 0, "the saved position (byte " + std::to_string(es.savedPos) +
                              ") is no stop of the script: it was saved before the script was edited",
                              "delete the save file"});
}
