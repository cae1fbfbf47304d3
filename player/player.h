// The typed player interface: one call for each thing a reader does to an open story,
// and a step record back from each. Nothing waits: a call returns when its step is done,
// and the record says what the front end is to do about it (show a new frame, run or
// stop the cursor's blink, show the problems met). Menus, dialogs and keys are the
// reader's interface's (reader/); this layer knows the story alone.
#pragma once

#include <string>
#include <vector>

#include "state/problem.h"

enum CursorChange {
    CursorUnchanged = 0, // the blink goes on as it was
    CursorBlinks = 1,    // (re)start the blink timer (render/page_cursor.h's period)
    CursorStill = 2,     // stop the blink timer
};

struct StepRecord {
    bool redraw = false;              // the screen changed: the window needs a new frame
    int cursor = CursorUnchanged;     // what the blink timer is to do (CursorChange)
    bool newPage = false;             // a page began during the step
    int pageIndex = 0;                // the page on view: its index in the history (1 the oldest)
    std::string pageText;             // the story text the step drew, UTF-8, blocks a line end apart
    std::vector<std::string> choices; // the choices offered, when the step stopped at a menu
    int stop = -1;                    // StopCode of the step's script run; -1 when none ran
    bool storyOver = false;           // the script is used up: no step brings more
    Problems problems;                // what the step met, in the order met
};

// Opens the story at `path` (a scenario file, or a folder of one story) as a player
// without a window opens it: the device screen from platform/screen.h, the script at its
// start and the first picture drawn. False, with the reason in the record's problems,
// when it does not open.
bool LoadStory(const std::string& path, StepRecord* step);
// LoadStory, and the first step run as the reader's first Down runs it.
bool OpenStory(const std::string& path, StepRecord* step);

// A story's file held in memory (a page, a package): a plain name and its bytes.
struct StoryFile {
    std::string name;
    std::string bytes;
};
// OpenStory on files held in memory: they are written into a private folder of their own
// first (a file of the story, such as its save, is then written there too; *folder says
// where). A name that is not a plain file name is refused, with the reason.
bool OpenStoryFiles(const std::vector<StoryFile>& files, const std::string& scenario, std::string* folder,
                    StepRecord* step);

// The handheld's buttons, as the engine gives them meaning.
void ReadOn(StepRecord* step);   // Down: on to the next stop; in LookBack a page forward; in a menu the next choice
void StepBack(StepRecord* step); // Up: LookBack a page back; in a menu the previous choice
void Action(StepRecord* step);   // Space, the action button: choose, picture view on and off, leave LookBack
void LookBackButton(StepRecord* step); // the bar's LookBack button: LookBack on, or off again
// A choice box pressed (`index` 0-based): it becomes the marked one.
void MarkChoice(int index, StepRecord* step);
// Choice `index` taken at the menu: the menu closes and the story goes to its label; the
// next step plays the page there (Action takes the marked choice and plays on at once).
void TakeChoice(int index, StepRecord* step);
// The choice box under a surface point, or -1.
int ChoiceAt(int x, int y);
// One step of play: the script runs to its next stop (what Down does outside menus and LookBack).
void StoryStep(StepRecord* step);
// The cursor's blink timer expired.
void BlinkTick(StepRecord* step);

// Save and Load are greyed while a choice menu, the picture view or LookBack shows.
bool SaveLoadAllowed();
// The place to `path` (empty: the story's own save file). False when nothing was written,
// or when a save is not allowed now.
bool SaveTo(const std::string& path, StepRecord* step);
// The place as the bytes SaveTo would write; false (nothing set) when a save is not allowed now.
bool PlaceAsSave(std::string* bytes);
// The place from `path` (empty: the story's own save file); the reader stays where it
// was when the file is missing, damaged or another story's.
bool LoadFrom(const std::string& path, StepRecord* step);
// Compiles the open text story beside itself; true when it was written.
bool CompileStory(StepRecord* step);
