// Reading a compiled scenario file into a record, with the same checks as the player's
// loader and picture reader, and a note of every byte the player's compiler would not write.
#include "scenario/compiled_reader.h"

#include <cstring>

#include "platform/byte_order.h"
#include "platform/codepage.h"
#include "platform/files.h"

// Parses a compiled scenario held in memory into a CompiledContents record, repeating the loader's
// checks and the picture reader's checks. Problems the player would show go to the caller's list
// under the file's path. ReadHead can refuse the file outright. ReadPicture fills each picture and
// marks it readable only when its record is in bounds. Later, CheckRecordLayout and
// CheckUnwrittenBytes add detail-only notes for bytes the player would accept but its compiler
// would never produce.
static int Get16(const uint8_t* at) { return static_cast<int>(GetLe16(at)); }
static int64_t Get32(const uint8_t* at) { return GetLe32(at); }

// The problems of one file: the player's messages name the file as their text.
struct Report {
    // Used both as the message text and as the path of every problem added.
    std::string path;
    Problems* problems;
};

static void AddShown(const Report& r, const char16_t* caption, const std::string& reason)
{
    AddProblem(r.problems, {Utf8ToUtf16(r.path), caption, r.path, 0, reason, ""});
}

// Bytes the player reads past but would never have written: a detail, no message box.
static void AddNotWritten(const Report& r, const std::string& reason)
{
    // An empty text and caption, together with the detail string, set these notes apart from shown
    // messages.
    AddProblem(r.problems, {u"", u"", r.path, 0, reason, "the player's compiler never writes this"});
}

static std::string Number(int64_t value) { return std::to_string(value); }

// Header, tables and script; false when the player's loader refuses the file.
static bool ReadHead(const uint8_t* bytes, int64_t size, CompiledContents* c, const Report& r)
{
    const char16_t* refused = u"File irregal (config)";
    if (size < CompiledScriptAt) {
        AddShown(r, refused, "only " + Number(size) + " bytes, shorter than the 820-byte header");
        return false;
    }
    if (std::memcmp(bytes, "TVC\0", 4) != 0) {
        AddShown(r, refused, "no compiled story: it does not start with \"TVC\"");
        return false;
    }
    int64_t length = Get32(bytes + CompiledScriptLengthAt);
    // These are the same two limits ReadCompiled applies, so the refusals match.
    if (length > size - CompiledScriptAt || length > 0x7FFFFFFF) {
        AddShown(r, refused,
                 "the script length " + Number(length) + " runs past the end of the file (" + Number(size) + " bytes)");
        return false;
    }
    c->fileSize = size;
    c->width = Get16(bytes + 4);
    c->height = Get16(bytes + 6);
    c->level = bytes[8];
    std::memcpy(c->reserved, bytes + 9, sizeof c->reserved);
    std::memcpy(c->graphicSet, bytes + CompiledSetTableAt, sizeof c->graphicSet);
    c->script.assign(bytes + CompiledScriptAt, bytes + CompiledScriptAt + length);
    // Stored decoded, the way the player holds the script after loading.
    for (uint8_t& b : c->script) b = static_cast<uint8_t>(~b);
    return true;
}

// Picture `index`'s record, checked as the player checks it before drawing.
static void ReadPicture(const uint8_t* bytes, int64_t size, int index, CompiledContents* c, const Report& r)
{
    CompiledPicture& p = c->picture[index];
    p.offset = Get32(bytes + CompiledOffsetTableAt + 4 * index);
    // Offset 0 marks an empty slot. The picture stays unreadable with no message.
    if (p.offset == 0) return;
    int64_t scriptEnd = CompiledScriptAt + static_cast<int64_t>(c->script.size());
    std::string where = "picture " + Number(index) + "'s record at offset " + Number(p.offset);
    // This mirrors ReadRecordHead. Example: with a 1000-byte script, any offset below 1820 is
    // refused.
    if (p.offset < scriptEnd || p.offset > size - CompiledRecordHeadBytes) {
        AddShown(r, u"File Irregal",
                 where + " lies outside the records (" + Number(scriptEnd) + " to " + Number(size) + ")");
        return;
    }
    const uint8_t* head = bytes + p.offset;
    p.bmpSize = Get32(head + 6);
    if (p.bmpSize > size - p.offset - CompiledRecordHeadBytes) {
        AddShown(r, u"File Irregal", where + " holds " + Number(p.bmpSize) + " bytes, past the end of the file");
        // Reset, so that a refused size never looks like usable data.
        p.bmpSize = 0;
        return;
    }
    p.readable = true;
    p.x = Get16(head);
    p.y = Get16(head + 2);
    p.transparent = head[4];
    p.keyIndex = head[5];
    p.bmpAt = p.offset + CompiledRecordHeadBytes;
}

// The records one after the other from the end of the script, in increasing picture
// index, and nothing after the last: the only layout the player's compiler writes.
static void CheckRecordLayout(const CompiledContents& c, const Report& r)
{
    int64_t expected = CompiledScriptAt + static_cast<int64_t>(c.script.size());
    for (int i = 0; i < PictureSlots; ++i) {
        const CompiledPicture& p = c.picture[i];
        if (p.offset == 0) continue;
        // Reporting stops at the first record that is out of place, since every later expectation
        // depends on it.
        if (p.offset != expected) {
            AddNotWritten(r,
                       "picture " + Number(i) + "'s record is at offset " + Number(p.offset) + ", not right after the " +
                           "one before it (" + Number(expected) + ")");
            return;
        }
        // An unreadable record has no trusted size to advance by. Its problem was already added by
        // ReadPicture.
        if (!p.readable) return; // already told
        // Example: a record at 1820 holding 5000 BMP bytes makes the next expected offset 6830. A
        // 6840-byte file then gets "10 bytes follow".
        expected = p.bmpAt + p.bmpSize;
    }
    if (c.fileSize > 0xFFFFFFFFLL)
        AddNotWritten(r, "the file is larger than 4 GiB, which 32-bit offsets cannot reach");
    else if (expected != c.fileSize)
        AddNotWritten(r,
                   Number(c.fileSize - expected) + " bytes follow the last picture record (at offset " +
                       Number(expected) + ")");
}

// Bytes the player's loader passes over but its compiler never writes.
static void CheckUnwrittenBytes(const CompiledContents& c, const Report& r)
{
    for (int i = 0; i < 7; ++i)
        if (c.reserved[i] != 0) {
            // Noted once, however many of the seven bytes are set.
            AddNotWritten(r, "reserved header bytes 9 to 15 are not zero");
            break;
        }
    for (int s = 0; s < GraphicSetSlots; ++s)
        for (int e = 0; e < GraphicSetEntries; ++e)
            if (c.graphicSet[s][e] >= PictureSlots && c.graphicSet[s][e] != 255)
                AddNotWritten(r,
                           "graphic set " + Number(s) + " entry " + Number(e) + " holds " +
                               Number(c.graphicSet[s][e]) + " (the player reads it as no picture, and writes 255)");
    for (int i = 0; i < PictureSlots; ++i) {
        const CompiledPicture& p = c.picture[i];
        if (!p.readable) continue;
        // Flags above 1 are noted, as is flag 0 paired with any key index other than 255.
        if (p.transparent > 1 || (p.transparent == 0 && p.keyIndex != 255))
            AddNotWritten(r,
                       "picture " + Number(i) + " has transparency flag " + Number(p.transparent) + " with index " +
                           Number(p.keyIndex) + " (a graphic list gives flag 0 only with index 255, or flag 1)");
    }
}

bool ReadCompiledContents(const uint8_t* bytes, size_t size, const std::string& path, CompiledContents* contents,
                          Problems* problems)
{
    *contents = CompiledContents();
    Report r{path, problems};
    int64_t fileSize = static_cast<int64_t>(size);
    if (!ReadHead(bytes, fileSize, contents, r)) return false;
    for (int i = 0; i < PictureSlots; ++i) ReadPicture(bytes, fileSize, i, contents, r);
    CheckRecordLayout(*contents, r);
    CheckUnwrittenBytes(*contents, r);
    // Only a header refusal returns false. Picture problems and layout notes still leave a usable
    // record and a true result.
    return true;
}

bool ReadCompiledContentsFile(const std::string& path, std::vector<uint8_t>* bytes, CompiledContents* contents,
                              Problems* problems)
{
    PlatformFile* file = FileOpenRead(path);
    bool opened = file != nullptr;
    int64_t size = file ? FileSize(file) : -1;
    bool read = false;
    // The size must fit in size_t before the whole file can be held in memory.
    if (size >= 0 && static_cast<uint64_t>(size) <= SIZE_MAX) {
        bytes->resize(static_cast<size_t>(size));
        read = FileRead(file, bytes->data(), bytes->size()) == bytes->size();
    }
    if (file) FileClose(file);
    if (!read) {
        // On any failure the caller gets an empty vector, never a partial file.
        bytes->clear();
        AddShown({path, problems}, u"File not Open (config)", opened ? "cannot be read whole" : LastOpenError());
        return false;
    }
    return ReadCompiledContents(bytes->data(), bytes->size(), path, contents, problems);
}
