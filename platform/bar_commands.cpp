/*
 * Keeps one table of command-bar commands and finds entries by id or by headless event name, each
 * with a linear scan that stops at the id-0 entry.
 */
#include "platform/bar_commands.h"

const BarCommand barCommands[] = {
    {CmdSave, "save", u"Save"},
    {CmdLoad, "load", u"Load"},
    {CmdAbout, "about", u"About"},
    {CmdEnd, "end", u"End"},
    {CmdCompile, "compile", u"Compile Scenario"},
    {CmdLookBack, "lookback", nullptr},
    {CmdOk, nullptr, u"OK"},
    {0, nullptr, nullptr},
};

const BarCommand* BarCommandById(int id)
{
    for (const BarCommand* c = barCommands; c->id; ++c)
        if (c->id == id) return c;
    return nullptr;
}

const BarCommand* BarCommandByEventName(const std::string& name)
{
    // Entries with a null event name, such as OK, are skipped.
    for (const BarCommand* c = barCommands; c->id; ++c)
        if (c->eventName && name == c->eventName) return c;
    return nullptr;
}
