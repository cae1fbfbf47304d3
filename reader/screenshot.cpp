// Screenshots: the window's frame, named after the story and the time, never over another.
#include "reader/screenshot.h"

#include <cstdio>
#include <vector>

#include "state/engine_state.h"
#include "platform/codepage.h"
#include "platform/files.h"
#include "platform/image_out.h"
#include "platform/user_folders.h"
#include "reader/command_bar.h"
#include "reader/window_frame.h"

// More shots than this in one second are not taken by a reader's hand.
static const int MaxShotsPerSecond = 99;

std::string ScreenshotName(const std::string& story, const std::tm& when, int n)
{
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &when);
    std::string name = story + "-" + stamp;
    if (n >= 2) name += "-" + std::to_string(n);
    return name + ".png";
}

std::string ScreenshotFolder()
{
    std::string pictures = UserPicturesFolder();
    return pictures.empty() ? "" : pictures + "/tavolin";
}

// The story's file name without its extension ("demo" for demo.tvs); "tavolin" before one is open.
static std::string StoryName()
{
    std::string name = Utf16ToUtf8(es.scenarioName);
    size_t dot = name.rfind('.');
    if (dot != std::string::npos && dot > 0) name.erase(dot);
    return name.empty() ? "tavolin" : name;
}

bool SaveScreenshot(std::time_t when, std::string* path)
{
    std::string folder = ScreenshotFolder();
    std::vector<uint8_t> rgb;
    int width = 0, height = 0;
    ComposeWindowFrame(&rgb, &width, &height);
    if (folder.empty() || width <= 0 || height <= 0 || !MakeFolders(folder)) return false;
    std::tm local = {};
    localtime_r(&when, &local);
    std::vector<uint8_t> png;
    if (!EncodePng(rgb.data(), width, height, &png)) return false;
    // Written whole under a temporary name first, then given the first free shot name:
    // two players taking shots in the same second each keep their own.
    std::string story = StoryName();
    auto nameFor = [&](int n) { return folder + "/" + ScreenshotName(story, local, n); };
    PlatformFile* file = BeginFileReplace(nameFor(1));
    return file && FinishFileNew(file, FileWrite(file, png.data(), png.size()), nameFor, MaxShotsPerSecond, path);
}

void TakeScreenshot()
{
    std::string path;
    if (SaveScreenshot(std::time(nullptr), &path)) {
        // The bar has no room for the path; standard error says where the shot went.
        std::fprintf(stderr, "tavolin: screenshot saved as %s\n", path.c_str());
        SetCommandBarNote(u"Screenshot saved");
        return;
    }
    std::fprintf(stderr, "tavolin: cannot save a screenshot in %s\n", ScreenshotFolder().c_str());
    SetCommandBarNote(u"Screenshot failed");
}
