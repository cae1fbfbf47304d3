// The reader's input: every event the front end brings, as a typed call. Each call does
// all the event means and returns; none waits for the reader.
#pragma once

#include "reader/event_finish.h"   // ReaderClose and the end of every event

void ReaderKeyDown(int key);        // a KeyCode
void ReaderKeyUp(int key);
// A key pressed and released, as a driver or a test sends one.
void ReaderKeyStroke(int key);
void ReaderPen(int phase, int x, int y); // a PenPhase at window pixels
void ReaderCommand(int command);    // a CommandId, as the bar's menu or a button sends it
void ReaderMenuOpening();           // a menu of the bar is about to open: its enabling rules run
void ReaderHelp();                  // the bar's help button
void ReaderTimer(int id);           // a timer expired
void ReaderRedraw();                // the front end needs the frame again

// Compiles the loaded text story and tells the reader how it went; true when it was written.
bool CompileCommand();
