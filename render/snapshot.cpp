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
    if (!GreyPath()) {
        // The colour surface's rows lie bottom-up, packed, blue first: each frame row is
        // one surface row with blue and red swapped (the explorer takes a frame a page).
        for (int y = 0; y < h; ++y) {
            const uint8_t* p = es.baseBits + 3 * surface_detail::PixelIndex(0, y, w, h);
            for (int x = 0; x < w; ++x, out += 3, p += 3) {
                out[0] = p[2];
                out[1] = p[1];
                out[2] = p[0];
            }
        }
        return;
    }
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x, out += 3) out[0] = out[1] = out[2] = greyPalette[ReadLevel(es.baseBits, w, h, x, y)];
}

bool WriteBaseBmpPng(const std::string& path)
{
    std::vector<uint8_t> rgb;
    BaseBmpToRgb(&rgb);
    if (rgb.empty()) return false;
    return WritePng(path, rgb.data(), es.screenWidth, es.screenHeight);
}
