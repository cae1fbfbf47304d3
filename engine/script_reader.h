// Reads the script line by line from es.script.
#pragma once

// Reads the line at scriptPos into out (ScriptLineUnits UTF-16 units, zero-terminated),
// turning backslash-n into a line feed, and leaves scriptPos on the next line's first
// byte. The end of the script bytes ends the last line; an over-long line keeps its
// first 999 bytes. Returns the units written, terminator included.
int ReadScriptLine(char16_t* out);
