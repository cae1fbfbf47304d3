// Reading a compiled scenario file into a record, with the same checks as the player's
// loader and picture reader, and a note of every byte the player's compiler would not write.
#include "scenario/compiled_reader.h"

#include <cstring>

#include "platform/files.h"

// Little-endian numbers inside a span whose length the caller has checked.
static int Get16(const uint8_t* at) { return at[0] | (at[1] << 8); }

static int64_t Get32(const uint8_t* at)
{
    return static_cast<int64_t>(at[0]) | (static_cast<int64_t>(at[1]) << 8) |
           (static_cast<int64_t>(at[2]) << 16) | (static_cast<int64_t>(at[3]) << 24);
}

static void AddProblem(std::vector<CompiledProblem>* problems, CompiledProblemKind kind, const std::string& text,
                       const std::string& reason)
{
    problems->push_back({kind, text, reason});
}

static std::string Number(int64_t value) { return std::to_string(value); }

// Header, tables and script; false when the player's loader refuses the file.
static bool ReadHead(const uint8_t* bytes, int64_t size, CompiledContents* c, std::vector<CompiledProblem>* problems)
{
    const char* refused = "the player refuses it: \"File irregal (config)\"";
    if (size < CompiledScriptAt) {
        AddProblem(problems, CompiledRefused, "only " + Number(size) + " bytes, shorter than the 820-byte header",
                   refused);
        return false;
    }
    if (std::memcmp(bytes, "TVC\0", 4) != 0) {
        AddProblem(problems, CompiledRefused, "no compiled scenario: it does not start with \"TVC\"", refused);
        return false;
    }
    int64_t length = Get32(bytes + CompiledScriptLengthAt);
    if (length > size - CompiledScriptAt || length > 0x7FFFFFFF) {
        AddProblem(problems, CompiledRefused,
                   "the script length " + Number(length) + " runs past the end of the file (" + Number(size) +
                       " bytes)",
                   refused);
        return false;
    }
    c->fileSize = size;
    c->width = Get16(bytes + 4);
    c->height = Get16(bytes + 6);
    c->level = bytes[8];
    std::memcpy(c->reserved, bytes + 9, sizeof c->reserved);
    std::memcpy(c->graphicSet, bytes + CompiledSetTableAt, sizeof c->graphicSet);
    c->script.assign(bytes + CompiledScriptAt, bytes + CompiledScriptAt + length);
    for (uint8_t& b : c->script) b = static_cast<uint8_t>(~b);
    return true;
}

// Picture `index`'s record, checked as the player checks it before drawing.
static void ReadPicture(const uint8_t* bytes, int64_t size, int index, CompiledContents* c,
                        std::vector<CompiledProblem>* problems)
{
    CompiledPicture& p = c->picture[index];
    p.offset = Get32(bytes + CompiledOffsetTableAt + 4 * index);
    if (p.offset == 0) return;
    int64_t scriptEnd = CompiledScriptAt + static_cast<int64_t>(c->script.size());
    std::string where = "picture " + Number(index) + "'s record at offset " + Number(p.offset);
    const char* irregal = "the player shows \"File Irregal\" when it draws this picture";
    if (p.offset < scriptEnd || p.offset > size - CompiledRecordHeadBytes) {
        AddProblem(problems, CompiledPictureBroken,
                   where + " lies outside the records (" + Number(scriptEnd) + " to " + Number(size) + ")", irregal);
        return;
    }
    const uint8_t* head = bytes + p.offset;
    p.bmpSize = Get32(head + 6);
    if (p.bmpSize > size - p.offset - CompiledRecordHeadBytes) {
        AddProblem(problems, CompiledPictureBroken,
                   where + " holds " + Number(p.bmpSize) + " bytes, past the end of the file", irregal);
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

static const char* NotWritten = "the player's compiler never writes this, so no folder compiles back to these bytes";

// The records one after the other from the end of the script, in increasing picture
// index, and nothing after the last: the only layout the player's compiler writes.
static void CheckRecordLayout(const CompiledContents& c, std::vector<CompiledProblem>* problems)
{
    int64_t expected = CompiledScriptAt + static_cast<int64_t>(c.script.size());
    for (int i = 0; i < PictureSlots; ++i) {
        const CompiledPicture& p = c.picture[i];
        if (p.offset == 0) continue;
        if (p.offset != expected) {
            AddProblem(problems, CompiledNotAsWritten,
                       "picture " + Number(i) + "'s record is at offset " + Number(p.offset) + ", not right after the " +
                           "one before it (" + Number(expected) + ")",
                       NotWritten);
            return;
        }
        if (!p.readable) return; // already told
        expected = p.bmpAt + p.bmpSize;
    }
    if (c.fileSize > 0xFFFFFFFFLL)
        AddProblem(problems, CompiledNotAsWritten, "the file is larger than 4 GiB, which 32-bit offsets cannot reach",
                   NotWritten);
    else if (expected != c.fileSize)
        AddProblem(problems, CompiledNotAsWritten,
                   Number(c.fileSize - expected) + " bytes follow the last picture record (at offset " +
                       Number(expected) + ")",
                   NotWritten);
}

// Bytes the player's loader passes over but its compiler never writes.
static void CheckUnwrittenBytes(const CompiledContents& c, std::vector<CompiledProblem>* problems)
{
    for (int i = 0; i < 7; ++i)
        if (c.reserved[i] != 0) {
            AddProblem(problems, CompiledNotAsWritten, "reserved header bytes 9 to 15 are not zero", NotWritten);
            break;
        }
    for (int s = 0; s < GraphicSetSlots; ++s)
        for (int e = 0; e < GraphicSetEntries; ++e)
            if (c.graphicSet[s][e] >= PictureSlots && c.graphicSet[s][e] != 255)
                AddProblem(problems, CompiledNotAsWritten,
                           "graphic set " + Number(s) + " entry " + Number(e) + " holds " +
                               Number(c.graphicSet[s][e]) + " (the player reads it as no picture, and writes 255)",
                           NotWritten);
    for (int i = 0; i < PictureSlots; ++i) {
        const CompiledPicture& p = c.picture[i];
        if (!p.readable) continue;
        if (p.transparent > 1 || (p.transparent == 0 && p.keyIndex != 255))
            AddProblem(problems, CompiledNotAsWritten,
                       "picture " + Number(i) + " has transparency flag " + Number(p.transparent) + " with index " +
                           Number(p.keyIndex) + " (a graphic list gives flag 0 only with index 255, or flag 1)",
                       NotWritten);
    }
}

bool ReadCompiledContents(const uint8_t* bytes, size_t size, CompiledContents* contents,
                          std::vector<CompiledProblem>* problems)
{
    *contents = CompiledContents();
    int64_t fileSize = static_cast<int64_t>(size);
    if (!ReadHead(bytes, fileSize, contents, problems)) return false;
    for (int i = 0; i < PictureSlots; ++i) ReadPicture(bytes, fileSize, i, contents, problems);
    CheckRecordLayout(*contents, problems);
    CheckUnwrittenBytes(*contents, problems);
    return true;
}

bool ReadCompiledContentsFile(const std::string& path, std::vector<uint8_t>* bytes, CompiledContents* contents,
                              std::vector<CompiledProblem>* problems)
{
    PlatformFile* file = FileOpenRead(path);
    int64_t size = file ? FileSize(file) : -1;
    bool read = false;
    if (size >= 0 && static_cast<uint64_t>(size) <= SIZE_MAX) {
        bytes->resize(static_cast<size_t>(size));
        read = FileRead(file, bytes->data(), bytes->size()) == bytes->size();
    }
    if (file) FileClose(file);
    if (!read) {
        bytes->clear();
        AddProblem(problems, CompiledRefused, "cannot be read", "the player shows \"File not Open (config)\"");
        return false;
    }
    return ReadCompiledContents(bytes->data(), bytes->size(), contents, problems);
}
