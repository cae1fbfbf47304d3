// A compiled scenario file (.tvc) read into a plain record, for the tools: it shows
// nothing, leaves EngineState alone, and says in problem records what the player would
// refuse and what the player never writes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/engine_state.h"

// The file's layout: header, graphic set table, picture offset table, script length, then
// the inverted script and one record (head, then the whole BMP file) per named picture.
constexpr int64_t CompiledSetTableAt = 16;
constexpr int64_t CompiledOffsetTableAt = 416;
constexpr int64_t CompiledScriptLengthAt = 816;
constexpr int64_t CompiledScriptAt = 820;
constexpr int64_t CompiledRecordHeadBytes = 10;

// One picture index of the offset table.
struct CompiledPicture {
    int64_t offset = 0;    // the record's offset in the file; 0: the index holds no picture
    bool readable = false; // the record lies inside the file, after the script (as the player checks)
    int x = 0, y = 0;      // position, as stored (16 bits each)
    int transparent = 0;   // the flag byte as stored (the player writes 0 or 1)
    int keyIndex = 255;    // transparent palette index
    int64_t bmpAt = 0;     // where the BMP file's bytes start in the compiled file
    int64_t bmpSize = 0;   // and how many there are
};

struct CompiledContents {
    int64_t fileSize = 0;
    int width = 0, height = 0;        // display size, as stored (16 bits each)
    int level = 0;                    // config level byte
    uint8_t reserved[7] = {};         // bytes 9..15; the player writes zeros
    uint8_t graphicSet[GraphicSetSlots][GraphicSetEntries] = {}; // picture indices as stored; 255: none
    std::vector<uint8_t> script;      // the script bytes, restored (no longer inverted)
    CompiledPicture picture[PictureSlots];
};

enum CompiledProblemKind {
    CompiledRefused,       // the player refuses the whole file
    CompiledPictureBroken, // the player shows "File Irregal" when it draws this picture
    CompiledNotAsWritten,  // plays, but the player's compiler never writes these bytes
};

struct CompiledProblem {
    CompiledProblemKind kind;
    std::string text;   // what is wrong, with the offsets involved
    std::string reason; // the message the player shows for it, or why it matters
};

// Reads the bytes of a compiled file. Every read is checked against `size`, and nothing is
// allocated beyond the script's length, which is checked first. False when the player would
// refuse the file (a CompiledRefused problem says why); true otherwise, with the problems of
// single pictures and of the layout.
bool ReadCompiledContents(const uint8_t* bytes, size_t size, CompiledContents* contents,
                          std::vector<CompiledProblem>* problems);

// The whole file into *bytes (its size, no more), then ReadCompiledContents. False, with a
// CompiledRefused problem, when it cannot be read.
bool ReadCompiledContentsFile(const std::string& path, std::vector<uint8_t>* bytes, CompiledContents* contents,
                              std::vector<CompiledProblem>* problems);
