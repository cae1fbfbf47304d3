// The story's start in the window: the command bar, the story found and chosen, its screen
// made and its first step run. The reader may be left choosing in "Select Scenario"; the
// start goes on when the list closes.
#pragma once

void StartStory();
// A windowed run shows the load's details (line ends, code page ...) in one box.
void ShowLoadDetailsInBox(bool on);
