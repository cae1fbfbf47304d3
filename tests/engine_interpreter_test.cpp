// The script interpreter: the command table, stop codes, replay, labels and the run's bounds.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "state/engine_state.h"
#include "platform/window.h"
#include "engine/interpreter.h"
#include "engine/story_problems.h"
#include "reader/problem_report.h"
#include "tests/test_support.h"


// The boxes the reader would see: the story's problems shown as the shell shows them.
static const std::vector<ShownMessage>& Shown()
{
    ShowStoryProblems();
    return ShownMessages();
}

// A fresh engine with the script loaded and reset, as the loaders leave it.
static void StartScript(const std::string& bytes)
{
    InitEngineState();
    ClearShownMessages();
    es.surfaceWidth = 240;
    es.surfaceHeight = 320;
    SetTestScript(bytes);
    ResetScript();
}

static std::u16string Text(const char16_t* units) { return std::u16string(units); }

// Everything the state-changing commands may write, for before/after comparisons.
static std::vector<int> StateDigest()
{
    std::vector<int> d;
    for (const Rgb* c : {&es.dimLow, &es.dimHigh, &es.pageBackground, &es.lookBackBackground, &es.textColour,
                         &es.lookBackTextColour})
        d.insert(d.end(), {c->r, c->g, c->b});
    d.insert(d.end(), es.greyDimMap, es.greyDimMap + 4);
    d.insert(d.end(), {es.greyText, es.greyLookBackText, es.greyPageBackground, es.greyLookBackBackground,
                       es.displayMode, es.currentGraphicSet, es.textWindowX, es.textWindowY, es.textWindowWidth,
                       es.textWindowHeight, es.choiceCount, es.selectedChoice, es.recordPending});
    for (int k = 0; k < ChoiceSlots; ++k) {
        d.insert(d.end(), es.choiceText[k], es.choiceText[k] + ChoiceTextUnits);
        d.insert(d.end(), es.choiceLabel[k], es.choiceLabel[k] + LabelUnits);
        d.insert(d.end(), es.variableLabel[k], es.variableLabel[k] + LabelUnits);
    }
    for (const char16_t* t : {es.scenarioTitle, es.scenarioAuthor, es.scenarioVersion})
        d.insert(d.end(), t, t + InfoTextUnits);
    return d;
}

struct CommandCase {
    const char* line;
    std::function<void()> expect; // checks the effect after the line ran in play
};

// The state-changing commands: their effect in play, and nothing at all while replaying.
static const std::vector<CommandCase>& StateCommands()
{
    static const std::vector<CommandCase> cases = {
        {"%at Title", [] { EXPECT_EQ(Text(es.scenarioTitle), u"Title"); }},
        {"%atTitle", [] { EXPECT_EQ(Text(es.scenarioTitle), u"itle"); }},
        {"%aa Author, with comma", [] { EXPECT_EQ(Text(es.scenarioAuthor), u"Author, with comma"); }},
        {"%av 1.0", [] { EXPECT_EQ(Text(es.scenarioVersion), u"1.0"); }},
        {"%ax Title",
         [] {
             EXPECT_EQ(Text(es.scenarioTitle), u"");
             EXPECT_EQ(Text(es.scenarioAuthor), u"");
             EXPECT_EQ(Text(es.scenarioVersion), u"");
         }},
        {"%bc F00, 0F0, 1, 2",
         [] {
             EXPECT_EQ(es.pageBackground.r, 255);
             EXPECT_EQ(es.pageBackground.g, 0);
             EXPECT_EQ(es.lookBackBackground.g, 255);
             EXPECT_EQ(es.lookBackBackground.r, 0);
             EXPECT_EQ(es.greyPageBackground, 1);
             EXPECT_EQ(es.greyLookBackBackground, 2);
         }},
        {"%bx F00, 0F0, 1, 2", [] { EXPECT_EQ(es.pageBackground.g, 255); }},
        {"%d010,020,200,100",
         [] {
             EXPECT_EQ(es.textWindowX, 10);
             EXPECT_EQ(es.textWindowY, 20);
             EXPECT_EQ(es.textWindowWidth, 200);
             EXPECT_EQ(es.textWindowHeight, 100);
         }},
        {"%fc a0z, 123, 3, 0",
         [] {
             EXPECT_EQ(es.textColour.r, 170);
             EXPECT_EQ(es.textColour.g, 0);
             EXPECT_EQ(es.textColour.b, 0); // not a hex digit
             EXPECT_EQ(es.lookBackTextColour.b, 51);
             EXPECT_EQ(es.greyText, 3);
             EXPECT_EQ(es.greyLookBackText, 0);
             EXPECT_EQ(es.fontHeight, 12);
         }},
        {"%gc 888, FFF, 0123",
         [] {
             EXPECT_EQ(es.dimLow.g, 136);
             EXPECT_EQ(es.dimHigh.b, 255);
             for (int k = 0; k < 4; ++k) EXPECT_EQ(es.greyDimMap[k], k);
         }},
        {"%mg2", [] { EXPECT_EQ(es.displayMode, 2); }},
        {"%mx2", [] { EXPECT_EQ(es.displayMode, 1); }},
        {"%s3 Go north,nor",
         [] {
             EXPECT_EQ(Text(es.choiceText[3]), u"Go north");
             EXPECT_EQ(Text(es.choiceLabel[3]), u"nor");
         }},
        {"%s0 ,abc",
         [] {
             EXPECT_EQ(Text(es.choiceText[0]), u"");
             EXPECT_EQ(Text(es.choiceLabel[0]), u"abc");
         }},
        {"%s1 no comma", // the text runs to the end; the label reads the terminator
         [] {
             EXPECT_EQ(Text(es.choiceText[1]), u"no comma");
             EXPECT_EQ(es.choiceLabel[1][0], 0);
         }},
        {"%s9 ab,c", // a label cut short by the line's end
         [] {
             EXPECT_EQ(Text(es.choiceText[9]), u"ab");
             EXPECT_EQ(Text(es.choiceLabel[9]), u"c");
         }},
        {"%v2 abc",
         [] {
             EXPECT_EQ(Text(es.variableLabel[2]), u"abc");
             EXPECT_EQ(Text(es.choiceText[2]), u"");
         }},
        // Digits outside 0..9 (':' is 10, 'x' far beyond) leave every slot alone.
        {"%s: text,abc", [] { EXPECT_EQ(Text(es.choiceText[9]), u"old"); }},
        {"%v/ abc", [] { EXPECT_EQ(Text(es.variableLabel[0]), u"   "); }},
        {"%g00", [] { EXPECT_EQ(es.currentGraphicSet, 0); }},
        {"%g07", [] { EXPECT_EQ(es.currentGraphicSet, 7); }},
        {"%g:0", [] { EXPECT_EQ(es.currentGraphicSet, 5); }}, // set 100 does not exist
        {"%g", [] { EXPECT_EQ(es.currentGraphicSet, 5); }},
    };
    return cases;
}

// Every choice text starts as "old", the graphic set as 5, display mode 1 (so %g never stops).
static void PresetForCommands(const char* line)
{
    StartScript(std::string(line) + "\r\n%w\r\n");
    for (int k = 0; k < ChoiceSlots; ++k) std::memcpy(es.choiceText[k], u"old", sizeof(u"old"));
    es.currentGraphicSet = 5;
    es.displayMode = 1;
}

TEST(Interpreter, StateCommandsInPlay)
{
    for (const CommandCase& c : StateCommands()) {
        SCOPED_TRACE(c.line);
        PresetForCommands(c.line);
        EXPECT_EQ(RunScript(), StopWait);
        EXPECT_EQ(es.scriptPos, es.scriptLength);
        c.expect();
    }
}

TEST(Interpreter, StateCommandsAreSkippedWhileReplaying)
{
    for (const CommandCase& c : StateCommands()) {
        SCOPED_TRACE(c.line);
        PresetForCommands(c.line);
        es.lookBackMode = 1;
        es.replaying = 1;
        std::vector<int> before = StateDigest();
        EXPECT_EQ(RunScript(), StopWait);
        EXPECT_EQ(es.scriptPos, es.scriptLength);
        // %d alone is followed: a page looked back at is laid out in the windows it was shown in.
        if (c.line[1] == 'd') c.expect();
        else EXPECT_EQ(StateDigest(), before);
    }
}

TEST(Interpreter, TextsAreCutToTheirFields)
{
    StartScript("%at " + std::string(300, 'x') + "\r\n%s4 " + std::string(400, 'y') + ",lbl\r\n%w\r\n");
    EXPECT_EQ(RunScript(), StopWait);
    EXPECT_EQ(Text(es.scenarioTitle), std::u16string(127, u'x'));
    EXPECT_EQ(Text(es.choiceText[4]), std::u16string(255, u'y'));
    EXPECT_EQ(Text(es.choiceLabel[4]), u"lbl");
}

TEST(Interpreter, FontHeightRunsInPlayAndReplay)
{
    // Unchecked digits: ' ' counts as -16, so " 9" is -151, and -151 modulo 256 is 105.
    struct Case { const char* line; int height; } cases[] = {{"%f12", 12}, {"%f30", 30}, {"%f 9", 105}};
    for (int replaying = 0; replaying <= 1; ++replaying) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.line);
            StartScript(std::string(c.line) + "\r\n%w\r\n");
            es.lookBackMode = es.replaying = replaying;
            EXPECT_EQ(RunScript(), StopWait);
            EXPECT_EQ(es.fontHeight, c.height);
        }
    }
}

TEST(Interpreter, EmptyLineAdvancesTextInPlayAndReplay)
{
    for (int replaying = 0; replaying <= 1; ++replaying) {
        StartScript("\r\n\r\n%w\r\n");
        es.lookBackMode = es.replaying = replaying;
        es.fontHeight = 14;
        EXPECT_EQ(RunScript(), StopWait);
        EXPECT_EQ(es.textY, 30);
    }
}

TEST(Interpreter, StopCodesInPlay)
{
    struct Case {
        const char* script;
        int code;
        int posAfter; // scriptPos after the run
    } cases[] = {
        {"%w\r\nmore\r\n", StopWait, 4},
        {"%n\r\nmore\r\n", StopPageEnd, 4},
        {"%js2\r\nmore\r\n", StopChoices, 6},
        {"text\r\n%z\r\nmore\r\n", StopRestarted, 0},
        {"%g05\r\nmore\r\n", StopPictureAlone, 6},
        {"%mg1\r\n%g05\r\n%w\r\n", StopWait, 16},
        {"%mg2\r\n%g05\r\n%w\r\n", StopWait, 16},
        {"%g00\r\n%w\r\n", StopWait, 10},       // set 0 never stops, in any mode
        {"%jsx\r\n%w\r\n", StopWait, 10},       // a %js digit outside 0..9 is a no-op
        {"%jv:\r\n%w\r\n", StopWait, 10},       // so is a %jv digit outside 0..9
        {"%X\r\n%t\r\n%q\r\n%w\r\n", StopWait, 16}, // letters outside the table
        {"%jx is text\r\n%w\r\n", StopWait, 17},
        {"text only\r\n", StopWait, 11},        // the story runs out
        {"", StopWait, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        StartScript(c.script);
        EXPECT_EQ(RunScript(), c.code);
        EXPECT_EQ(es.scriptPos, c.posAfter);
    }
}

TEST(Interpreter, EndOfPageAndChoicesSetTheirFlags)
{
    StartScript("%n\r\n%js2\r\n");
    es.recordPending = 0; // as if the page start had been recorded
    es.clearPending = 0;
    EXPECT_EQ(RunScript(), StopPageEnd);
    EXPECT_EQ(es.clearPending, 1);
    EXPECT_EQ(es.recordPending, 1);

    es.recordPending = 0;
    es.selectedChoice = 5;
    TakeScreenChanged();
    EXPECT_EQ(RunScript(), StopChoices);
    EXPECT_EQ(es.clearPending, 0); // cleared at the start of the run, not set again
    EXPECT_EQ(es.choiceCount, 3);
    EXPECT_EQ(es.selectedChoice, 0);
    EXPECT_TRUE(TakeScreenChanged());
}

TEST(Interpreter, ReplayEndsPagesWithoutChangingPlayState)
{
    StartScript("%g05\r\n%w\r\n%n\r\n%js2\r\n%z\r\n");
    es.recordPending = 0;
    es.lookBackMode = es.replaying = 1;
    es.choiceCount = 7;
    EXPECT_EQ(RunScript(), StopWait); // %g skipped, %w still stops
    EXPECT_EQ(es.currentGraphicSet, 0);
    EXPECT_EQ(RunScript(), StopPageEnd); // %n
    EXPECT_EQ(es.recordPending, 0);
    EXPECT_EQ(es.clearPending, 1);
    EXPECT_EQ(RunScript(), StopPageEnd); // %js ends the replayed page
    EXPECT_EQ(es.clearPending, 1);
    EXPECT_EQ(es.choiceCount, 7);
    EXPECT_EQ(RunScript(), StopRestarted); // %z runs in replay too
    EXPECT_EQ(es.scriptPos, 0);
}

TEST(Interpreter, JumpsRunInPlayAndReplay)
{
    const char* script = "%v1 abc\r\n%jv1\r\n%z\r\n%tabc\r\n%jtxyz\r\n%z\r\n%txyz\r\n%w\r\n";
    StartScript(script);
    EXPECT_EQ(RunScript(), StopWait);
    EXPECT_EQ(es.scriptPos, es.scriptLength);
    // In replay %v is skipped: the variable keeps the label it had.
    StartScript(script);
    std::memcpy(es.variableLabel[1], u"xyz", sizeof(u"xyz"));
    es.lookBackMode = es.replaying = 1;
    EXPECT_EQ(RunScript(), StopWait);
    EXPECT_EQ(es.scriptPos, es.scriptLength);
}

TEST(Interpreter, LabelSearch)
{
    struct Case {
        const char* script;
        const char16_t* label;
        int pos;
    } cases[] = {
        {"X%tAAA\r\n%tAAA\r\n", u"AAA", 8},        // first match, even inside a line
        {"%tabc\r\n%tABC\r\n", u"ABC", 14},        // case matters
        {"%tAAAxx\r\nnext\r\n", u"AAA", 7},        // resumes 7 bytes on, inside the line
        {"text\r\n%tEND", u"END", 11},             // a label at the very end: clamped
        {"%t\x82\xa0\r\n%tB\xa0Z\r\n", u"B\u00a0Z", 13}, // bytes compare with units as numbers
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        StartScript(c.script);
        JumpToLabel(c.label);
        EXPECT_EQ(es.scriptPos, c.pos);
        EXPECT_TRUE(Shown().empty());
    }
}

TEST(Interpreter, UnknownLabelStopsTheRun)
{
    // "%tAB" at the end is not the label ABC; the search must not look past the bytes.
    StartScript("%jtABC\r\n%z\r\n%tAB");
    EXPECT_EQ(RunScript(), StopWait);
    EXPECT_EQ(es.scriptPos, es.scriptLength);
    Problems found = TakeStoryProblems();
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].line, 1); // the jumping line, for whoever mends the script
    EXPECT_EQ(ProblemDetailLine(found[0]), "tavolin: script:1: no line %tABC defines the label");
    ShowProblems(found);
    ASSERT_EQ(Shown().size(), 1u);
    EXPECT_EQ(Shown()[0].text, "Label not found: ABC");
    EXPECT_EQ(Shown()[0].caption, "Script Error");
    // The run after it finds the story over, without another message.
    EXPECT_EQ(RunScript(), StopWait);
    EXPECT_EQ(Shown().size(), 1u);

    // A choice with no label set jumps to three spaces.
    StartScript("%w\r\n");
    JumpToLabel(es.choiceLabel[0]);
    ASSERT_EQ(Shown().size(), 1u);
    EXPECT_EQ(Shown()[0].text, "Label not found:    ");
    EXPECT_EQ(es.scriptPos, es.scriptLength);
}

TEST(Interpreter, EndlessJumpingIsStopped)
{
    for (const char* script : {"%tAAA\r\n%jtAAA\r\n", "%v0 BBB\r\n%tBBB\r\ntext\r\n%jv0\r\n"}) {
        SCOPED_TRACE(script);
        StartScript(script);
        auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(RunScript(), StopWait);
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
        EXPECT_EQ(es.scriptPos, es.scriptLength);
        ASSERT_EQ(Shown().size(), 1u);
        EXPECT_EQ(Shown()[0].text, "Script loops without stopping");
        EXPECT_EQ(Shown()[0].caption, "Script Error");
        // Seen at its second lap: the loop's text is not drawn thousands of times first.
        EXPECT_LE(es.textY, 3 * 13);
    }
}

TEST(Interpreter, ResetScriptResetsPositionChoicesAndHistoryOnly)
{
    StartScript("%w\r\n");
    es.scriptPos = 4;
    std::memcpy(es.choiceText[2], u"text", sizeof(u"text"));
    std::memcpy(es.choiceLabel[2], u"abc", sizeof(u"abc"));
    std::memcpy(es.variableLabel[9], u"def", sizeof(u"def"));
    std::memcpy(es.scenarioTitle, u"Title", sizeof(u"Title"));
    es.textWindowX = es.textWindowY = 5;
    es.textWindowWidth = es.textWindowHeight = 50;
    es.clearPending = es.recordPending = 0;
    es.historyLength = es.lookBackIndex = 4;
    es.fontRecord.height = 20;
    es.fontHeight = 20;
    es.choiceCount = 3;
    es.selectedChoice = 2;
    es.displayMode = 2;
    es.currentGraphicSet = 8;
    es.textColour = {1, 2, 3};
    es.cursorX = es.cursorY = 77;

    ResetScript();

    EXPECT_EQ(es.scriptPos, 0);
    for (int k = 0; k < ChoiceSlots; ++k) {
        EXPECT_EQ(Text(es.choiceText[k]), u"");
        EXPECT_EQ(Text(es.choiceLabel[k]), u"   ");
        EXPECT_EQ(Text(es.variableLabel[k]), u"   ");
    }
    EXPECT_EQ(es.textWindowX, 0);
    EXPECT_EQ(es.textWindowY, 0);
    EXPECT_EQ(es.textWindowWidth, 240);
    EXPECT_EQ(es.textWindowHeight, 320);
    EXPECT_EQ(es.clearPending, 1);
    EXPECT_EQ(es.recordPending, 1);
    EXPECT_EQ(es.historyLength, 0);
    EXPECT_EQ(es.lookBackIndex, 0);
    EXPECT_EQ(es.fontRecord.height, 0);
    EXPECT_EQ(es.cursorX, 0);
    EXPECT_EQ(es.cursorY, 250);
    // Kept.
    EXPECT_EQ(es.fontHeight, 20);
    EXPECT_EQ(es.choiceCount, 3);
    EXPECT_EQ(es.selectedChoice, 2);
    EXPECT_EQ(es.displayMode, 2);
    EXPECT_EQ(es.currentGraphicSet, 8);
    EXPECT_EQ(es.textColour.g, 2);
    EXPECT_EQ(Text(es.scenarioTitle), u"Title");
}

TEST(Interpreter, ZResetsAndStopsAtTheStart)
{
    StartScript("%s0 go,abc\r\n%z\r\n");
    EXPECT_EQ(RunScript(), StopRestarted);
    EXPECT_EQ(es.scriptPos, 0);
    EXPECT_EQ(Text(es.choiceText[0]), u"");
    EXPECT_EQ(es.clearPending, 1);
    EXPECT_EQ(es.recordPending, 1);
}

// Malformed scripts of every kind end each run with a stop code and keep the position
// inside the script; the sanitizer build checks that nothing reads outside.
TEST(Interpreter, MalformedScriptsAlwaysStop)
{
    const std::string pieces[] = {"%", "a", "t", "j", "s", "v", "g", "f", "c", "d", "n", "w", "z", "m",
                                  "0", "9", ":", ",", " ", "\r", "\n", "\r\n", "\\", "n", "\x82", "\xff",
                                  std::string(1, '\0'), "%t", "%jt", "%js", "%jv", "%s", "%v", "AAA"};
    std::mt19937 random(1234);
    for (int round = 0; round < 200; ++round) {
        std::string script;
        int count = 1 + static_cast<int>(random() % 60);
        for (int i = 0; i < count; ++i) script += pieces[random() % std::size(pieces)];
        StartScript(script);
        for (int run = 0; run < 20; ++run) {
            es.lookBackMode = es.replaying = static_cast<int>(random() % 2);
            int code = RunScript();
            ASSERT_GE(code, 0);
            ASSERT_LE(code, 4);
            ASSERT_GE(es.scriptPos, 0);
            ASSERT_LE(es.scriptPos, es.scriptLength);
        }
    }
}

// The bundled demo story, walked through along one choice: every stop comes where the
// story puts it, and no label is missing.
TEST(Interpreter, DemoStoryWalkthrough)
{
    FILE* file = std::fopen(TAVOLIN_SOURCE_DIR "/examples/demo/demo.txt", "rb");
    ASSERT_NE(file, nullptr);
    std::string bytes;
    char buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;) bytes.append(buffer, n);
    std::fclose(file);
    StartScript(bytes);

    std::vector<int> codes;
    std::u16string offered;
    for (int step = 0; step < 11; ++step) {
        int code = RunScript();
        codes.push_back(code);
        if (code != StopChoices) continue;
        offered = Text(es.choiceText[1]);
        JumpToLabel(es.choiceLabel[1]);
    }
    EXPECT_EQ(codes, (std::vector<int>{1, 2, 3, 1, 2, 2, 4, 3, 2, 2, 0}));
    EXPECT_EQ(Text(es.scenarioTitle), u"A Walk by the Sea / \u6d77\u8fba\u306e\u6563\u6b69");
    EXPECT_EQ(Text(es.scenarioVersion), u"Demo 1.0");
    EXPECT_EQ(offered, u"Up the hill / \u4e18\u306e\u4e0a\u3078");
    EXPECT_EQ(Text(es.choiceText[1]), u""); // the closing %z emptied it
    EXPECT_EQ(es.choiceCount, 3);
    EXPECT_EQ(es.displayMode, 1);
    EXPECT_EQ(es.scriptPos, 0);
    for (const ShownMessage& m : Shown()) EXPECT_NE(m.caption, "Script Error") << m.text;
}
