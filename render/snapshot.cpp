// The frame as RGB pixels: baseBmp at its physical size, levels shown in the grey palette.
#include "render/snapshot.h"

#include "platform/image_out.h"
#include "render/surfaces.h"

static constexpr uint8_t greyPalette[4] = {0, 132, 198, 255};

void BaseBmpToRgb(std::vector<uint8_t>* rgb)
{
    const int w = es.screenWidth, h = es.screenHeight;
    rgb->clear();
    if (!es.baseBits || SurfaceBytes(w, h, 24) == 0) return;
    rgb->resize(static_cast<size_t>(SurfaceBytes(w, h, 24)));
    uint8_t* out = rgb->data();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x, out += 3) {
            if (GreyPath()) {
                out[0] = out[1] = out[2] = greyPalette[ReadLevel(es.baseBits, w, h, x, y)];
                continue;
            }
            int r = 0, g = 0, b = 0;
            ReadColour(es.baseBits, w, h, x, y, &r, &g, &b);
            out[0] = static_cast<uint8_t>(r);
            out[1] = static_cast<uint8_t>(g);
            out[2] = static_cast<uint8_t>(b);
        }
}

bool WriteBaseBmpPng(const std::string& path)
{
    std::vector<uint8_t> rgb;
    BaseBmpToRgb(&rgb);
    if (rgb.empty()) return false;
    return WritePng(path, rgb.data(), es.screenWidth, es.screenHeight);
}
