/*
 * Gives the fuzz targets one temporary folder per process, writes story files into it, starts the
 * reader on them and turns single bytes into reader events. StartFuzzPlayer has to run before
 * SendFuzzEvent, which drops events while es.baseBits is null.
 */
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
#include "reader/input.h"
#include "reader/reader_loop.h"
#include "reader/reader_state.h"
#include "reader/ui_paint.h"

const std::string& FuzzFolder()
{
    static std::string folder;
    // Made once with mkdtemp and reused for every later input of the same process; without it no
    // file can be written, so a failure aborts.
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
    // Engine, reader and message list are reset before the screen and scenario are set, so nothing
    // from the previous input carries over.
    InitEngineState();
    ResetReader();
    ClearShownMessages();
    SetDeviceScreen(240, 320, depth);
    SetScenarioArgument(FuzzFolder() + scenarioName);
    StartReader();
}

void SendFuzzEvent(uint8_t choice)
{
    static const int keys[] = {KeyDown, KeyUp, KeySpace, KeyAction, KeyEscape, KeyLeft};
    static const int commands[] = {CmdLookBack, CmdSave, CmdLoad, CmdAbout};
    if (!es.baseBits) return; // the set-up stopped early: nothing to drive
    // Twelve kinds: 0 to 5 a key, 6 and 7 a tap, 8 to 10 a command, 11 a timer tick. Example: 20
    // gives kind 8 and commands[(20/12)%4], which is CmdSave.
    int kind = choice % 12;
    if (kind < 6) {
        ReaderKeyStroke(keys[kind]);
    } else if (kind < 8) {
        // Example: choice 7 taps at x 19, y 103; y always stays within 26 to 319.
        int x = (choice * 37) % 240, y = 26 + (choice * 53) % 294;
        ReaderPen(PenPhaseDown, x, y);
        ReaderPen(PenPhaseUp, x, y);
    } else if (kind < 11) {
        int command = commands[(choice / 12) % 4];
        if (command == CmdAbout) return; // a dialog takes the events that follow: not a play step
        ReaderMenuOpening();
        ReaderCommand(command);
    } else {
        ReaderTimer(1000);
    }
    TakeFrameChanged();
}
