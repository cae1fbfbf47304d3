// Text from the file system or a story's files, made safe for a terminal line.
#pragma once

#include <string>

// `text` (a path, or a message holding one) with every control character (C0, DEL and
// C1) and every byte that is not part of UTF-8 written as \xNN, so that a planted file
// name cannot move the cursor, recolour or retitle the terminal, or fake a line of its own.
std::string PrintableText(const std::string& text);

// `word` as a POSIX shell reads it back: as it is when it holds nothing the shell treats
// specially, otherwise in single quotes. For commands a message suggests.
std::string ShellWord(const std::string& word);
