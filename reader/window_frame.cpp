// The window's picture, the same for the SDL window and the headless driver's shots.
#include "reader/window_frame.h"

#include <cstring>

#include "state/engine_state.h"
#include "platform/events.h"
#include "render/snapshot.h"
#include "reader/command_bar.h"
#include "reader/dialog.h"

void ComposeWindowFrame(std::vector<uint8_t>* rgb, int* width, int* height)
{
    int w = es.screenWidth > 0 ? es.screenWidth : 0;
    int h = es.screenHeight > 0 ? es.screenHeight : 0;
    *width = w;
    *height = h;
    // The window's background is white where baseBmp does not reach.
    rgb->assign(static_cast<size_t>(w) * h * 3, 255);
    if (es.baseBmp) {
        std::vector<uint8_t> base;
        BaseBmpToRgb(&base);
        size_t row = static_cast<size_t>(w) * 3;
        if (base.size() == row * h)
            for (int y = 0; y + es.topOffset < h; y++)
                if (y + es.topOffset >= 0) std::memcpy(rgb->data() + (y + es.topOffset) * row, base.data() + y * row, row);
    }
    if (es.commandBarShown) DrawCommandBar(rgb->data(), w, h);
    PaintDialog(rgb->data(), w, h);
}

void PresentWindowFrame()
{
    std::vector<uint8_t> rgb;
    int w, h;
    ComposeWindowFrame(&rgb, &w, &h);
    if (w > 0 && h > 0) PresentFrame(rgb.data(), w, h);
}
