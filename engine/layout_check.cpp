// Layout findings: each page laid out by DrawTextBlock and LayoutChoices themselves, with
// no surfaces, so that only the heights and rows are computed.
#include "engine/layout_check.h"

#include <string>

#include "engine/choices.h"
#include "engine/interpreter.h"
#include "engine/script_reader.h"
#include "engine/text_window.h"
#include "scenario/script_commands.h"
#include "scenario/story_text.h"
#include "state/engine_state.h"

namespace {
// The state carried from line to line of one walk. inkBottom lets ChoiceMenu compare the menu with
// the question's last text row, and reported keeps overflow findings to one per page until NewPage
// clears it.
struct PageWalk {
    std::string file;
    Problems* problems;
    int line = 1;         // the line being laid out
    int inkBottom = -1;   // the row below the page's last text block; -1 for none
    bool reported = false; // the page already ran over: one finding per page
};
} // namespace

static void NewPage(PageWalk* walk)
{
    es.textY = 0;
    walk->inkBottom = -1;
    walk->reported = false;
}

static void Report(PageWalk* walk, bool warning, const std::string& reason, const std::string& hint)
{
    AddProblem(walk->problems, Finding(walk->file, walk->line, 0, warning, reason, hint));
}

static void TextBlock(PageWalk* walk, const char16_t* units)
{
    // These are screen rows. DrawTextBlock moves es.textY down by the block's height, so top and
    // bottom bracket the block.
    int top = es.textWindowY + es.textY;
    DrawTextBlock(units);
    int bottom = es.textWindowY + es.textY;
    walk->inkBottom = bottom;
    int windowBottom = es.textWindowY + es.textWindowHeight;
    // Say textWindowY is 300, textWindowHeight is 100 and surfaceHeight is 480. A block ending at
    // bottom 420 passes 400, and 400 is at most 480, so the finding names the window and its last
    // row, 399.
    if (walk->reported || (bottom <= windowBottom && bottom <= es.surfaceHeight)) return;
    walk->reported = true;
    bool window = bottom > windowBottom && windowBottom <= es.surfaceHeight;
    int limit = window ? windowBottom : es.surfaceHeight;
    Report(walk, false,
           std::string("text runs below ") + (window ? "its text window" : "the screen") + ": rows " +
               std::to_string(top) + " to " + std::to_string(bottom - 1) + ", but the " +
               (window ? "window" : "screen") + " ends at row " + std::to_string(limit - 1) +
               "; the rest is not shown",
           "end the page with %n sooner, or make the text window taller with %d");
}

static void ChoiceMenu(PageWalk* walk, int last)
{
    // The line gives the last choice index, so the count is one more. LayoutChoices fills
    // choiceBoxY, and index choiceCount is read as the menu's bottom edge.
    es.choiceCount = last + 1;
    LayoutChoices(0);
    if (walk->inkBottom > es.choiceBoxY[0])
        Report(walk, true, "the first choice box covers the last line of the question",
               "put an empty line before %js");
    int bottom = es.choiceBoxY[es.choiceCount];
    if (bottom > es.surfaceHeight)
        Report(walk, false, "the choice boxes run off the screen: they end at row " + std::to_string(bottom - 1) +
                                " of a screen " + std::to_string(es.surfaceHeight) + " rows high",
               "shorten the choice texts, offer fewer choices, or start the menu higher");
}

// One line; true when the flow does not run on to the next line in the file.
static bool LayOutLine(PageWalk* walk, const char16_t* units)
{
    int length = static_cast<int>(std::char_traits<char16_t>::length(units));
    const ScriptCommand& command = FindScriptCommand(units, length);
    switch (command.id) {
    case ScriptEmptyLine:
        // Nothing is drawn: the next block only moves down one font height plus one row.
        es.textY += es.fontHeight + 1;
        return false;
    case ScriptTextLine:
    case ScriptJumpAsText:
        TextBlock(walk, units);
        return false;
    default: break;
    }
    // Every other line goes through here. Only %d, %f and %s change the window or font; the rest
    // are ignored.
    ApplyLayoutCommand(units);
    switch (command.id) {
    case ScriptPageEnd:
    case ScriptRestart:
    case ScriptJump:
    case ScriptVariableJump: return true;
    case ScriptChoices:
        // Only a choices line that really stops for choices gets a menu. The digit at field 0 is
        // the last index, so '3' gives four boxes.
        if (ScriptLineStop(units, length) == StopChoices) ChoiceMenu(walk, units[command.fields[0].pos] - u'0');
        return true;
    default: return false;
    }
}

void CheckLayout(const std::string& file, Problems* problems)
{
    PageWalk walk{file, problems};
    ResetScript();
    // This pushes es.fontHeight into the drawing contexts so that TextDraw measures with it.
    SetFontHeight(es.fontHeight);
    NewPage(&walk);
    char16_t units[ScriptLineUnits];
    while (es.scriptPos < es.scriptLength) {
        int start = es.scriptPos;
        ReadScriptLine(units);
        if (LayOutLine(&walk, units)) NewPage(&walk);
        // Only real LF bytes in the bytes read count as lines, so Report sees the line that was
        // just laid out.
        for (int i = start; i < es.scriptPos; ++i) walk.line += es.script[i] == '\n';
    }
    // Puts the state back to a fresh start, undoing the walk's changes to the window, font and
    // textY.
    ResetScript();
}
