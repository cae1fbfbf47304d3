// Text data: everything the text service and the code page conversions need, prepared on
// the desktop (PrepareTextData, with FreeType, iconv and libunibreak) and loaded where those
// libraries are missing (the browser). A story's page holds it beside the player.
//
// The blob, all numbers little-endian:
//   "TVTD", u32 version (1)
//   u32 n, n bytes: the code page's name (as SetDeviceCodePage takes it)
//   code page: 256 x u16: the UTF-16 unit of each single byte; 0xFFFF: no character,
//     0xFFFE: a lead byte of a two-byte sequence.
//     For each lead byte, lowest first: 256 x u16, the unit of lead + trail (0xFFFF: none).
//     u32 n, n x (u16 unit, u16 bytes): units whose way back to the code page is not the
//     first sequence above that gives them (bytes: one byte, or lead << 8 | trail; 0: none).
//     Any other unit goes back to the first sequence that gives it, else to none.
//   break classes: u32 n, n x (u32 first character, u8 BreakClass): runs over all of
//     Unicode, each run's class holding up to the next run's first character.
//   u32 number of fonts, then each font:
//     u16 cell height, u16 baseline row, the .notdef glyph, u32 n, n glyphs sorted by
//     character, each u32 character then the glyph.
//     A glyph: i16 advance, i16 left, i16 top, u16 width, u16 rows, then its ink: width x
//     rows bits, row by row, first pixel in the lowest bit of the first byte.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/line_break.h"

struct TextGlyph;

// The text data for the characters `chars` at every cell height of `heights`, with the
// code page `codePageName` (an iconv name). The desktop only. False, with the reason in
// *error, when the font, a height or the code page cannot be had.
bool PrepareTextData(const std::u32string& chars, const std::vector<int>& heights, const std::string& codePageName,
                     std::vector<uint8_t>* blob, std::string* error);

// Reads a blob; false, with the reason, when it is not one (nothing changes then).
// From now on the text service and the code page conversions use it, in place of the
// desktop's libraries, until StopUsingTextData.
bool UseTextData(const std::vector<uint8_t>& blob, std::string* error);
void StopUsingTextData();
bool TextDataInUse();

// What the services ask of the loaded data (TextDataInUse must be true).
bool TextDataFontReady(int height, int* baseline);
// A character the data lacks gets the .notdef glyph, and one line on standard error.
const TextGlyph& TextDataGlyph(int height, char32_t c);
BreakClass TextDataBreakClass(char32_t c);
const char* TextDataCodePage();
// The data holds one code page: SetDeviceCodePage takes its name only.
bool SetDataCodePage(const char* name);
int TextDataToUtf16(const char* bytes, int length, char16_t* out, int capacity);
int TextDataFirstInvalidByte(const char* bytes, int length);
std::string TextDataFromUtf16(const char16_t* text);

// The breaks of a text by the data's classes (platform/line_break.h's values).
void TextDataLineBreaks(const char32_t* text, int n, char* breaks);
