// A compiled scenario file (.tvc) read into a plain record, for the tools: it shows
// nothing, leaves EngineState alone, and says in problem records what the player would
// refuse and what the player never writes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "state/engine_state.h"
#include "state/problem.h"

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

// Reads the bytes of a compiled file named `path` (for the problems). Every read is checked
// against `size`, and nothing is allocated beyond the script's length, which is checked
// first. False when the player refuses the file, with its problem ("File irregal (config)").
// Otherwise true, with a problem for each picture the player cannot draw (captioned "File
// Irregal", as the player shows it) and, without a caption, each byte its compiler would
// not have written.
bool ReadCompiledContents(const uint8_t* bytes, size_t size, const std::string& path, CompiledContents* contents,
                          Problems* problems);

// The whole file into *bytes (its size, no more), then ReadCompiledContents. False, with
// the player's "File not Open (config)" problem, when it cannot be read.
bool ReadCompiledContentsFile(const std::string& path, std::vector<uint8_t>* bytes, CompiledContents* contents,
                              Problems* problems);
