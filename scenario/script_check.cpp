// Script findings. Commands are read at the interpreter's fixed positions (bytes equal
// units while the line is ASCII, as commands are); a label is any three bytes.
#include "scenario/script_check.h"

#include <algorithm>
#include <map>
#include <set>
#include <vector>

#include "platform/codepage.h"
#include "scenario/script_commands.h"
#include "scenario/story_text.h"
#include "state/engine_state.h"

namespace {
struct LabelUse {
    std::string label;
    int line, column;
};

// What one pass over the script gathers before the cross-checks.
struct ScriptFacts {
    std::string file;
    std::map<std::string, int> labelLine; // first definition of each label
    std::vector<LabelUse> uses;           // %jt, %s and %v label references
    std::set<int> choicesDefined, variablesSet;
    std::vector<std::pair<int, int>> offered;      // %js line and last slot offered
    std::vector<std::pair<int, int>> variableJumps; // %jv line and slot
    int lastLine = 0;                              // the last line that does anything
    ScriptCommandId lastCommand = ScriptEmptyLine; // what that line is
    Problems* problems;
};
} // namespace

static void Add(ScriptFacts* f, int line, int column, bool warning, const std::string& reason,
                const std::string& hint = "")
{
    AddProblem(f->problems, Finding(f->file, line, column, warning, reason, hint));
}

static bool IsDigit(char c) { return c >= '0' && c <= '9'; }
static bool IsHex(char c) { return IsDigit(c) || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); }
static char At(const std::string& s, size_t pos) { return pos < s.size() ? s[pos] : '\0'; }

// A line too short for its command reads the missing places as the line's end.
static bool Long(ScriptFacts* f, const StoryLine& line, size_t needed, const char* form)
{
    if (line.bytes.size() >= needed) return true;
    Add(f, line.number, static_cast<int>(line.bytes.size()) + 1, false,
        "line too short for " + line.bytes.substr(0, 3) + ": it is written " + form);
    return false;
}

static bool DigitsAt(ScriptFacts* f, const StoryLine& line, size_t pos, int count, const std::string& what)
{
    for (int i = 0; i < count; ++i)
        if (!IsDigit(At(line.bytes, pos + i))) {
            Add(f, line.number, static_cast<int>(pos + i) + 1, false, what + " is not " +
                (count == 1 ? std::string("a digit") : std::to_string(count) + " digits") + ": the line does nothing useful");
            return false;
        }
    return true;
}

// "0, 1 or 2": the values a digit of at most `top` may take.
static std::string ValuesUpTo(int top)
{
    std::string values;
    for (int v = 0; v <= top; ++v) values += (v == 0 ? "" : v == top ? " or " : ", ") + std::to_string(v);
    return values;
}

// The command's fixed fields, in order; the first that cannot be what play reads ends
// the line's findings.
static bool CheckFields(ScriptFacts* f, const StoryLine& line, const ScriptCommand& command)
{
    for (int k = 0; k < command.fieldCount; ++k) {
        const ScriptField& field = command.fields[k];
        size_t pos = static_cast<size_t>(field.pos);
        switch (field.kind) {
        case FieldDigitValue:
            if (field.top == 9) {
                if (!DigitsAt(f, line, pos, 1, field.what)) return false;
            } else if (At(line.bytes, pos) < '0' || At(line.bytes, pos) > '0' + field.top) {
                Add(f, line.number, static_cast<int>(pos) + 1, false,
                    std::string(field.what) + " must be " + ValuesUpTo(field.top));
                return false;
            }
            break;
        case FieldTwoDigits:
        case FieldThreeDigits:
            if (!DigitsAt(f, line, pos, field.kind == FieldTwoDigits ? 2 : 3, field.what)) return false;
            break;
        case FieldColour:
            for (size_t i = pos; i < pos + 3; ++i)
                if (!IsHex(At(line.bytes, i))) {
                    Add(f, line.number, static_cast<int>(i) + 1, false, "a colour digit is not hex (0-9, A-F): it reads as 0");
                    return false;
                }
            break;
        default: break;
        }
    }
    return true;
}

static void CheckChoice(ScriptFacts* f, const StoryLine& line, const ScriptCommand& command)
{
    size_t from = static_cast<size_t>(command.fields[1].pos);
    size_t comma = line.bytes.find(',', from);
    if (comma == std::string::npos) {
        Add(f, line.number, static_cast<int>(line.bytes.size()) + 1, false,
            "no comma before the choice's label: the label is read from past the line's end");
        return;
    }
    f->choicesDefined.insert(line.bytes[command.fields[0].pos] - '0');
    char16_t units[ScriptLineUnits];
    DeviceToUtf16(line.bytes.data() + from, static_cast<int>(comma - from), units, ScriptLineUnits);
    int length = 0;
    while (units[length]) ++length;
    if (length >= ChoiceTextUnits)
        Add(f, line.number, static_cast<int>(from) + 1, false,
            "choice text of " + std::to_string(length) + " characters: the player keeps 255");
    if (line.bytes.size() < comma + 4) {
        Add(f, line.number, static_cast<int>(comma) + 2, false, "the choice's label is shorter than three characters");
        return;
    }
    f->uses.push_back({line.bytes.substr(comma + 1, 3), line.number, static_cast<int>(comma) + 2});
}

static void CheckLabelLine(ScriptFacts* f, const StoryLine& line, const ScriptCommand& command)
{
    size_t end = static_cast<size_t>(ScriptCommandLength(command));
    if (line.bytes.size() > end)
        Add(f, line.number, static_cast<int>(end) + 1, false,
            "a label line holds only %t and three characters: a jump here resumes inside the line");
    std::string label = line.bytes.substr(command.fields[0].pos, 3);
    auto [first, added] = f->labelLine.insert({label, line.number});
    if (!added)
        Add(f, line.number, command.fields[0].pos + 1, false, "label " + label + " is defined again: jumps go to line " +
            std::to_string(first->second) + ", never here");
}

// A % line that no command takes: the commands of its letter, if any, are named.
static void CheckUnknown(ScriptFacts* f, const StoryLine& line)
{
    char letter = At(line.bytes, 1);
    std::vector<std::string> names;
    for (const ScriptCommand& command : ScriptCommands())
        if (command.letter == letter) names.push_back(command.name);
    if (names.empty()) {
        Add(f, line.number, 2, false, "unknown command %" + std::string(1, letter ? letter : ' ') + ": the line does nothing");
    } else if (names.size() == 1) {
        Add(f, line.number, 3, false, "unknown command: %" + std::string(1, letter) + " is only " + names[0]);
    } else {
        std::string list;
        for (size_t i = 0; i < names.size(); ++i) list += (i == 0 ? "" : i + 1 == names.size() ? " and " : ", ") + names[i];
        Add(f, line.number, 3, false, "unknown command %" + std::string(1, letter) + std::string(1, At(line.bytes, 2)) +
            ": only " + list + " exist");
    }
}

// What a command's arguments refer to, gathered for the cross-checks.
static void NoteCommand(ScriptFacts* f, const StoryLine& line, const ScriptCommand& command, const bool setDefined[100])
{
    const std::string& b = line.bytes;
    int pos = command.fieldCount > 0 ? command.fields[0].pos : 0;
    switch (command.id) {
    case ScriptLabel: CheckLabelLine(f, line, command); break;
    case ScriptChoices: f->offered.push_back({line.number, b[pos] - '0'}); break;
    case ScriptJump: f->uses.push_back({b.substr(pos, 3), line.number, pos + 1}); break;
    case ScriptVariableJump: f->variableJumps.push_back({line.number, b[pos] - '0'}); break;
    case ScriptChoice: CheckChoice(f, line, command); break;
    case ScriptVariable:
        f->variablesSet.insert(b[pos] - '0');
        f->uses.push_back({b.substr(command.fields[1].pos, 3), line.number, command.fields[1].pos + 1});
        break;
    case ScriptGraphicSet: {
        int set = (b[pos] - '0') * 10 + (b[pos + 1] - '0');
        if (set != 0 && !setDefined[set])
            Add(f, line.number, pos + 1, false, "graphic set " + b.substr(pos, 2) +
                " is not defined in the graphic list: only the background shows");
        break;
    }
    default: break;
    }
}

static void CheckLine(ScriptFacts* f, const StoryLine& line, const bool setDefined[100])
{
    const std::string& b = line.bytes;
    if (b.size() >= ScriptLineUnits)
        Add(f, line.number, ScriptLineUnits, false, "line of " + std::to_string(b.size()) +
            " bytes: the player keeps 999 bytes of a line");
    if (b.empty()) return;
    const ScriptCommand& command = FindScriptCommand(b.data(), static_cast<int>(b.size()));
    if (command.id != ScriptLabel) {
        f->lastLine = line.number;
        f->lastCommand = command.id;
    }
    if (command.id == ScriptTextLine) return;
    if (command.id == ScriptUnknown) {
        CheckUnknown(f, line);
        return;
    }
    if (command.id == ScriptJumpAsText) {
        Add(f, line.number, 3, true, "%j followed by neither s, t nor v is shown as a line of text");
        return;
    }
    if (Long(f, line, ScriptCommandLength(command), command.form) && CheckFields(f, line, command))
        NoteCommand(f, line, command, setDefined);
}

static void CheckReferences(ScriptFacts* f)
{
    std::set<std::string> used;
    for (const LabelUse& use : f->uses) {
        used.insert(use.label);
        if (!f->labelLine.count(use.label) && use.label != "   ")
            Add(f, use.line, use.column, false, "no %t" + use.label + " defines label " + use.label);
    }
    for (const auto& [label, line] : f->labelLine)
        if (!used.count(label)) Add(f, line, 3, true, "nothing jumps to label " + label);
    for (const auto& [line, last] : f->offered)
        for (int slot = 0; slot <= last; ++slot)
            if (!f->choicesDefined.count(slot))
                Add(f, line, 4, false, "offers choice " + std::to_string(slot) + ", which no %s" +
                    std::to_string(slot) + " defines: its box is empty and leads nowhere");
    for (const auto& [line, slot] : f->variableJumps)
        if (!f->variablesSet.count(slot))
            Add(f, line, 4, false, "jumps to variable " + std::to_string(slot) + ", which no %v" +
                std::to_string(slot) + " sets");
}

// The story ends with %z, goes on with a jump or a menu; anything else leaves the reader
// at a page that no step can leave.
static void CheckEnd(ScriptFacts* f)
{
    ScriptCommandId c = f->lastCommand;
    if (f->lastLine == 0 || c == ScriptRestart || c == ScriptJump || c == ScriptVariableJump || c == ScriptChoices)
        return;
    Add(f, f->lastLine, 1, false, "the script can run off its end after this line",
        "end the story with %z (start again) or a jump");
}

namespace {
// Where the run goes after the line at a position, as the interpreter takes it.
enum class Flow { Next, Jump, Stops };

// The script's bytes as the interpreter walks them: lines end at CR LF, and a jump lands
// after the first "%tLBL" anywhere in the bytes, seven bytes on.
struct ScriptWalk {
    const std::string& bytes;
    std::map<std::string, int> landing; // label -> where a jump to it resumes
    std::vector<size_t> lineFeeds;      // for line numbers
};
} // namespace

static int LineOf(const ScriptWalk& w, int pos)
{
    return 1 + static_cast<int>(std::lower_bound(w.lineFeeds.begin(), w.lineFeeds.end(), static_cast<size_t>(pos)) -
                                w.lineFeeds.begin());
}

// Where the line at `pos` ends (its CR LF, or the end of the script).
static int LineEndAt(const ScriptWalk& w, int pos)
{
    size_t end = w.bytes.find("\r\n", static_cast<size_t>(pos));
    return end == std::string::npos ? static_cast<int>(w.bytes.size()) : static_cast<int>(end);
}

static int NextLineAt(const ScriptWalk& w, int pos)
{
    int end = LineEndAt(w, pos);
    return end < static_cast<int>(w.bytes.size()) ? end + 2 : end;
}

// The flow after the line at `pos`; *to gets the next position. A line that may stop the
// run counts as a stop: %g of a set is one under display mode 0, and %jv goes where the
// variables say, which only play knows.
static Flow FlowAt(const ScriptWalk& w, int pos, int* to)
{
    const std::string& b = w.bytes;
    *to = NextLineAt(w, pos);
    int lineEnd = LineEndAt(w, pos);
    auto at = [&](int i) { return pos + i < lineEnd ? b[pos + i] : '\0'; }; // past the line: its end
    if (pos >= static_cast<int>(b.size())) return Flow::Stops;
    const char* line = b.data() + pos;
    if (ScriptLineStop(line, lineEnd - pos) != ScriptRunsOn) return Flow::Stops;
    const ScriptCommand& command = FindScriptCommand(line, lineEnd - pos);
    int field = command.fieldCount > 0 ? command.fields[0].pos : 0;
    if (command.id == ScriptVariableJump) return IsDigit(at(field)) ? Flow::Stops : Flow::Next;
    if (command.id != ScriptJump) return Flow::Next;
    std::string label = {at(field), at(field + 1), at(field + 2)};
    for (char c : label)
        if (c == '\0' || static_cast<unsigned char>(c) >= 0x80) return Flow::Stops; // never found: the run ends
    auto found = w.landing.find(label);
    if (found == w.landing.end()) return Flow::Stops;
    *to = found->second;
    return Flow::Jump;
}

// Lines that always run on and jump back to where they began go round for ever: play
// stops the story there with "Script loops without stopping". Each position is walked
// once, so the whole script costs one pass.
static void CheckLoops(ScriptFacts* f, const std::string& bytes)
{
    ScriptWalk w{bytes, {}, {}};
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\n') w.lineFeeds.push_back(i);
        if (i + 5 <= bytes.size() && bytes[i] == '%' && bytes[i + 1] == 't')
            w.landing.emplace(bytes.substr(i + 2, 3), static_cast<int>(std::min(i + 7, bytes.size())));
    }
    std::vector<uint8_t> state(bytes.size() + 1, 0); // 0 not seen, 1 on the walk, 2 done
    for (int start = 0; start < static_cast<int>(bytes.size()); start = NextLineAt(w, start)) {
        std::vector<int> walk;
        for (int pos = start, to = 0; state[pos] == 0; pos = to) {
            state[pos] = 1;
            walk.push_back(pos);
            if (FlowAt(w, pos, &to) == Flow::Stops) break;
            if (state[to] != 1) continue;
            auto first = std::find(walk.begin(), walk.end(), to);
            int from = LineOf(w, *std::min_element(first, walk.end())), last = LineOf(w, *std::max_element(first, walk.end()));
            Add(f, LineOf(w, pos), 1, false,
                "the script jumps round a loop with no stop (%w, %n or %js) in it: " +
                    (from == last ? "line " + std::to_string(from) + " repeats"
                                  : "lines " + std::to_string(from) + " to " + std::to_string(last) + " repeat") +
                    " for ever",
                "play stops the story here with \"Script loops without stopping\"");
            break;
        }
        for (int pos : walk) state[pos] = 2;
    }
}

void CheckScript(const std::string& file, const std::string& bytes, const bool setDefined[100], Problems* problems)
{
    ScriptFacts facts;
    facts.file = file;
    facts.problems = problems;
    int lfLine = 0;
    // A file without CR LF is one long line to the player; its line-end finding says so.
    if (!LineEndReason(bytes, &lfLine).empty() && bytes.find("\r\n") == std::string::npos) return;
    for (const StoryLine& line : SplitStoryLines(bytes)) CheckLine(&facts, line, setDefined);
    CheckReferences(&facts);
    CheckEnd(&facts);
    CheckLoops(&facts, bytes);
}
