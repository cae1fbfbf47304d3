// The file layers return their problems and the shell shows them. These helpers call a
// layer and show what it returned as the player would, so that a test watches the same
// message boxes the reader sees.
#pragma once

#include <string>
#include <vector>

struct PictureSource;

// Discovery as the story's start makes it: several names go to `choose` (the reader's
// answer, -1 for none); without one nothing is chosen.
typedef int (*ScenarioChooser)(const std::vector<std::u16string>& names);
int FindScenariosShown(ScenarioChooser choose);
// A load followed by the script's reset, as the player's set-up does.
bool LoadScenarioShown();
bool LoadCompiledScenarioShown();
bool CompileScenarioShown();
bool OpenPictureSourceShown(int index, PictureSource* source);
bool OpenCompiledPictureShown(int index, PictureSource* source);
void DecodeSourceShown(PictureSource* source, int index);
bool SaveProgressShown();
// A load as the Load command makes it: the state restored, then the page rebuilt.
bool LoadProgressShown();
