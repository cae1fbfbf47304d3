// The script language's commands, one row each: how a line is recognised, where its
// fields lie, whether it stops the run and what a LookBack replay does with it. The
// interpreter, the story checker, the save file's stop test and the story explorer all
// read their knowledge of the script from here.
#pragma once

#include <cstdint>
#include <span>

// What a line is, as the interpreter dispatches it.
enum ScriptCommandId : uint8_t {
    ScriptEmptyLine,    // nothing on it: the text moves down a line
    ScriptTextLine,     // drawn in the text window
    ScriptUnknown,      // a % line whose letters no row takes: does nothing
    ScriptTitle,        // %at
    ScriptAuthor,       // %aa
    ScriptVersion,      // %av
    ScriptPageColours,  // %bc
    ScriptTextWindow,   // %d
    ScriptTextColours,  // %fc
    ScriptFontHeight,   // %f
    ScriptDimColours,   // %gc
    ScriptGraphicSet,   // %g
    ScriptChoices,      // %js
    ScriptJump,         // %jt
    ScriptVariableJump, // %jv
    ScriptJumpAsText,   // %j with any other third letter: drawn as text, % included
    ScriptDisplayMode,  // %mg
    ScriptPageEnd,      // %n
    ScriptChoice,       // %s
    ScriptLabel,        // %t
    ScriptVariable,     // %v
    ScriptWait,         // %w
    ScriptRestart,      // %z
};

// How a field is read (the digits unchecked, as play reads them).
enum ScriptFieldKind : uint8_t {
    FieldDigitValue,  // one unit: its code minus '0'
    FieldTwoDigits,   // two units: a number 0..99
    FieldThreeDigits, // three units: a number 0..999
    FieldColour,      // three hex digits: red, green, blue
    FieldLabelUnits,  // three units, compared as they stand
    FieldTextToEnd,   // the units up to the line's end (may be none)
    FieldTextToComma, // the units up to the first comma; a label follows the comma
};

struct ScriptField {
    ScriptFieldKind kind;
    int8_t pos;       // the unit where it starts
    int8_t top;       // a single digit: the largest value that means anything; else 0
    const char* what; // what it holds, as findings name it
};

// What a LookBack replay, which redraws a page already read, does with a line.
enum ScriptReplay : uint8_t {
    ReplayRuns,     // as in play (a stop stops the replay too)
    ReplaySkips,    // nothing: the state it sets is the page's recorded start state
    ReplayEndsPage, // ends the replayed page (a menu is not offered again)
};

// The run goes on after the line.
constexpr int ScriptRunsOn = -1;
constexpr int ScriptFieldsMax = 6;

struct ScriptCommand {
    ScriptCommandId id;
    const char* name; // "%at", "%f": the letters that identify it
    char letter;      // unit 1
    char second;      // unit 2 it needs; 0 when the row takes every unit 2 no other row of its letter takes
    const char* form; // how it is written, as findings show it
    int stop;         // the stop code it may end the run with, or ScriptRunsOn
    ScriptReplay replay;
    int fieldCount;
    ScriptField fields[ScriptFieldsMax];
};

// Every command of the language, grouped by letter.
std::span<const ScriptCommand> ScriptCommands();
// The row a line comes under (lines of bytes read as units while ASCII, as commands are);
// empty, text and unknown lines have rows of their own, with no letters.
const ScriptCommand& FindScriptCommand(const char16_t* units, int length);
const ScriptCommand& FindScriptCommand(const char* bytes, int length);
// The shortest line that holds the command's fields: a text up to a comma must begin
// inside it (its comma and label follow), a text up to the line's end may be missing.
int ScriptCommandLength(const ScriptCommand& command);
// The stop code the line, as written, can end the run with, whatever the state (a %g of a
// set under display mode 0, which may be met), or ScriptRunsOn: %g of set 0 or of no set
// (0..99), and %js of no choice (0..9), run on.
int ScriptLineStop(const char16_t* units, int length);
int ScriptLineStop(const char* bytes, int length);
