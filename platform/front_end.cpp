// The installed front end, and the frame it was last given.
#include "platform/front_end.h"

#include <vector>

#include "platform/events.h"

struct FrontEndRecord {
    const FrontEnd* installed = nullptr;
    std::vector<uint8_t> lastFrame; // kept for tests, which compare the window with the driver's shot
    int lastFrameWidth = 0;
    int lastFrameHeight = 0;
};
// Which table is installed (null until InstallFrontEnd) and a copy of the last frame with an area.
static FrontEndRecord frontEnd;

void InstallFrontEnd(const FrontEnd* table) { frontEnd.installed = table; }
// With no table installed, every call goes to the headless driver.
const FrontEnd& CurrentFrontEnd() { return frontEnd.installed ? *frontEnd.installed : *HeadlessFrontEnd(); }

void FinishFrontEnd() { CurrentFrontEnd().finish(); }

bool NextEvent(InputEvent* event) { return CurrentFrontEnd().nextEvent(event); }

void PresentFrame(const uint8_t* rgb, int width, int height)
{
    // A frame with no area still goes to the front end but is not kept, so the last real frame
    // stays.
    if (width > 0 && height > 0) {
        frontEnd.lastFrame.assign(rgb, rgb + static_cast<size_t>(width) * height * 3);
        frontEnd.lastFrameWidth = width;
        frontEnd.lastFrameHeight = height;
    }
    CurrentFrontEnd().presentFrame(rgb, width, height);
}

void LastPresentedFrame(const uint8_t** rgb, int* width, int* height)
{
    *rgb = frontEnd.lastFrame.empty() ? nullptr : frontEnd.lastFrame.data();
    *width = frontEnd.lastFrameWidth;
    *height = frontEnd.lastFrameHeight;
}
