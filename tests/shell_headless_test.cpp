// The headless driver: its event list, the reader's loop over it, the state record,
// and the program's settings and exit codes run end to end.
#include <gtest/gtest.h>


#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "state/engine_state.h"
#include "platform/window.h"
#include "platform/events.h"
#include "reader/command_bar.h"
#include "reader/input.h"
#include "reader/step_apply.h"
#include "reader/reader_loop.h"
#include "tools/state_json.h"

namespace {

// The names are looked up by e.kind, so they must list every input kind in the order of the kind
// values.
std::string Describe(const InputEvent& e)
{
    static const char* names[] = {"keydown", "keyup", "pendown", "penmove", "penup", "command", "menu",
                                  "help",    "timer", "shot",    "base",    "close", "redraw"};
    std::string text = names[e.kind];
    // Key events add the key code, pen events the point, and commands and timers their number,
    // matching the strings the cases expect.
    if (e.kind == InputKeyDown || e.kind == InputKeyUp) text += ":" + std::to_string(e.key);
    if (e.kind >= InputPenDown && e.kind <= InputPenUp) text += ":" + std::to_string(e.x) + ":" + std::to_string(e.y);
    if (e.kind == InputCommand || e.kind == InputTimer) text += ":" + std::to_string(e.command);
    return text;
}

// Takes every queued event, so each case starts with an empty queue.
std::string Drain()
{
    std::string all;
    InputEvent e;
    while (NextEvent(&e)) all += (all.empty() ? "" : " ") + Describe(e);
    return all;
}

// RecordBase takes no context, so the test points this at its own vector before setting the
// writer.
std::vector<std::string>* writtenBases;
bool RecordBase(const std::string& path)
{
    writtenBases->push_back(path);
    return true;
}

} // namespace

TEST(ShellHeadless, EventListBecomesEvents)
{
    // Each named key becomes a down and an up of one code, and a tap becomes a pen down and up at
    // one point; 65535 is still a valid coordinate.
    struct Case { const char* list; const char* events; } cases[] = {
        {"", ""},
        {"down", "keydown:40 keyup:40"},
        {"up,left,right,space,action,escape",
         "keydown:38 keyup:38 keydown:37 keyup:37 keydown:39 keyup:39 keydown:32 keyup:32 keydown:134 keyup:134 "
         "keydown:27 keyup:27"},
        {"tap:10:300", "pendown:10:300 penup:10:300"},
        {"pendown:0:0,penmove:65535:7,penup:3:4", "pendown:0:0 penmove:65535:7 penup:3:4"},
        {"save,load,about,end,compile,lookback",
         "command:40012 command:40148 command:40029 command:40002 command:40151 command:40149"},
        {"help,menu", "help menu"},
    };
    for (const Case& c : cases) {
        std::string error;
        ASSERT_TRUE(SetHeadlessEvents(c.list, &error)) << c.list << ": " << error;
        EXPECT_EQ(Drain(), c.events) << c.list;
    }
}

TEST(ShellHeadless, WrongEntriesAreRefusedWhole)
{
    // Each entry is refused for one reason: an unknown or capitalised name, an empty entry, a tap
    // with the wrong number of parts, a letter, a value outside 0 to 65535, or a shot or base
    // without a path.
    const char* lists[] = {"down,jump", "down,,up", "tap:1", "tap:a:2", "tap:1:2:3", "tap:-1:2", "tap:65536:0",
                           "shot:", "base", "Down", "down,"};
    for (const char* list : lists) {
        std::string error;
        EXPECT_FALSE(SetHeadlessEvents(list, &error)) << list;
        EXPECT_FALSE(error.empty()) << list;
        EXPECT_EQ(Drain(), "") << list << ": nothing of a refused list runs";
    }
}

TEST(ShellHeadless, TimerEventsComeOnlyWhileTheTimerRuns)
{
    std::string error;
    // While timer 1000 is stopped, the timer entry is dropped and only down comes through; once
    // started, the entry passes and carries the timer's number.
    StopTimer(1000);
    ASSERT_TRUE(SetHeadlessEvents("timer,down", &error));
    EXPECT_EQ(Drain(), "keydown:40 keyup:40");
    StartTimer(1000, 500);
    ASSERT_TRUE(SetHeadlessEvents("timer,timer", &error));
    EXPECT_EQ(Drain(), "timer:1000 timer:1000");
    // Stopped again so that later tests see no timer running.
    StopTimer(1000);
}

TEST(ShellHeadless, ShotsAreWrittenBetweenTheEventsAroundThem)
{
    std::vector<std::string> bases;
    writtenBases = &bases;
    // A base entry is written when the event after it is taken, not when the list is set.
    SetBaseShotWriter(RecordBase);
    std::string error;
    ASSERT_TRUE(SetHeadlessEvents("down,base:a:1.png,up,base:b.png", &error));
    InputEvent e;
    // These two calls take down's key down and key up; base:a:1.png comes next in the list.
    ASSERT_TRUE(NextEvent(&e));
    ASSERT_TRUE(NextEvent(&e));
    EXPECT_TRUE(bases.empty()) << "not before the events ahead of it";
    ASSERT_TRUE(NextEvent(&e));
    EXPECT_EQ(Describe(e), "keydown:38");
    ASSERT_EQ(bases.size(), 1u);
    // Only the first colon after base splits, so the path keeps its own colon.
    EXPECT_EQ(bases[0], "a:1.png");
    ASSERT_TRUE(NextEvent(&e));
    EXPECT_FALSE(NextEvent(&e));
    EXPECT_EQ(bases.size(), 2u) << "a shot at the end of the list is still written";
    // Cleared so that later tests do not write into this test's vector after it is gone.
    SetBaseShotWriter(nullptr);
}

TEST(ShellHeadless, LoopDeliversEventsPaintsAndEndsAsEnd)
{
    InitEngineState();
    es.screenWidth = es.surfaceWidth = 240;
    es.screenHeight = es.surfaceHeight = 320;
    // The page is offset by the bar's height.
    es.topOffset = CommandBarHeight;
    es.commandBar = 1;
    std::string error;
    ASSERT_TRUE(SetHeadlessEvents("escape,menu", &error));
    // The loop ends by itself when the events run out, returning 0.
    EXPECT_EQ(RunReader(), 0);
    EXPECT_EQ(es.commandBarShown, 0) << "the key reached the reader";
    EXPECT_EQ(es.commandBar, 0) << "the list's end closed and destroyed the window";
    const uint8_t* rgb;
    int w, h;
    LastPresentedFrame(&rgb, &w, &h);
    EXPECT_NE(rgb, nullptr) << "the invalidated window was painted";
    EXPECT_EQ(w, 240);
    EXPECT_EQ(h, 320);
}

TEST(ShellHeadless, StateJsonNamesEveryFieldOnceWithStringsAsUtf8)
{
    InitEngineState();
    // The byte count of the literal includes its terminator, so the copy ends the string; the
    // quote and the backslash must come out escaped.
    std::memcpy(es.choiceText[1], u"say \"hi\"\\", sizeof(u"say \"hi\"\\"));
    std::memcpy(es.scenarioTitle, u"回想\n", sizeof(u"回想\n"));
    // This is the last historyPos entry, as the historyFont key right after it shows, so the whole
    // array is written and not only its used part.
    es.historyPos[1999] = 77;
    es.graphicSet[99][3] = -1;
    es.lookBackMode = 1;
    UpdateLookBackButton();
    es.choiceMenuActive = 1;
    // With a choice menu open, save and load, 40012 and 40148 in the event-list table, are greyed,
    // while 40151 stays enabled.
    ReaderMenuOpening();
    std::string json = StateJson();
    EXPECT_NE(json.find("\"choiceText\": [\"\", \"say \\\"hi\\\"\\\\\", \"\""), std::string::npos);
    EXPECT_NE(json.find("\"scenarioTitle\": \"回想\\u000a\""), std::string::npos);
    EXPECT_NE(json.find(",77],\n  \"historyFont\""), std::string::npos) << "arrays are whole";
    EXPECT_NE(json.find("[0,0,0,-1]]"), std::string::npos) << "graphic sets as arrays of four";
    EXPECT_NE(json.find("\"dimLow\": {\"r\": 128, \"g\": 128, \"b\": 128}"), std::string::npos);
    EXPECT_NE(json.find("\"menu\": {\"40012\": false, \"40148\": false, \"40151\": true}"), std::string::npos);
    EXPECT_NE(json.find("\"lookBackButton\": 6"), std::string::npos);
    for (const char* handle : {"\"mainWindow\"", "\"baseBits\"", "\"picBuf\"", "\"textDC\"", "\"compiledFile\""})
        EXPECT_EQ(json.find(handle), std::string::npos) << handle;
    // Each field is found once, and not again when the search starts from the next byte.
    for (const char* field : {"\"rotationPivot\"", "\"greyDimMap\"", "\"fontRecord\"", "\"variableLabel\"",
                              "\"foundNames\": null", "\"savePath\"", "\"pictureKeyIndex\"", "\"bmpFileHeader\"",
                              "\"cursorPhase\"", "\"script\": \"\""}) {
        size_t at = json.find(field);
        EXPECT_NE(at, std::string::npos) << field;
        EXPECT_EQ(json.find(field, at + 1), std::string::npos) << field << " twice";
    }
}

TEST(ShellHeadless, ScriptedMenuCommandsFollowTheGreyedItems)
{
    // "load" with no save file says so; during a choice menu the item is greyed and the
    // scripted command does nothing, as a reader could not choose it either.
    InitEngineState();
    const char16_t path[] = u"/nonexistent-tavolin-folder/story.sav";
    // The save path is in a folder that does not exist, so there is no save file to load.
    std::memcpy(es.savePath, path, sizeof path);
    InputEvent load;
    load.kind = InputCommand;
    load.command = CmdLoad;

    es.choiceMenuActive = 1;
    ClearShownMessages();
    // During the choice menu the command is dropped before any message is shown.
    ReaderEvent(load);
    EXPECT_TRUE(ShownMessages().empty());
    EXPECT_FALSE(MenuItemEnabled(CmdLoad));

    es.choiceMenuActive = 0;
    ReaderEvent(load);
    ASSERT_EQ(ShownMessages().size(), 1u);
    EXPECT_EQ(ShownMessages()[0].caption, "No Save Data.");
}
