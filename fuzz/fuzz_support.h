// Shared set-up of the fuzz targets: a story folder of their own and a player started on it
// in this process, through the same reader calls as the real program.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// A folder for this process's story files (made once, with a trailing '/').
const std::string& FuzzFolder();
void WriteFuzzFile(const std::string& name, const uint8_t* data, size_t size);
void WriteFuzzText(const std::string& name, const std::string& text);

// Writes a config naming "s.txt" and "s.lst" unless told otherwise.
void WriteFuzzStory(const std::string& script, const std::string& graphicList);

// Fresh engine and reader state, then the story's start on FuzzFolder()/name (which runs
// the set-up and the first step). depth 2 takes the grey path.
void StartFuzzPlayer(const std::string& scenarioName, int depth);

// One user event chosen by a byte: keys, taps, LookBack, save, load, timer.
void SendFuzzEvent(uint8_t choice);
