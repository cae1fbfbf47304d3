// Reads the script line by line from es.script.
#pragma once

#include <cstdint>
#include <vector>

// Reads the line at scriptPos into out (ScriptLineUnits UTF-16 units, zero-terminated),
// turning backslash-n into a line feed, and leaves scriptPos on the next line's first
// byte. The end of the script bytes ends the last line; an over-long line keeps its
// first 999 bytes. Returns the units written, terminator included.
int ReadScriptLine(char16_t* out);
// While marks is set (a flag for each script byte), the first byte of every line read is
// flagged: the story explorer finds the labels that no branch reaches. Null: none.
void MarkLinesRead(std::vector<uint8_t>* marks);
