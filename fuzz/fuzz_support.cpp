#include "fuzz/fuzz_support.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "state/engine_state.h"
#include "platform/files.h"
#include "platform/screen.h"
#include "platform/window.h"
#include "scenario/discovery.h"
#include "reader/command_bar.h"
#include "reader/display_setup.h"
#include "reader/input.h"

static int windowToken;
static Window FuzzWindow() { return reinterpret_cast<Window>(&windowToken); }

const std::string& FuzzFolder()
{
    static std::string folder;
    if (folder.empty()) {
        char pattern[] = "/tmp/tavolin-fuzz-XXXXXX";
        const char* made = mkdtemp(pattern);
        if (!made) std::abort();
        folder = std::string(made) + "/";
    }
    return folder;
}

void WriteFuzzFile(const std::string& name, const uint8_t* data, size_t size)
{
    PlatformFile* file = FileCreate(FuzzFolder() + name);
    if (!file) std::abort();
    FileWrite(file, data, size);
    FileClose(file);
}

void WriteFuzzText(const std::string& name, const std::string& text)
{
    WriteFuzzFile(name, reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

void WriteFuzzStory(const std::string& script, const std::string& graphicList)
{
    WriteFuzzText("s.tvs", "s.txt\r\ns.lst\r\n240,320\r\n3\r\n");
    WriteFuzzText("s.txt", script);
    WriteFuzzText("s.lst", graphicList);
}

void StartFuzzPlayer(const std::string& scenarioName, int depth)
{
    // Message boxes would only fill the log; the recorded list is cleared each run.
    SetMessagePrinting(false);
    InitEngineState();
    ClearShownMessages();
    SetDeviceScreen(240, 320, depth);
    SetScenarioArgument(FuzzFolder() + scenarioName);
    SetWindowProc(MainWindowProc);
    es.mainWindow = FuzzWindow();
    SendWindowMessage(FuzzWindow(), MsgCreate, 0, 0);
}

static intptr_t PenAt(int x, int y) { return static_cast<intptr_t>((y << 16) | x); }

void SendFuzzEvent(uint8_t choice)
{
    static const int keys[] = {KeyDown, KeyUp, KeySpace, KeyAction, KeyEscape, KeyLeft};
    static const int commands[] = {CmdLookBack, CmdSave, CmdLoad, CmdAbout};
    Window w = FuzzWindow();
    if (!es.baseBits) return; // the set-up stopped early: nothing to drive
    int kind = choice % 12;
    if (kind < 6) {
        SendKeyStroke(keys[kind]);
    } else if (kind < 8) {
        int x = (choice * 37) % 240, y = 26 + (choice * 53) % 294;
        SendWindowMessage(w, MsgPenDown, 0, PenAt(x, y));
        SendWindowMessage(w, MsgPenUp, 0, PenAt(x, y));
    } else if (kind < 11) {
        int command = commands[(choice / 12) % 4];
        if (command == CmdAbout) return; // a modal dialog waits for input: not a play step
        SendWindowMessage(w, MsgMenuPopup, 0, 0);
        SendWindowMessage(w, MsgCommand, command, 0);
    } else {
        SendWindowMessage(w, MsgTimer, 1000, 0);
    }
    TakeInvalidation(w);
}
