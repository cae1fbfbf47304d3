// The commands of the command bar: one table for the bar's menu and buttons, the events
// that carry them (a front end's InputCommand) and the headless driver's names for them.
#pragma once

#include <string>

enum CommandId {
    CmdOk = 1,
    CmdEnd = 40002,
    CmdSave = 40012,
    CmdAbout = 40029,
    CmdLoad = 40148,
    CmdLookBack = 40149,
    CmdCompile = 40151,
};

struct BarCommand {
    int id;
    const char* eventName;   // as the headless driver's --events names it; null: none
    const char16_t* text;    // the menu item's text, or the button's; null: none
};

// Every command, in the table's order; the list ends with an entry of id 0.
extern const BarCommand barCommands[];
// The command of that id or event name; null when there is none.
const BarCommand* BarCommandById(int id);
const BarCommand* BarCommandByEventName(const std::string& name);
