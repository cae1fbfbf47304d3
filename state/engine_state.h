// EngineState: the one record of all the player's state, alive for the whole process.
// Every subsystem reads and writes these fields by name; there is no other shared state.
#pragma once

#include <cstdint>

#include "platform/surface.h"

// Capacities of the tables below.
constexpr int ChoiceSlots = 10;          // choices and variables 0..9
constexpr int ChoiceTextUnits = 256;     // 255 characters and the terminator
constexpr int LabelUnits = 4;            // three characters and the terminator
constexpr int HistoryCapacity = 2000;    // entries 0..1999; entry 0 is never a page
constexpr int InfoTextUnits = 128;       // 127 characters and the terminator
constexpr int NameUnits = 260;           // a file name without its folder
constexpr int PathUnits = 4096;          // a full path (Linux paths outgrow the handheld's 260)
constexpr int PictureSlots = 100;        // pictures 0..99
constexpr int GraphicSetSlots = 100;     // graphic sets 0..99
constexpr int GraphicSetEntries = 4;     // pictures per graphic set
constexpr int FoundNameSlots = 256;      // 255 scenario names and the empty end entry
constexpr int ScriptLineUnits = 1000;    // the reader's line buffer, in UTF-16 units

// What RunScript tells its caller about the stop it reached.
enum StopCode {
    StopRestarted = 0,    // %z: the script was reset to its start
    StopWait = 1,         // %w: wait for the reader
    StopPageEnd = 2,      // %n (and %js while replaying): the page is finished
    StopPictureAlone = 3, // %g under display mode 0: the new picture is shown alone
    StopChoices = 4,      // %js: a choice menu is offered
};

struct Rgb {
    int r, g, b; // each 0..255
};

// What a page's commands can change, as it stood when the page began. Running the page
// again from this state draws what play drew. Choices are left out: a page only
// overwrites them, and reads them nowhere before its menu, which ends the page.
struct PageStart {
    int scriptPos;                            // where the page began, to match it with the history
    Rgb dimLow, dimHigh, pageBackground, lookBackBackground, textColour, lookBackTextColour;
    uint8_t greyDimMap[4];
    uint8_t greyText, greyLookBackText, greyPageBackground, greyLookBackBackground;
    int displayMode;
    int textWindowX, textWindowY, textWindowWidth, textWindowHeight;
    uint8_t fontHeight;
    int currentGraphicSet;
    Rgb pictureFill;                          // what picBuf held beneath the set: see pictureFill below
    uint8_t greyPictureFill;
    int cursorX, cursorY;                     // a page with no text before its first stop draws its cursor here
    int cursorType;                           // and a picture shown alone brings this glyph back
    char16_t variableLabel[ChoiceSlots][LabelUnits];
};

struct EngineState {
    // Platform handles and geometry.
    int instance = 0;                 // the program's instance (resources are compiled in; kept for form)
    int commandBar = 0;               // the command bar: non-zero once created
    int commandBarShown = 1;          // flag: the command bar is visible
    int topOffset = 0;                // window row where baseBmp starts: the bar's height, or 0 while hidden
    int screenWidth = 0;              // physical screen width in pixels
    int screenHeight = 0;             // physical screen height in pixels
    int surfaceWidth = 0;             // logical drawing width: the screen's, or the scenario's when rotated
    int surfaceHeight = 0;            // logical drawing height
    int scenarioWidth = 0;            // display width declared by the scenario
    int scenarioHeight = 0;           // display height declared by the scenario
    int rotated = 0;                  // flag: the portrait surface is drawn turned onto a landscape screen
    int rotationPivot = 480;          // screen x of logical row 0 in the rotated display
    int displayDepth = 0;             // bits per pixel of the display: 2 is the grey path, else colour
    DrawingContext baseDC = {};       // screen surface context (physical size)
    int baseBmp = 0;                  // non-zero once the screen surface exists
    uint8_t* baseBits = nullptr;      // screen surface pixels: levels (grey) or BGR (colour), bottom-up
    DrawingContext textDC = {};       // text mask context; story text is rendered here
    int textBmp = 0;                  // non-zero once the text mask exists
    uint8_t* textBits = nullptr;      // text mask pixels (levels: 0 ink, 3 clear)
    DrawingContext tmpDC = {};        // choice box scratch context
    int tmpBmp = 0;                   // non-zero once the scratch surface exists
    uint8_t* tmpBits = nullptr;       // choice box scratch pixels (levels)
    uint8_t* picBuf = nullptr;        // picture layer, logical size, same pixel format as baseBmp

    // Colours and grey levels (stored in the save file).
    Rgb dimLow = {128, 128, 128};             // colour that picture value 0 maps to when dimmed
    Rgb dimHigh = {255, 255, 255};            // colour that picture value 255 maps to when dimmed
    Rgb pageBackground = {255, 255, 255};     // fill of picBuf before a graphic set is drawn
    Rgb lookBackBackground = {0, 0, 0};       // screen fill in LookBack
    Rgb textColour = {0, 0, 0};               // text ink and page cursor during play
    Rgb lookBackTextColour = {255, 255, 255}; // text ink and page cursor in LookBack
    uint8_t greyDimMap[4] = {2, 2, 3, 3};     // level shown for picture level k when dimmed
    uint8_t greyText = 0;                     // grey text level during play
    uint8_t greyLookBackText = 3;             // grey text level in LookBack
    uint8_t greyPageBackground = 3;           // grey fill of picBuf before a graphic set is drawn
    uint8_t greyLookBackBackground = 0;       // grey screen fill in LookBack
    Rgb pictureFill = {255, 255, 255};        // pageBackground when picBuf was last drawn (a later %bc leaves it)
    uint8_t greyPictureFill = 3;              // greyPageBackground then

    // Modes and flags. At most one of choiceMenuActive, pictureView and lookBackMode is 1.
    int displayMode = 0;       // %mg digit: 0 plain then dimmed, 1 never dimmed, 2 dimmed at once
    int lookBackMode = 0;      // flag: LookBack is active
    int replaying = 0;         // flag: a LookBack page is being replayed (only while lookBackMode)
    int pictureView = 0;       // flag: text hidden, picture shown plain until the next key
    int choiceMenuActive = 0;  // flag: a choice menu is shown
    int lastStopCode = 0;      // stop code of the last RunScript of a user step
    int recordPending = 0;     // flag: the next RunScript outside a replay records a page start
    int clearPending = 0;      // flag: the next RunScript first clears the text
    int currentGraphicSet = 0; // graphic set last drawn by %g
    int autoRead = 0;          // flag: a waiting page reads on by itself after a pause (the A key)
    int shownCharacters = 0;   // characters of story text the last RunScript drew (auto-read's pause)

    // Text window and font.
    int textWindowX = 0;        // text window left, surface pixels
    int textWindowY = 0;        // text window top
    int textWindowWidth = 0;    // text window width
    int textWindowHeight = 0;   // text window height
    int textY = 0;              // rows already laid out on this page, from textWindowY
    uint8_t fontHeight = 12;    // current font height in pixels
    FontRecord fontRecord = {}; // the text font's description: the system font with fontHeight

    // Script.
    uint8_t* script = nullptr; // script bytes in the device code page, as loaded; no terminator
    int scriptLength = 0;      // number of script bytes
    int scriptPos = 0;         // byte offset of the next line to read
    int savedPos = 0;          // where play stood when LookBack was entered, or as loaded

    // Choices and variables.
    char16_t choiceText[ChoiceSlots][ChoiceTextUnits] = {};  // choice texts, zero-terminated
    char16_t choiceLabel[ChoiceSlots][LabelUnits] = {};      // jump label of each choice
    char16_t variableLabel[ChoiceSlots][LabelUnits] = {};    // variables 0..9, each a label
    int choiceCount = 0;                                     // choices offered by the last %js (1..10)
    int selectedChoice = 0;                                  // selected choice, 0..choiceCount-1
    int choiceBoxY[ChoiceSlots + 1] = {};                    // box i spans rows [entry i, entry i+1)

    // Page history.
    int historyPos[HistoryCapacity] = {};      // script position where page k starts, k = 1..historyLength
    uint8_t historyFont[HistoryCapacity] = {}; // fontHeight at the start of page k
    int historyLength = 0;                     // recorded pages, at most HistoryCapacity - 1
    int lookBackIndex = 0;                     // page shown in LookBack; otherwise the newest
    int historyWindow[HistoryCapacity][4] = {}; // text window x, y, width, height at the start of page k
    int savedWindow[4] = {};                   // text window play had when LookBack was entered
    PageStart newestStart = {};                // state at the start of the newest page
    int newestStartKnown = 0;                  // flag: newestStart belongs to the newest page
    int pageRuns = 0;                          // runs of the newest page so far
    uint64_t textBackAfterRun = 0;             // bit n: after run n of the newest page the reader brought the
                                               // text back from the picture view (runs 1..63)

    // Scenario information (%at, %aa, %av).
    char16_t scenarioTitle[InfoTextUnits] = {};
    char16_t scenarioAuthor[InfoTextUnits] = {};
    char16_t scenarioVersion[InfoTextUnits] = {};

    // Page cursor.
    int cursorType = 0;  // glyph: 0 blank, 1 wait, 2 new page, 3 LookBack
    int cursorX = 0;     // top-left of the 8 x 8 glyph, surface pixels
    int cursorY = 0;
    int cursorPhase = 0; // blink frame last drawn, 0 or 1
    int cursorBlinking = 0;       // flag: the cursor blinks (the front end runs its timer)
    int cursorBlinkRestarted = 0; // flag: the blink was started or stopped since the player last reported it

    // What the front end must show anew, set by drawing and cleared by the player's report.
    int screenChanged = 0; // flag: baseBmp (or the choice menu on it) changed since the last frame

    // Scenario files and pictures.
    char16_t programDir[PathUnits] = {};      // folder of the scenario files, ending with a separator
    char16_t (*foundNames)[NameUnits] = nullptr; // names found by FindScenarios, only during that call
    char16_t scenarioName[NameUnits] = {};    // chosen scenario file name, without folder
    int isCompiled = 0;                       // flag: the chosen file is a compiled scenario
    void* compiledFile = nullptr;             // the open compiled scenario file (PlatformFile*)
    int configLevel = 0;                      // config line 4 (hex digit times 17); kept for compiling
    char16_t savePath[PathUnits] = {};        // path of the scenario's save file
    char16_t pictureName[PictureSlots][NameUnits] = {}; // picture file names; empty: no picture
    int pictureX[PictureSlots] = {};          // picture top-left in picBuf
    int pictureY[PictureSlots] = {};
    int pictureTransparent[PictureSlots] = {}; // flag: the picture has a transparent palette index
    uint8_t pictureKeyIndex[PictureSlots] = {}; // transparent palette index (255 when none was given)
    uint8_t pictureRefusalShown[PictureSlots] = {}; // flag: the picture's "File Irregal" box was shown (once a story)
    int graphicSet[GraphicSetSlots][GraphicSetEntries] = {}; // picture indices; -1 for an empty slot

    // Scratch records: a picture's information header and palette, and its file header.
    uint8_t bitmapInfo[124 + 256 * 4] = {}; // information header (up to 124 bytes) and 256 palette entries
    uint8_t bmpFileHeader[14] = {};         // BMP file header
};

// The one instance.
extern EngineState es;

// Puts every field back to its start value, releasing the memory that the
// script, the surfaces and picBuf held. Called at process start (and by tests).
void InitEngineState();
