// A story handed over by a later player: the open story closed as closing keeps it (its
// resume point and pages read written), the new one opened as a start with its path.
#pragma once

#include <string>

// The story at `path` (absolute) replaces the open one; while a dialog is open it waits,
// and opens once the dialog has closed.
void ReaderStoryHandedOver(const std::string& path);
// Opens the story that waits, if any, once no dialog is open.
void OpenWaitingHandedStory();
