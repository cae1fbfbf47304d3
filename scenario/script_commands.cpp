// The table of script commands and the lookup that classifies a line.
#include "scenario/script_commands.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "state/engine_state.h"

namespace {
// Fields of more than one unit, and text fields, have no largest value; ScriptField's top holds 0
// for them.
constexpr int8_t NoTop = 0;

// Positions and tops are narrowed to int8_t; every position in the table lies between 0 and 17,
// and every top between 0 and 9.
constexpr ScriptField Field(ScriptFieldKind kind, int pos, const char* what, int top = NoTop)
{
    return {kind, static_cast<int8_t>(pos), static_cast<int8_t>(top), what};
}
// A single digit's top defaults to 9, the largest value one digit gives; grey levels take 3 and
// the display mode takes 2.
constexpr ScriptField Digit(int pos, const char* what, int top = 9) { return Field(FieldDigitValue, pos, what, top); }
constexpr ScriptField TwoDigits(int pos, const char* what) { return Field(FieldTwoDigits, pos, what); }
constexpr ScriptField ThreeDigits(int pos, const char* what) { return Field(FieldThreeDigits, pos, what); }
constexpr ScriptField Colour(int pos, const char* what) { return Field(FieldColour, pos, what); }
constexpr ScriptField Label(int pos) { return Field(FieldLabelUnits, pos, "the label"); }
constexpr ScriptField Text(int pos, const char* what) { return Field(FieldTextToEnd, pos, what); }
constexpr ScriptField TextToComma(int pos, const char* what) { return Field(FieldTextToComma, pos, what); }
constexpr ScriptField Grey(int pos) { return Digit(pos, "a grey level", 3); }

// Grouped by letter; within a letter the rows that need a unit 2 come before the one
// that takes the rest.
constexpr ScriptCommand Rows[] = {
    {ScriptTitle, "%at", 'a', 't', "%at text", ScriptRunsOn, ReplaySkips, 1, {Text(4, "the title")}},
    {ScriptAuthor, "%aa", 'a', 'a', "%aa text", ScriptRunsOn, ReplaySkips, 1, {Text(4, "the author")}},
    {ScriptVersion, "%av", 'a', 'v', "%av text", ScriptRunsOn, ReplaySkips, 1, {Text(4, "the version")}},
    {ScriptPageColours, "%bc", 'b', 'c', "e.g. %bc FFF, 000, 3, 0", ScriptRunsOn, ReplaySkips, 4,
     {Colour(4, "the page background"), Colour(9, "the LookBack background"), Grey(14), Grey(17)}},
    // A page looked back at is laid out in the windows it was first shown in.
    {ScriptTextWindow, "%d", 'd', 0, "%dXXX,YYY,WWW,HHH", ScriptRunsOn, ReplayRuns, 4,
     {ThreeDigits(2, "a text window number"), ThreeDigits(6, "a text window number"),
      ThreeDigits(10, "a text window number"), ThreeDigits(14, "a text window number")}},
    {ScriptTextColours, "%fc", 'f', 'c', "e.g. %fc 000, FFF, 0, 3", ScriptRunsOn, ReplaySkips, 4,
     {Colour(4, "the text colour"), Colour(9, "the LookBack text colour"), Grey(14), Grey(17)}},
    {ScriptFontHeight, "%f", 'f', 0, "%fNN", ScriptRunsOn, ReplayRuns, 1, {TwoDigits(2, "the font height")}},
    {ScriptDimColours, "%gc", 'g', 'c', "e.g. %gc 888, FFF, 2233", ScriptRunsOn, ReplaySkips, 6,
     {Colour(4, "the dark end of dimming"), Colour(9, "the light end of dimming"), Grey(14), Grey(15), Grey(16),
      Grey(17)}},
    {ScriptGraphicSet, "%g", 'g', 0, "%gNN", StopPictureAlone, ReplaySkips, 1, {TwoDigits(2, "the graphic set number")}},
    {ScriptChoices, "%js", 'j', 's', "%jsN", StopChoices, ReplayEndsPage, 1, {Digit(3, "the last choice offered")}},
    {ScriptJump, "%jt", 'j', 't', "%jtLBL", ScriptRunsOn, ReplayRuns, 1, {Label(3)}},
    {ScriptVariableJump, "%jv", 'j', 'v', "%jvN", ScriptRunsOn, ReplayRuns, 1, {Digit(3, "the variable number")}},
    {ScriptJumpAsText, "%j", 'j', 0, "%j text", ScriptRunsOn, ReplayRuns, 1, {Text(0, "the text")}},
    {ScriptDisplayMode, "%mg", 'm', 'g', "%mgN", ScriptRunsOn, ReplaySkips, 1, {Digit(3, "display mode", 2)}},
    {ScriptPageEnd, "%n", 'n', 0, "%n", StopPageEnd, ReplayRuns, 0, {}},
    {ScriptChoice, "%s", 's', 0, "%sN text,LBL", ScriptRunsOn, ReplaySkips, 2,
     {Digit(2, "the choice number"), TextToComma(4, "the choice's text")}},
    {ScriptLabel, "%t", 't', 0, "%tLBL", ScriptRunsOn, ReplayRuns, 1, {Label(2)}},
    {ScriptVariable, "%v", 'v', 0, "%vN LBL", ScriptRunsOn, ReplaySkips, 2, {Digit(2, "the variable number"), Label(4)}},
    {ScriptWait, "%w", 'w', 0, "%w", StopWait, ReplayRuns, 0, {}},
    {ScriptRestart, "%z", 'z', 0, "%z", StopRestarted, ReplayRuns, 0, {}},
};
constexpr int RowCount = static_cast<int>(std::size(Rows));

// Rows for lines without letters. Their letter is 0, which MakeRowIndex never matches, so a lookup
// reaches them only through Find's early returns. The text line's one field starts at unit 0, so
// the whole line is its text.
constexpr ScriptCommand EmptyLine{ScriptEmptyLine, "", 0, 0, "", ScriptRunsOn, ReplayRuns, 0, {}};
constexpr ScriptCommand TextLine{ScriptTextLine, "", 0, 0, "text", ScriptRunsOn, ReplayRuns, 1, {Text(0, "the text")}};
constexpr ScriptCommand UnknownLine{ScriptUnknown, "", 0, 0, "", ScriptRunsOn, ReplayRuns, 0, {}};

// No real row has this index, since the table holds far fewer than 255 rows.
constexpr uint8_t NoRow = 0xFF;
constexpr uint32_t AsciiUnits = 128; // letters past ASCII belong to no command

// The row of each pair of letters (ASCII; unit 2 past ASCII reads as 127, which no row
// needs), so that a lookup reads one byte.
using RowIndex = std::array<std::array<uint8_t, AsciiUnits>, AsciiUnits>;
// Each cell takes the first row, in table order, whose letter matches and whose second unit is 0
// or equal to the cell's, so the order of Rows decides ties. For 'f','c' the %fc row comes first
// and wins; for 'f','1' only the %f row, with second 0, matches. Moving a second-0 row above its
// letter's other rows would hide them.
constexpr RowIndex MakeRowIndex()
{
    RowIndex index{};
    for (uint32_t letter = 0; letter < AsciiUnits; ++letter)
        for (uint32_t second = 0; second < AsciiUnits; ++second) {
            // Pairs no row takes stay NoRow and give UnknownLine, for example %q, or a % alone,
            // whose letter reads as the terminator 0.
            index[letter][second] = NoRow;
            for (int i = 0; i < RowCount; ++i)
                if (static_cast<uint32_t>(Rows[i].letter) == letter && letter != 0 &&
                    (Rows[i].second == 0 || static_cast<uint32_t>(Rows[i].second) == second)) {
                    index[letter][second] = static_cast<uint8_t>(i);
                    break;
                }
        }
    return index;
}
constexpr RowIndex RowOf = MakeRowIndex();
} // namespace

// Bytes go through unsigned char so that 0x80 and above read as 128..255. They then fail Find's
// ASCII test instead of turning negative.
static uint32_t Code(char16_t unit) { return unit; }
static uint32_t Code(char byte) { return static_cast<unsigned char>(byte); }

// A unit of the line; past its end, the terminator.
template <typename Unit>
static uint32_t At(const Unit* units, int length, int pos)
{
    // Reading past the end gives 0, so %f with nothing after it looks up the pair 'f',0, which
    // only the %f row (second 0) matches.
    return pos < length ? Code(units[pos]) : 0;
}

template <typename Unit>
static const ScriptCommand& Find(const Unit* units, int length)
{
    // A zero or negative length is an empty line; only in that case is units[0] left unread.
    if (length <= 0) return EmptyLine;
    if (Code(units[0]) != '%') return TextLine;
    uint32_t letter = At(units, length, 1);
    if (letter >= AsciiUnits) return UnknownLine;
    // A second unit past ASCII is clamped to 127, which only rows that take any second unit match:
    // %g followed by a non-ASCII unit is still a graphic set line.
    uint32_t second = std::min(At(units, length, 2), AsciiUnits - 1);
    uint8_t row = RowOf[letter][second];
    return row == NoRow ? UnknownLine : Rows[row];
}

// As play reads a digit: its code minus '0', unchecked (wrapping as play's arithmetic does).
template <typename Unit>
static int DigitAt(const Unit* units, int length, int pos)
{
    // Non-digits give values outside 0..9: 'A' gives 17, and a read past the end gives -48.
    return static_cast<int>(At(units, length, pos)) - '0';
}

template <typename Unit>
static int LineStop(const Unit* units, int length)
{
    const ScriptCommand& command = Find(units, length);
    // Both %g and %js keep their number in their first field: units 2 and 3 of %g, and unit 3 of
    // %js.
    int pos = command.fieldCount > 0 ? command.fields[0].pos : 0;
    if (command.id == ScriptGraphicSet) {
        // The sum is unsigned, so negative digit values wrap. %g07 gives 7, while %g alone reads
        // -48 twice and wraps to 4294966768, past the slots, so it runs on.
        uint32_t set = static_cast<uint32_t>(DigitAt(units, length, pos)) * 10u +
                       static_cast<uint32_t>(DigitAt(units, length, pos + 1));
        if (set == 0 || set >= static_cast<uint32_t>(GraphicSetSlots)) return ScriptRunsOn;
    }
    if (command.id == ScriptChoices) {
        int last = DigitAt(units, length, pos);
        // %js with no digit reads -48 and runs on, as does a value at or past ChoiceSlots; %js3
        // keeps the row's StopChoices when 3 is under ChoiceSlots.
        if (last < 0 || last >= ChoiceSlots) return ScriptRunsOn;
    }
    // Every other line takes its row's stop code; empty, text and unknown lines run on.
    return command.stop;
}

std::span<const ScriptCommand> ScriptCommands() { return Rows; }

const ScriptCommand& FindScriptCommand(const char16_t* units, int length) { return Find(units, length); }
const ScriptCommand& FindScriptCommand(const char* bytes, int length) { return Find(bytes, length); }

int ScriptCommandLength(const ScriptCommand& command)
{
    // The name's length is the floor, raised to the furthest field's end. For %bc the fields end
    // at 7, 12, 15 and 18, giving 18, the length of "%bc FFF, 000, 3, 0". For %s the text to a
    // comma starts at 4 with no units counted, giving 4.
    int length = static_cast<int>(std::strlen(command.name));
    for (int k = 0; k < command.fieldCount; ++k) {
        const ScriptField& field = command.fields[k];
        int units = 0;
        switch (field.kind) {
        case FieldDigitValue: units = 1; break;
        case FieldTwoDigits: units = 2; break;
        case FieldThreeDigits:
        case FieldColour:
        case FieldLabelUnits: units = 3; break;
        case FieldTextToComma: units = 0; break;
        // A text to the line's end may be absent, so it never lengthens the line: %at needs only
        // its 3 letters.
        case FieldTextToEnd: continue;
        }
        if (field.pos + units > length) length = field.pos + units;
    }
    return length;
}

int ScriptLineStop(const char16_t* units, int length) { return LineStop(units, length); }
int ScriptLineStop(const char* bytes, int length) { return LineStop(bytes, length); }
