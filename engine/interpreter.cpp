// The script interpreter: what each command of scenario/script_commands does, labels and
// the fresh start of a script.
#include "engine/interpreter.h"

#include <string>

#include "state/fields.h"
#include "engine/page_start.h"
#include "engine/script_reader.h"
#include "engine/story_problems.h"
#include "engine/visited_states.h"
#include "platform/codepage.h"
#include "engine/text_window.h"
#include "render/composition.h"
#include "render/page_cursor.h"
#include "engine/graphic_sets.h"
#include "scenario/script_commands.h"

// A line that does not stop the run.
static constexpr int RunOn = -1;
// No real story jumps this often without stopping; a script that does loops for ever.
static constexpr int MaxJumpsPerRun = 100000;

namespace {
// One script line as the commands see it: fields past `length` read as the terminator,
// at the positions its row of the command table gives.
struct Line {
    const char16_t* units;
    int length;
    const ScriptCommand* command;
};
} // namespace

static char16_t At(const Line& line, int pos) { return FieldUnit(line.units, line.length, pos); }
static int Digit(const Line& line, int pos) { return FieldDigit(line.units, line.length, pos); }
static int Number(const Line& line, int pos, int digits) { return FieldNumber(line.units, line.length, pos, digits); }
static bool IsSlot(int digit) { return digit >= 0 && digit < ChoiceSlots; }
// Where the command's field k starts.
static int Pos(const Line& line, int k) { return line.command->fields[k].pos; }

static Rgb Colour(const Line& line, int pos)
{
    return {HexDigitLevel(At(line, pos)), HexDigitLevel(At(line, pos + 1)), HexDigitLevel(At(line, pos + 2))};
}

// Copies units from `from` up to the terminator or `stop` into dest, keeping at most
// capacity - 1 of them; returns the position where the copy stopped.
static int CopyText(char16_t* dest, int capacity, const Line& line, int from, char16_t stop)
{
    int pos = from;
    int kept = 0;
    for (; pos < line.length && line.units[pos] != stop; ++pos)
        if (kept < capacity - 1) dest[kept++] = line.units[pos];
    dest[kept] = 0;
    return pos;
}

static void InfoText(const Line& line, char16_t* dest) { CopyText(dest, InfoTextUnits, line, Pos(line, 0), u'\0'); }

// %bc, %fc and %gc share one layout: two colours, then grey digits.
static void Colours(const Line& line)
{
    Rgb first = Colour(line, Pos(line, 0));
    Rgb second = Colour(line, Pos(line, 1));
    uint8_t grey[4] = {};
    for (int k = 2; k < line.command->fieldCount; ++k) grey[k - 2] = static_cast<uint8_t>(Digit(line, Pos(line, k)));
    if (line.command->id == ScriptPageColours) {
        es.pageBackground = first;
        es.lookBackBackground = second;
        es.greyPageBackground = grey[0];
        es.greyLookBackBackground = grey[1];
    } else if (line.command->id == ScriptTextColours) {
        es.textColour = first;
        es.lookBackTextColour = second;
        es.greyText = grey[0];
        es.greyLookBackText = grey[1];
    } else {
        es.dimLow = first;
        es.dimHigh = second;
        for (int k = 0; k < 4; ++k) es.greyDimMap[k] = grey[k];
    }
}

static void TextWindow(const Line& line)
{
    es.textWindowX = Number(line, Pos(line, 0), 3);
    es.textWindowY = Number(line, Pos(line, 1), 3);
    es.textWindowWidth = Number(line, Pos(line, 2), 3);
    es.textWindowHeight = Number(line, Pos(line, 3), 3);
}

static void FontHeight(const Line& line) { SetFontHeight(Number(line, Pos(line, 0), 2) & 0xFF); }

// Sets outside 0..99 do not exist; such a line does nothing.
static int GraphicSet(const Line& line)
{
    int set = Number(line, Pos(line, 0), 2);
    if (set < 0 || set >= GraphicSetSlots) return RunOn;
    DrawGraphicSet(set);
    es.currentGraphicSet = set;
    CopyPictureToScreen();
    if (set != 0) {
        if (es.displayMode == 0) return StopPictureAlone;
        if (es.displayMode == 2) ComposeScreen();
    }
    ApplyTextMask(0, 0, es.surfaceWidth - 1, es.surfaceHeight - 1);
    return RunOn;
}

static int OfferChoices(const Line& line)
{
    int last = Digit(line, Pos(line, 0));
    if (!IsSlot(last)) return RunOn;
    if (es.replaying) {
        es.clearPending = 1;
        return StopPageEnd;
    }
    es.screenChanged = 1;
    es.choiceCount = last + 1;
    es.selectedChoice = 0;
    return StopChoices;
}

// %jt and %jv; counts the jumps taken.
static int Jump(const Line& line, int* jumps)
{
    if (line.command->id == ScriptJump) {
        char16_t label[LabelUnits];
        CopyLabel(label, line.units, line.length, Pos(line, 0));
        ++*jumps;
        JumpToLabel(label);
        return RunOn;
    }
    int slot = Digit(line, Pos(line, 0));
    if (!IsSlot(slot)) return RunOn;
    ++*jumps;
    JumpToLabel(es.variableLabel[slot]);
    return RunOn;
}

static void DefineChoice(const Line& line)
{
    int slot = Digit(line, Pos(line, 0));
    if (!IsSlot(slot)) return;
    int comma = CopyText(es.choiceText[slot], ChoiceTextUnits, line, Pos(line, 1), u',');
    CopyLabel(es.choiceLabel[slot], line.units, line.length, comma + 1);
}

static void SetVariable(const Line& line)
{
    int slot = Digit(line, Pos(line, 0));
    if (!IsSlot(slot)) return;
    CopyLabel(es.variableLabel[slot], line.units, line.length, Pos(line, 1));
    es.choiceText[slot][0] = 0;
}

static int EndPage()
{
    es.clearPending = 1;
    StartCursor(es.replaying ? 3 : 2);
    if (!es.replaying) es.recordPending = 1;
    return StopPageEnd;
}

static int Wait()
{
    if (!es.replaying) StartCursor(1);
    return StopWait;
}

// One command line, by its row of the command table; a replayed page skips the rows
// whose state its recorded start state holds.
static int Command(const Line& line, int* jumps)
{
    if (es.replaying && line.command->replay == ReplaySkips) return RunOn;
    switch (line.command->id) {
    case ScriptTitle: InfoText(line, es.scenarioTitle); break;
    case ScriptAuthor: InfoText(line, es.scenarioAuthor); break;
    case ScriptVersion: InfoText(line, es.scenarioVersion); break;
    case ScriptPageColours:
    case ScriptTextColours:
    case ScriptDimColours: Colours(line); break;
    case ScriptTextWindow: TextWindow(line); break;
    case ScriptFontHeight: FontHeight(line); break;
    case ScriptGraphicSet: return GraphicSet(line);
    case ScriptChoices: return OfferChoices(line);
    case ScriptJump:
    case ScriptVariableJump: return Jump(line, jumps);
    case ScriptJumpAsText: DrawTextBlock(line.units); break;
    case ScriptDisplayMode: es.displayMode = Digit(line, Pos(line, 0)); break;
    case ScriptPageEnd: return EndPage();
    case ScriptChoice: DefineChoice(line); break;
    case ScriptVariable: SetVariable(line); break;
    case ScriptWait: return Wait();
    case ScriptRestart:
        ResetScript();
        return StopRestarted;
    default: break; // label lines and unknown commands do nothing
    }
    return RunOn;
}

void ApplyLayoutCommand(const char16_t* units)
{
    int length = static_cast<int>(std::char_traits<char16_t>::length(units));
    Line line{units, length, &FindScriptCommand(units, length)};
    switch (line.command->id) {
    case ScriptTextWindow: TextWindow(line); break;
    case ScriptChoice: DefineChoice(line); break;
    case ScriptFontHeight: FontHeight(line); break;
    default: break;
    }
}

static int RunLine(const char16_t* units, int* jumps)
{
    Line line{units, static_cast<int>(std::char_traits<char16_t>::length(units)), nullptr};
    if (line.length == 0) {
        es.textY += es.fontHeight + 1;
        return RunOn;
    }
    if (units[0] == u'%') {
        line.command = &FindScriptCommand(units, line.length);
        return Command(line, jumps);
    }
    DrawTextBlock(units);
    return RunOn;
}

// The script's line (1-based) that holds byte `pos`.
static int ScriptLineAt(int pos)
{
    int line = 1;
    for (int i = 0; i < pos && i < es.scriptLength; ++i) line += es.script[i] == '\n';
    return line;
}

// Ends a run that cannot go on: the rest of the script is out of reach.
static int ScriptError(const char16_t* text, int at, const std::string& reason)
{
    ReportStoryProblems({{text, u"Script Error", "", ScriptLineAt(at), reason, ""}});
    es.scriptPos = es.scriptLength;
    return StopWait;
}

int RunScript()
{
    if (es.clearPending) {
        DrawTextBlock(nullptr);
        es.clearPending = 0;
    }
    if (!es.replaying && es.recordPending) RecordPageStart();
    es.shownCharacters = 0;
    if (!es.replaying) es.pageRuns++;
    StopCursor();
    char16_t units[ScriptLineUnits];
    int jumps = 0;
    // Landing twice at the same place with the same variables within one run means the run
    // goes round for ever: it is stopped at once, not after MaxJumpsPerRun laps of drawing.
    VisitedStates jumpedTo;
    // Running out of script is a wait that no step can end: the story is over.
    while (es.scriptPos < es.scriptLength) {
        ReadScriptLine(units);
        int before = jumps;
        int code = RunLine(units, &jumps);
        if (code != RunOn) return code;
        if (jumps >= MaxJumpsPerRun || (jumps != before && VisitedBefore(&jumpedTo)))
            return ScriptError(u"Script loops without stopping", es.scriptPos - 1,
                               "the script jumps round a loop with no stop (%w, %n or %js) in it");
    }
    return StopWait;
}

void JumpToLabel(const char16_t* label)
{
    const uint8_t* s = es.script;
    for (int i = 0; i + 5 <= es.scriptLength; ++i) {
        if (s[i] == '%' && s[i + 1] == 't' && s[i + 2] == label[0] && s[i + 3] == label[1] &&
            s[i + 4] == label[2]) {
            es.scriptPos = i + 7 < es.scriptLength ? i + 7 : es.scriptLength;
            return;
        }
    }
    std::u16string text = u"Label not found: ";
    text.append(label, 3);
    std::u16string name(label, 3);
    ScriptError(text.c_str(), es.scriptPos - 1, "no line %t" + Utf16ToUtf8(name.c_str()) + " defines the label");
}

void ResetScript()
{
    es.scriptPos = 0;
    for (int k = 0; k < ChoiceSlots; ++k) {
        es.choiceText[k][0] = 0;
        for (int i = 0; i < 3; ++i) es.choiceLabel[k][i] = es.variableLabel[k][i] = u' ';
        es.choiceLabel[k][3] = es.variableLabel[k][3] = 0;
    }
    es.textWindowX = 0;
    es.textWindowY = 0;
    es.textWindowWidth = es.surfaceWidth;
    es.textWindowHeight = es.surfaceHeight;
    es.clearPending = 1;
    es.recordPending = 1;
    es.lookBackIndex = 0;
    es.historyLength = 0;
    es.fontRecord = FontRecord{}; // height 0: the system font's own description
    PlaceCursor(0, 250);
}
