// Helpers shared by the tests: surfaces in the engine state, temporary folders and files,
// and a small BMP writer for picture fixtures.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Every service record beside EngineState back to what a new process holds: the platform
// settings, the text, file and single-instance services, the render settings, the scenario
// settings and the engine's reports. Each test starts so (the gamepads, which need SDL,
// are their tests' own).
void ResetServices();

// Makes the four surfaces for a normal display of width x height at `depth` bits per
// pixel (2: grey path, else colour), freeing any old ones: screen and surface sizes,
// displayDepth, baseBits, picBuf, textBits, tmpBits and their contexts. baseBits and
// picBuf start at zero; textBits and tmpBits start clear (level 3). rotated is 0.
void MakeTestSurfaces(int width, int height, int depth);
// The same for the rotated display: baseBits is screenW x screenH, the others are
// surfaceW x surfaceH, rotated is 1 with the given pivot.
void MakeRotatedTestSurfaces(int screenW, int screenH, int surfaceW, int surfaceH, int pivot, int depth);

// The script of the engine state: exactly these bytes (an allocation of exactly their size,
// so that a read past the end shows under the sanitizers), read from the start.
void SetTestScript(const std::string& bytes);

// Whether drawing marked the screen as changed since the last call; clears the mark.
bool TakeScreenChanged();

// A number from the environment (decimal, 0x hex or 0 octal), or `fallback` when unset or empty.
long EnvNumber(const char* name, long fallback);

// A fresh folder under the test temporary folder (with a trailing '/'), and its removal.
std::string MakeTempFolder();
void RemoveFolder(const std::string& folder);
bool WriteTestFile(const std::string& path, const std::vector<uint8_t>& bytes);
// A whole file as bytes (empty when it cannot be read), and bytes written as a file.
std::string ReadBytes(const std::string& path);
void WriteBytes(const std::string& path, const std::string& bytes);

// The built player run with `args` (quoted as a shell needs them), both streams captured.
struct TavolinRun {
    int code; // exit code, or -1 when the program did not exit normally
    std::string out, err;
};
TavolinRun RunTavolin(const std::string& args);
// A path in single quotes for RunTavolin's command line.
std::string ShellQuoted(const std::string& path);

// A BMP fixture. pixels holds width x height values, top line first: palette indices for
// 1, 2, 4 and 8 bits, 0xRRGGBB for other depths (24 bits: three bytes; 16 and 32: the
// value's low bytes). palette entries are 0xRRGGBB.
struct TestBmp {
    int width = 0, height = 0, bits = 8;
    std::vector<uint32_t> palette;
    std::vector<uint32_t> pixels;
    bool unaligned = false;    // rows of bits*width/8 bytes, marked by 1008 trailing bytes
    int infoBytes = 40;        // size of the information header (the part past 40 is zero)
    int gapBytes = 0;          // extra bytes between the palette and the rows
};
std::vector<uint8_t> EncodeTestBmp(const TestBmp& bmp);
