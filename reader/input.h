// The reader's input: every event the front end brings, as a typed call. Each call does
// all the event means and returns; none waits for the reader.
#pragma once

struct StepRecord;

void ReaderKeyDown(int key);        // a KeyCode
void ReaderKeyUp(int key);
// A key pressed and released, as a driver or a test sends one.
void ReaderKeyStroke(int key);
void ReaderPen(int phase, int x, int y); // a PenPhase at window pixels
void ReaderCommand(int command);    // a CommandId, as the bar's menu or a button sends it
void ReaderMenuOpening();           // a menu of the bar is about to open: its enabling rules run
void ReaderHelp();                  // the bar's help button
void ReaderTimer(int id);           // a timer expired
void ReaderClose();                 // the window's close button, or End
void ReaderRedraw();                // the front end needs the frame again

// What every event ends with: auto-read kept going, the title, the story's problems shown.
void FinishEvent();
// FinishEvent, unless the event opened a dialog (none was open before): it then finishes
// once the dialog has closed.
void FinishUnlessDialogOpened(bool dialogBefore);
// A player step's record carried out: the frame marked, the blink timer, the problems shown.
void ApplyStep(const StepRecord& step);
// Puts the LookBack button's look in line with lookBackMode.
void UpdateLookBackButton();
// Compiles the loaded text story and tells the reader how it went; true when it was written.
bool CompileCommand();
