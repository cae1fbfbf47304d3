// The compiled scenario file: header, graphic sets, picture offsets, the inverted
// script and one record per picture holding its whole BMP file.
#include "scenario/compiled_file.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/byte_order.h"
#include "platform/codepage.h"
#include "platform/files.h"
#include "platform/story_paths.h"
#include "state/engine_state.h"

// Packs a loaded text scenario into one compiled file, and reads such a file back for play.
// CompileScenario writes the 820-byte header with the graphic set table, a zeroed offset table and
// the bitwise-inverted script, then one record per named picture (x, y, transparency flag, key
// index, BMP size, BMP bytes), and finally seeks back to fill in the offset table.
// LoadCompiledScenario checks the header against the file size, copies it into es, and keeps the
// file open in es.compiledFile. OpenCompiledPicture needs that open file: it looks up a picture's
// record and leaves the file positioned at its BMP bytes.
constexpr int64_t HeaderBytes = 16;
constexpr int64_t SetTableAt = 16;
constexpr int64_t OffsetTableAt = 416;
constexpr int64_t ScriptLengthAt = 816;
constexpr int64_t ScriptAt = 820;
// A record head is x (2 bytes), y (2), transparency flag (1), key index (1) and BMP size (4).
constexpr int64_t RecordHeadBytes = 10;
// Offsets in the table are 32-bit, so no record may end past this value.
constexpr int64_t MaxOffset = 0xFFFFFFFFLL;

static void Put16(uint8_t* at, int value) { PutLe(at, static_cast<uint64_t>(value), 2); }
static void Put32(uint8_t* at, int64_t value) { PutLe(at, static_cast<uint64_t>(value), 4); }
static int Get16(const uint8_t* at) { return static_cast<int>(GetLe16(at)); }
static int64_t Get32(const uint8_t* at) { return GetLe32(at); }

static std::u16string ScenarioPath()
{
    return std::u16string(es.programDir) + es.scenarioName;
}

// ---------------------------------------------------------------------------------
// Writing

// Header, graphic set table, an empty offset table (filled in last) and the script.
static bool WriteTables(PlatformFile* out)
{
    // Bytes not set below stay zero, including reserved bytes 9 to 15 and the whole offset table,
    // which WriteCompiled overwrites once every record's position is known.
    uint8_t head[ScriptAt] = {'T', 'V', 'C', 0};
    Put16(head + 4, es.scenarioWidth);
    Put16(head + 6, es.scenarioHeight);
    head[8] = static_cast<uint8_t>(es.configLevel);
    for (int set = 0; set < GraphicSetSlots; ++set)
        for (int e = 0; e < GraphicSetEntries; ++e)
            head[SetTableAt + set * GraphicSetEntries + e] = static_cast<uint8_t>(es.graphicSet[set][e]);
    Put32(head + ScriptLengthAt, es.scriptLength);
    if (!FileWrite(out, head, sizeof head)) return false;
    // The script goes out inverted, a chunk at a time, leaving the loaded bytes as they are.
    static uint8_t chunk[65536];
    for (int done = 0; done < es.scriptLength;) {
        int n = es.scriptLength - done < static_cast<int>(sizeof chunk) ? es.scriptLength - done
                                                                          : static_cast<int>(sizeof chunk);
        // Inverting into the chunk instead of in place keeps es.script usable by the running story
        // after compiling.
        for (int i = 0; i < n; ++i) chunk[i] = static_cast<uint8_t>(~es.script[done + i]);
        if (!FileWrite(out, chunk, n)) return false;
        done += n;
    }
    return true;
}

// Copies `size` bytes of `in` to `out`; false when either side falls short.
static bool CopyBytes(PlatformFile* in, PlatformFile* out, int64_t size, bool* readShort)
{
    static uint8_t chunk[65536];
    while (size > 0) {
        size_t want = size < static_cast<int64_t>(sizeof chunk) ? static_cast<size_t>(size) : sizeof chunk;
        // A short read is reported separately through *readShort, so the caller can blame the
        // picture rather than the output file.
        if (FileRead(in, chunk, want) != want) {
            *readShort = true;
            return false;
        }
        if (!FileWrite(out, chunk, want)) return false;
        size -= static_cast<int64_t>(want);
    }
    return true;
}

enum RecordResult { RecordWritten, RecordNoPicture, RecordWriteFailed };

// One picture record at *offset; advances *offset past it. *reason says why, should the
// picture not be copied.
static RecordResult WriteRecord(PlatformFile* out, int index, int64_t* offset, std::string* reason)
{
    PlatformFile* bmp = OpenStoryFile(es.programDir, es.pictureName[index]);
    *reason = bmp ? "the picture cannot be read whole" : LastOpenError();
    int64_t size = bmp ? FileSize(bmp) : -1;
    // Example: with the record starting at 1820, a 5000-byte BMP ends at 1820 + 10 + 5000 = 6830,
    // far inside the limit. The record is refused only if its end would pass MaxOffset.
    if (size < 0 || *offset + RecordHeadBytes + size > MaxOffset) {
        if (bmp) FileClose(bmp);
        return RecordNoPicture;
    }
    uint8_t head[RecordHeadBytes];
    Put16(head, es.pictureX[index]);
    Put16(head + 2, es.pictureY[index]);
    head[4] = static_cast<uint8_t>(es.pictureTransparent[index]);
    head[5] = es.pictureKeyIndex[index];
    Put32(head + 6, size);
    bool readShort = false;
    bool ok = FileWrite(out, head, sizeof head) && CopyBytes(bmp, out, size, &readShort);
    FileClose(bmp);
    // A read failure takes precedence over a write failure, because the picture is the cause.
    if (readShort) return RecordNoPicture;
    if (!ok) return RecordWriteFailed;
    *offset += RecordHeadBytes + size;
    return RecordWritten;
}

// Writes the whole file but for the flush; returns 0 when done, 1 on a write failure, 2 on
// a picture that could not be read (its index in *failedPicture, why in *pictureReason).
static int WriteCompiled(PlatformFile* out, int* failedPicture, std::string* pictureReason)
{
    if (!WriteTables(out)) return 1;
    uint8_t offsets[PictureSlots * 4] = {};
    // Records begin right after the script. For example, a 1000-byte script puts the first record
    // at 820 + 1000 = 1820.
    int64_t offset = ScriptAt + es.scriptLength;
    for (int i = 0; i < PictureSlots; ++i) {
        // Empty slots are skipped and keep offset 0 in the table. The reader treats 0 as "no
        // record".
        if (!es.pictureName[i][0]) continue;
        int64_t start = offset;
        RecordResult result = WriteRecord(out, i, &offset, pictureReason);
        if (result == RecordNoPicture) {
            *failedPicture = i;
            return 2;
        }
        if (result == RecordWriteFailed) return 1;
        Put32(offsets + 4 * i, start);
    }
    // The table is written last, by seeking back to it, because a record's start is known only
    // after every earlier BMP has been copied.
    if (!FileSeek(out, OffsetTableAt) || !FileWrite(out, offsets, sizeof offsets)) return 1;
    return 0;
}

static std::u16string OutputPath()
{
    std::u16string name = es.scenarioName;
    // Drops the last three characters and appends "tvc". For example, "game.txt" becomes
    // "game.tvc". A name shorter than three characters becomes just "tvc".
    name.resize(name.size() >= 3 ? name.size() - 3 : 0);
    return std::u16string(es.programDir) + name + u"tvc";
}

bool CompileScenario(Problems* problems)
{
    std::u16string outPath = OutputPath();
    std::string target = Utf16ToUtf8(outPath.c_str());
    Problem cannotCreate{outPath, u"File cannot Create (compile)", target, 0, "", ""};
    // A compiled scenario has no picture names to pack; only a text scenario compiles.
    if (es.isCompiled || (!es.script && es.scriptLength > 0)) {
        cannotCreate.reason = "the story is compiled already";
        AddProblem(problems, cannotCreate);
        return false;
    }
    PlatformFile* out = BeginFileReplace(target);
    if (!out) {
        cannotCreate.reason = LastOpenError();
        AddProblem(problems, cannotCreate);
        return false;
    }
    int failedPicture = -1;
    std::string pictureReason;
    int result = WriteCompiled(out, &failedPicture, &pictureReason);
    // Whether every write succeeded is passed along. A true result is the only success. A failure
    // here with result 0 falls through to the whole-file message below.
    if (FinishFileReplace(out, target, result == 0)) return true;
    if (result == 2) {
        std::string picture = Utf16ToUtf8(es.programDir) + Utf16ToUtf8(es.pictureName[failedPicture]);
        AddProblem(problems, {es.pictureName[failedPicture], u"File not Open (graphic)", picture, 0,
                              pictureReason, ""});
        return false;
    }
    cannotCreate.reason = "the file could not be written whole";
    AddProblem(problems, cannotCreate);
    return false;
}

// ---------------------------------------------------------------------------------
// Reading

// Reads header, tables and script into es once every size has been checked against the
// file; false leaves es untouched.
static bool ReadCompiled(PlatformFile* file)
{
    int64_t fileSize = FileSize(file);
    uint8_t head[ScriptAt];
    // The header is read from offset 0, which leaves the file positioned at the script for the
    // read below.
    if (fileSize < ScriptAt || !FileSeek(file, 0) || FileRead(file, head, sizeof head) != sizeof head)
        return false;
    if (std::memcmp(head, "TVC\0", 4) != 0) return false;
    int64_t length = Get32(head + ScriptLengthAt);
    // The length must fit in the bytes after the header, and in an int for es.scriptLength.
    if (length > fileSize - ScriptAt || length > 0x7FFFFFFF) return false;
    // At least one byte is allocated, so a null result always means the allocation failed, even
    // for an empty script.
    auto* script = static_cast<uint8_t*>(std::malloc(length > 0 ? static_cast<size_t>(length) : 1));
    if (!script) return false;
    if (FileRead(file, script, static_cast<size_t>(length)) != static_cast<size_t>(length)) {
        std::free(script);
        return false;
    }
    // Undoes the inversion that WriteTables applied.
    for (int64_t i = 0; i < length; ++i) script[i] = static_cast<uint8_t>(~script[i]);
    es.scenarioWidth = Get16(head + 4);
    es.scenarioHeight = Get16(head + 6);
    es.configLevel = head[8];
    for (int set = 0; set < GraphicSetSlots; ++set)
        for (int e = 0; e < GraphicSetEntries; ++e) {
            uint8_t entry = head[SetTableAt + set * GraphicSetEntries + e];
            // Entries at or beyond PictureSlots, including the 255 that the compiler writes for an
            // empty entry, become -1.
            es.graphicSet[set][e] = entry >= PictureSlots ? -1 : entry;
        }
    // es changes only from here on, once every check and read has passed.
    std::free(es.script);
    es.script = script;
    es.scriptLength = static_cast<int>(length);
    return true;
}

bool LoadCompiledScenario(Problems* problems)
{
    std::u16string path = ScenarioPath();
    std::string file8 = Utf16ToUtf8(path.c_str());
    PlatformFile* file = FileOpenRead(file8);
    if (!file) {
        AddProblem(problems, {path, u"File not Open (config)", file8, 0, LastOpenError(), ""});
        return false;
    }
    if (!ReadCompiled(file)) {
        FileClose(file);
        AddProblem(problems, {path, u"File irregal (config)", file8, 0,
                              "not a compiled story, or cut short", ""});
        return false;
    }
    // The file stays open for OpenCompiledPicture. Any previously loaded compiled file is closed
    // so that only one is held.
    if (es.compiledFile) FileClose(static_cast<PlatformFile*>(es.compiledFile));
    es.compiledFile = file;
    return true;
}

// Finds picture `index`'s record and checks that it lies inside the file, after the
// script; on success the file stands at the BMP bytes.
static bool ReadRecordHead(PlatformFile* file, int index, uint8_t* head)
{
    int64_t fileSize = FileSize(file);
    uint8_t entry[4];
    if (index < 0 || index >= PictureSlots || !FileSeek(file, OffsetTableAt + 4 * index) ||
        FileRead(file, entry, 4) != 4)
        return false;
    int64_t offset = Get32(entry);
    // Offset 0 (an empty slot) fails this check too, since every record lies after the header and
    // script.
    if (offset < ScriptAt + es.scriptLength || offset > fileSize - RecordHeadBytes) return false;
    if (!FileSeek(file, offset) || FileRead(file, head, RecordHeadBytes) != RecordHeadBytes) return false;
    // The stored BMP size must fit in what remains of the file after the record head.
    return Get32(head + 6) <= fileSize - offset - RecordHeadBytes;
}

bool OpenCompiledPicture(int index, PictureSource* source, Problems* problems)
{
    auto* file = static_cast<PlatformFile*>(es.compiledFile);
    uint8_t head[RecordHeadBytes];
    if (!file || !ReadRecordHead(file, index, head)) {
        char reason[64];
        std::snprintf(reason, sizeof reason, "picture %d has no whole record in the file", index);
        AddProblem(problems, {ScenarioPath(), u"File Irregal", Utf16ToUtf8(ScenarioPath().c_str()), 0, reason, ""});
        return false;
    }
    // The record's flag and key index overwrite es's values for this picture.
    es.pictureTransparent[index] = head[4];
    es.pictureKeyIndex[index] = head[5];
    source->file = file;
    // ReadRecordHead has just read the head, so the current position is the first BMP byte.
    source->start = FileTell(file);
    source->filePos = 0;
    source->size = Get32(head + 6);
    source->x = Get16(head);
    source->y = Get16(head + 2);
    // The file belongs to es.compiledFile and is shared by every picture, so the source must not
    // close it.
    source->ownsFile = false;
    source->messagePath = ScenarioPath();
    return true;
}
