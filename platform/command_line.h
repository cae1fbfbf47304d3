// The command lines of the player and its tools: each command lists its options in a table
// and one parser reads argv against it. Nothing is printed here: the caller words the line
// on standard error and keeps its own usage text.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

// What an option's value must be.
enum class OptionKind {
    Flag,        // no value
    WholeNumber, // digits only, in [low, high]
    Screen,      // WxH, each side a whole number in [32, 4096]
    Depth,       // bits per pixel: 1 2 4 8 16 24 32
    Text,        // any text but the empty one
    AnyText,     // any text, the empty one too
};

// One row of a command's table. The parser writes only through these pointers, and only
// while it reads the option; a value it refuses may be left half written.
struct CommandOption {
    const char* name;              // exactly as typed: "--screen", "-h"
    OptionKind kind;
    bool* given = nullptr;         // Flag: set; others: set once a good value was taken (may be null)
    int* number = nullptr;         // WholeNumber, Depth: the value; Screen: the width
    int* height = nullptr;         // Screen: the height
    std::string* text = nullptr;   // Text, AnyText: the value
    int low = 0, high = 0;         // WholeNumber: the range
};

// The rows, built as a table reads.
CommandOption FlagOption(const char* name, bool* set);
CommandOption NumberOption(const char* name, int low, int high, int* value);
CommandOption ScreenOption(const char* name, int* width, int* height);
CommandOption DepthOption(const char* name, int* depth);
CommandOption TextOption(const char* name, std::string* value, bool* given = nullptr);
CommandOption AnyTextOption(const char* name, std::string* value, bool* given = nullptr);

// How a command reads the words its table does not name exactly. The commands grew apart
// in these, and people's scripts rely on each as it is.
struct CommandLineRules {
    const char* optionPrefix = "--";  // a word of two characters or more beginning so is an option
    bool valueAfterEquals = true;     // "--opt=value" as well as "--opt value"
    bool unknownTakesValue = false;   // an unknown option at the end "needs a value"
    bool emptyValueIsMissing = false; // "--opt ''" "needs a value" rather than being a bad one
    int numberDigits = 6;             // the longest whole number read, leading zeros counted
    size_t positionals = 1;           // how many other words (never an empty one)
};

// Reads argv[1..argc-1] against the table: the options in any order, a later one winning,
// the other words appended to *positionals. False at the first fault, with its one-line
// reason ("unknown option --x", "--screen needs a value", "bad value for --depth: \"3\"",
// "unexpected argument \"b\"").
bool ParseCommandLine(int argc, char** argv, const std::vector<CommandOption>& options,
                      const CommandLineRules& rules, std::vector<std::string>* positionals, std::string* reason);

// The value checks of the table's kinds, for anyone who reads the same values elsewhere.
// Each writes what it read even when it then refuses it.
bool ParseWholeNumber(const std::string& text, int low, int high, int digits, int* value);
bool ParseScreenSize(const std::string& text, int digits, int* width, int* height);
bool ParseBitsPerPixel(const std::string& text, int digits, int* depth);
