/*
 * Wraps file-layer calls so a test sees the same message boxes a reader would. Shown gives each
 * call a fresh Problems list, shows it with ShowProblems, then returns the call's own result.
 * Scenario loads reset the script only on success, and a progress load also rebuilds the page and
 * shows the story's problems.
 */
#include "tests/shown_calls.h"

#include "engine/graphic_sets.h"
#include "engine/interpreter.h"
#include "engine/page_history.h"
#include "scenario/compiled_file.h"
#include "scenario/discovery.h"
#include "scenario/picture_source.h"
#include "scenario/save_file.h"
#include "scenario/text_scenario.h"
#include "reader/input.h"
#include "render/page_cursor.h"
#include "reader/problem_report.h"

// The problems are shown whether the call succeeded or not, and always before its result is
// returned.
template <typename Call>
static auto Shown(Call call)
{
    Problems problems;
    auto result = call(&problems);
    ShowProblems(problems);
    return result;
}

int FindScenariosShown(ScenarioChooser choose)
{
    return Shown([&](Problems* p) {
        std::vector<std::u16string> names;
        int found = FindScenarios(p, &names);
        // The chooser is asked only when several names were found; a null chooser passes -1, so
        // nothing is chosen.
        if (found != FoundSeveral) return found;
        return ChooseFoundScenario(names, choose ? choose(names) : -1, p);
    });
}

bool LoadScenarioShown()
{
    bool loaded = Shown([](Problems* p) { return LoadScenario(p); });
    // The script is reset only after a successful load.
    if (loaded) ResetScript();
    return loaded;
}

bool LoadCompiledScenarioShown()
{
    bool loaded = Shown([](Problems* p) { return LoadCompiledScenario(p); });
    if (loaded) ResetScript();
    return loaded;
}

// Goes straight to CompileCommand, with no Problems list of its own.
bool CompileScenarioShown() { return CompileCommand(); }

bool OpenPictureSourceShown(int index, PictureSource* source)
{
    return Shown([&](Problems* p) { return OpenPictureSource(index, source, p); });
}

bool OpenCompiledPictureShown(int index, PictureSource* source)
{
    return Shown([&](Problems* p) { return OpenCompiledPicture(index, source, p); });
}

void DecodeSourceShown(PictureSource* source, int index)
{
    // Decoding reports through the story's problems rather than a Problems list, so those are
    // shown after the draw.
    DrawPictureFrom(source, index);
    ShowStoryProblems();
}

bool SaveProgressShown()
{
    return Shown([](Problems* p) { return SaveProgress(p); });
}

bool LoadProgressShown()
{
    bool loaded = Shown([](Problems* p) { return LoadProgress(p); });
    // A failed load skips the LookBack step and the story problems.
    if (!loaded) return false;
    LookBackStep(LookBackLeave);
    ShowStoryProblems();
    return true;
}
