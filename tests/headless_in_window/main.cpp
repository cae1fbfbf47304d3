// headless_in_window [--screen WxH] [--depth N] [--codepage NAME] [--font FILE] --events LIST PATH:
// `tavolin --headless --events LIST PATH`, with the message boxes shown in the window as
// the desktop's window and the published page show them, where the headless player prints
// them. The browser tests compare the page's frames with these.
#include <cstdio>
#include <string>
#include <vector>

#include "app/play_settings.h"
#include "platform/events.h"
#include "platform/front_end.h"
#include "reader/reader_loop.h"
#include "reader/story_start.h"
#include "scenario/discovery.h"
#include "state/engine_state.h"

int main(int argc, char** argv)
{
    std::vector<char*> args(argv, argv + argc);
    args.push_back(const_cast<char*>("--headless"));
    Settings s;
    std::string error, story;
    if (!ParseSettings(static_cast<int>(args.size()), args.data(), &s, &error) || !ApplySettings(s, &error) ||
        !SetHeadlessEvents(s.events, &error) || !StoryWithoutWindow(s.path, &story, &error)) {
        std::fprintf(stderr, "headless_in_window: %s\n", error.c_str());
        return 2;
    }
    static FrontEnd table = *HeadlessFrontEnd();
    table.showMessageBox = nullptr; // no boxes of its own: they become dialogs in the window
    InstallFrontEnd(&table);
    ShowLoadDetailsInBox(true);
    es.instance = 1;
    SetScenarioArgument(story);
    // As the page's open ends: the start's boxes open before the first input is read.
    if (OpenReader()) ShowFrameIfChanged();
    return RunReader();
}
