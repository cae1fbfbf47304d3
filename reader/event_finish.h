// How every event of the reader ends, wherever it was handled (the input, a dialog's
// end, a screen of the reader's own).
#pragma once

// Auto-read kept going, the title in line with the story, the story's problems shown, the
// place kept for the resume point.
void FinishEvent();
// FinishEvent, unless the event opened a dialog (none was open before): it then finishes
// once the dialog has closed.
void FinishUnlessDialogOpened(bool dialogBefore);
// The window's close button, or End: the reader quits once the event has finished.
void ReaderClose();
