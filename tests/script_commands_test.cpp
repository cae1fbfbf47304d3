// The table of script commands against play: each row's stop and replay as the
// interpreter runs a line of it, and the readers that ask the table (the checker's loop
// walk, the save file's stop test) agreeing with play on lines that run on.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/interpreter.h"
#include "engine/story_problems.h"
#include "platform/codepage.h"
#include "scenario/save_file.h"
#include "scenario/script_check.h"
#include "scenario/script_commands.h"
#include "state/engine_state.h"
#include "tests/test_support.h"

namespace {

// A line of the row with every field in range: what a story would write.
std::string SampleLine(const ScriptCommand& command)
{
    std::string line(static_cast<size_t>(ScriptCommandLength(command)), ' ');
    line.replace(0, std::strlen(command.name), command.name);
    for (int k = 0; k < command.fieldCount; ++k) {
        const ScriptField& field = command.fields[k];
        auto put = [&](const std::string& text) {
            if (line.size() < field.pos + text.size()) line.resize(field.pos + text.size(), ' ');
            line.replace(static_cast<size_t>(field.pos), text.size(), text);
        };
        switch (field.kind) {
        case FieldDigitValue: put("1"); break;
        case FieldTwoDigits: put("05"); break;
        case FieldThreeDigits: put("100"); break;
        case FieldColour: put("F80"); break;
        case FieldLabelUnits: put("abc"); break;
        case FieldTextToComma: put("go,abc"); break;
        case FieldTextToEnd: if (field.pos > 0) put("words"); break;
        }
    }
    return line;
}

// Lines whose values decide whether they stop, beside the rows' own samples.
const char* const EdgeLines[] = {"%g00", "%g0", "%g:0", "%g-5", "%g99", "%gc FFF, 000, 0123", "%js", "%jsx",
                                 "%js9", "%jv:", "%jx text", "%X", "%", "%t", "%ax", "%b", "%mx", "plain text", ""};

std::vector<std::string> AllLines()
{
    std::vector<std::string> lines;
    for (const ScriptCommand& command : ScriptCommands()) lines.push_back(SampleLine(command));
    lines.insert(lines.end(), std::begin(EdgeLines), std::end(EdgeLines));
    return lines;
}

// The line, then a wait, then the label the jumps go to and a second wait.
const std::string Tail = "\r\n%w\r\n%tabc\r\n%w\r\n";

// Runs the line at the start of a fresh script in play (display mode 0, so a %g of a set
// shows the picture alone) or in replay; the run's stop code.
int RunFirstLine(const std::string& line, bool replaying)
{
    InitEngineState();
    es.surfaceWidth = 240;
    es.surfaceHeight = 320;
    SetTestScript(line + Tail);
    ResetScript();
    std::memcpy(es.variableLabel[1], u"abc", sizeof u"abc");
    es.displayMode = 0;
    es.recordPending = 0;
    es.lookBackMode = es.replaying = replaying ? 1 : 0;
    int code = RunScript();
    TakeStoryProblems();
    return code;
}

std::u16string Units(const std::string& ascii) { return std::u16string(ascii.begin(), ascii.end()); }

} // namespace

TEST(ScriptCommands, EachLineComesUnderTheRowOfItsLetters)
{
    for (const ScriptCommand& command : ScriptCommands()) {
        std::string line = SampleLine(command);
        SCOPED_TRACE(line);
        EXPECT_EQ(&FindScriptCommand(line.data(), static_cast<int>(line.size())), &command);
        std::u16string units = Units(line);
        EXPECT_EQ(&FindScriptCommand(units.data(), static_cast<int>(units.size())), &command);
    }
    const struct {
        const char* line;
        ScriptCommandId id;
    } cases[] = {
        {"", ScriptEmptyLine}, {"text", ScriptTextLine}, {" %w", ScriptTextLine}, {"%", ScriptUnknown},
        {"%a", ScriptUnknown}, {"%ax", ScriptUnknown}, {"%bd", ScriptUnknown}, {"%m", ScriptUnknown},
        {"%W", ScriptUnknown}, {"%f", ScriptFontHeight}, {"%fC", ScriptFontHeight}, {"%g", ScriptGraphicSet},
        {"%j", ScriptJumpAsText}, {"%jS1", ScriptJumpAsText}, {"%t", ScriptLabel}, {"%\xe9w", ScriptUnknown},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(FindScriptCommand(c.line, static_cast<int>(std::strlen(c.line))).id, c.id);
    }
}

// What the table says a line does to a run is what the interpreter does with it.
TEST(ScriptCommands, StopsAndReplaysAsTheInterpreterRunsThem)
{
    for (const std::string& line : AllLines()) {
        SCOPED_TRACE("\"" + line + "\"");
        const ScriptCommand& command = FindScriptCommand(line.data(), static_cast<int>(line.size()));
        int stop = ScriptLineStop(line.data(), static_cast<int>(line.size()));
        std::u16string units = Units(line);
        EXPECT_EQ(ScriptLineStop(units.data(), static_cast<int>(units.size())), stop);
        // A line that runs on lets the run go to the wait after it; a jump to the label's.
        int played = RunFirstLine(line, false);
        EXPECT_EQ(played, stop == ScriptRunsOn ? StopWait : stop);
        if (stop != ScriptRunsOn) EXPECT_EQ(stop, command.stop);
        int replayed = RunFirstLine(line, true);
        switch (command.replay) {
        case ReplayRuns: EXPECT_EQ(replayed, played); break;
        case ReplaySkips: EXPECT_EQ(replayed, StopWait); EXPECT_EQ(es.scriptPos, static_cast<int>(line.size() + 6)); break;
        case ReplayEndsPage: EXPECT_EQ(replayed, stop == ScriptRunsOn ? StopWait : StopPageEnd); break;
        }
    }
}

TEST(ScriptCommands, EveryRowHasAFormOfItsOwnName)
{
    for (const ScriptCommand& command : ScriptCommands()) {
        SCOPED_TRACE(command.name);
        EXPECT_NE(std::string(command.form).find(command.name), std::string::npos);
        EXPECT_LE(command.fieldCount, ScriptFieldsMax);
        EXPECT_GE(ScriptCommandLength(command), static_cast<int>(std::strlen(command.name)));
    }
}

// A loop whose only command line looks like a picture but names no set (it runs on, as
// play runs it) is a loop without a stop.
TEST(ScriptCommands, CheckerWalksLoopsAsPlayRunsThem)
{
    bool setDefined[100] = {};
    for (bool& defined : setDefined) defined = true;
    const struct {
        const char* script;
        bool loops;
    } cases[] = {
        {"%tabc\r\n%g0\r\n%jtabc\r\n", true},
        {"%tabc\r\n%g:0\r\n%jtabc\r\n", true},
        {"%tabc\r\n%g00\r\n%jtabc\r\n", true},
        {"%tabc\r\n%jsx\r\n%jtabc\r\n", true},
        {"%tabc\r\n%g05\r\n%jtabc\r\n", false},
        {"%tabc\r\n%w\r\n%jtabc\r\n", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        Problems problems;
        CheckScript("s.txt", c.script, setDefined, &problems);
        bool loops = false;
        for (const Problem& p : problems) loops = loops || p.reason.find("loop with no stop") != std::string::npos;
        EXPECT_EQ(loops, c.loops);
    }
}

// A saved position is a stop only where play can stop: after a %gc (colours, never a
// stop) or a %js of no choice it was saved for another script.
TEST(ScriptCommands, SavedPositionsAreStopsOnlyWherePlayStops)
{
    std::string folder = MakeTempFolder();
    const struct {
        const char* line;
        bool stop;
    } cases[] = {
        {"%w", true}, {"%n", true}, {"%js1", true}, {"%g05", true}, {"%gc FFF, 000, 0123", false},
        {"%g00", false}, {"%jsx", false}, {"%z", false}, {"%mg1", false}, {"text", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        InitEngineState();
        std::u16string path = Utf8ToUtf16(folder + "story.sav");
        std::memcpy(es.savePath, path.c_str(), (path.size() + 1) * sizeof(char16_t));
        std::string script = std::string(c.line) + "\r\n%w\r\n";
        SetTestScript(script);
        ResetScript();
        es.scriptPos = static_cast<int>(std::strlen(c.line)) + 2;
        Problems problems;
        ASSERT_TRUE(SaveProgress(&problems));
        CheckSaveFile(&problems);
        bool flagged = false;
        for (const Problem& p : problems) flagged = flagged || p.reason.find("is no stop") != std::string::npos;
        EXPECT_EQ(flagged, !c.stop);
    }
    RemoveFolder(folder);
}
