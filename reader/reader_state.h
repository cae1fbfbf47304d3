// The reader's interface's state: the command bar, the one dialog on view, auto-read's
// pace and the story's start, in one record with one reset. The engine's state is
// EngineState's; the front ends keep their own.
#pragma once

#include <chrono>
#include <string>
#include <vector>

#include "reader/dialog.h"
#include "reader/slot_files.h"
#include "reader/ui_paint.h"

struct MenuEnableSlot {
    int command;
    bool enabled;
};

struct CommandBarRecord {
    int menuWidths[2] = {};             // of "File" and "System"; 0 until measured with the text service
    MenuEnableSlot enableSlots[16] = {};
    int enableSlotCount = 0;
    int lookBackState = 4;              // the LookBack button: 4 enabled, 6 pressed and enabled
    int menuDepth = 0;                  // 0 no menu open, 1 "File", 2 "File" and "System"
    int highlight[2] = {-1, -1};        // the marked item of each open menu, or -1
    ButtonPress press;                  // the bar part under a pen stroke that began on it
    bool penCaptured = false;           // a pen stroke belongs to the bar until the pen lifts
    const char16_t* note = nullptr;     // a word in the bar ("Saved", "Auto"), until the next press
    int closingKey = 0;                 // the key that closed the menu: its repeats are taken until it is released
};

struct SlotScreenRecord {
    bool saving = false;                // the slot screen on view is the Save screen (else Load)
    int selection = 0;                  // the marked slot, 0-based, kept from one opening to the next
    int penSlot = -1;                   // the slot a pen stroke began on, or -1
    SlotLabel labels[SlotCount];        // what each slot holds, read as the screen opens
    std::u16string pageWords;           // the first words of the page on view, for a slot's label
    int pageWordsIndex = -1;            // the page they are of (a step record's pageIndex)
    Dialog screen;                      // the slot screen, kept to show behind its question
};

struct OpenDialogRecord {
    bool open = false;
    Dialog dialog;
    DialogProc proc = nullptr;
    DialogEnded ended = nullptr;
    ButtonPress press;                  // the dialog's button under the pen
    int tapItem = -1;                   // the list item tapped last, for a double tap
    std::chrono::steady_clock::time_point tapTime;
    bool eventFinishes = false;         // the event that opened it finishes when it ends
};

struct ResumeRecord {
    bool enabled = false;               // resume points are read and written (a window's run, or --resume)
    bool restart = false;               // the story starts at its beginning, whatever its resume point holds
    std::string place;                  // the save of the last place a save was allowed, for a close where it is not
};

struct StartScreenRecord {
    std::vector<std::string> recent;    // scenario files, newest first, as the settings remember them
    std::string examplesFolder;         // where the bundled examples are; "" for the places they are installed
    std::string browserFolder;          // the folder "Open a folder..." shows
    std::vector<std::string> rows;      // the scenario file (or folder) of each row on view
    bool offered = false;               // started with no story named: the start screen stands in for
                                        // "No scenario file exists" when the program's folder has none
    bool inputEnded = false;            // the front end has no more input: no screen opens after another
    bool backOnFailure = false;         // the story starting was chosen here: should it fail, the screen
                                        // comes back (after its boxes) instead of the program ending
};

// What the settings screen sets beyond auto-read's pace (which is the reader's own above).
struct ReaderSettingsRecord {
    int scale = 0;                      // the window's factor at the next start; 0: the most that fits
    bool fullScreen = false;
    bool windowChosen = false;          // the screen set the two above, which then win over the window's
    bool skipUnreadToo = false;         // skipping reads on through pages not read yet as well
    bool (*write)() = nullptr;          // writes the remembered settings; null where a run keeps none
};

struct SkipRecord {
    bool on = false;                    // pages already read go by on the skip timer
    bool held = false;                  // on only while the hold key is down (Ctrl, a right shoulder)
    std::vector<int> pagesRead;         // script positions where the pages shown begin, ascending
};

// A story another player handed over: it waits while a dialog is open, so that nothing the
// reader was asked is answered for them.
struct HandOffRecord {
    std::string waiting;                // the story handed over, not yet opened; empty: none
    std::string fallback;               // the story it replaced, opened again should it fail to start
};

struct ReaderRecord {
    CommandBarRecord bar;
    OpenDialogRecord dialog;
    SlotScreenRecord slots;
    int autoReadPauseMs = 1500;         // auto-read's pause after a page, and per character shown
    int autoReadMsPerCharacter = 40;
    bool loadDetailsInBox = false;      // a windowed run shows a load's details in one box
    std::vector<std::u16string> storyChoices; // the names the "Select Scenario" list offers
    std::u16string storyTitle;          // %at as the window's title last showed it
    std::string title = "Tavolin";
    ResumeRecord resume;
    StartScreenRecord start;
    ReaderSettingsRecord settings;
    SkipRecord skip;
    HandOffRecord handOff;
};

extern ReaderRecord reader;
// Back to the start values, auto-read's pace included.
void ResetReader();
// Every service beneath the reader back to its start, and the reader's state with them:
// a second story opened in one process starts as the first did.
void ResetPlayerServices();
