// Screen composition: the picture layer into baseBmp, plain or dimmed, then the text ink.
//
// When baseBmp has the logical surface's own geometry (the normal display) the passes run
// straight over the bytes with lookup tables; they give the same pixels as the accessors,
// which the rotated display goes through point by point.
#include "render/composition.h"

#include <algorithm>
#include <cstring>

#include "render/dim.h"
#include "render/surfaces.h"

static bool SameGeometry()
{
    return !es.rotated && es.screenWidth == es.surfaceWidth && es.screenHeight == es.surfaceHeight;
}

static bool SurfacesExist()
{
    return es.baseBits && es.picBuf && es.surfaceWidth > 0 && es.surfaceHeight > 0;
}

static int64_t LayerBytes()
{
    return SurfaceBytes(es.surfaceWidth, es.surfaceHeight, GreyPath() ? 2 : 24);
}

void CopyPictureToScreen()
{
    if (!SurfacesExist()) return;
    const int w = es.surfaceWidth, h = es.surfaceHeight;
    if (SameGeometry()) {
        std::memcpy(es.baseBits, es.picBuf, static_cast<size_t>(LayerBytes()));
        return;
    }
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            if (GreyPath()) {
                PutScreenLevel(es.baseBits, x, y, ReadLevel(es.picBuf, w, h, x, y));
                continue;
            }
            int r = 0, g = 0, b = 0;
            ReadColour(es.picBuf, w, h, x, y, &r, &g, &b);
            PutScreenColour(es.baseBits, x, y, r, g, b);
        }
}

void FillLookBackBackground()
{
    if (!es.baseBits) return;
    const Rgb& c = es.lookBackBackground;
    if (!es.rotated) {
        if (GreyPath()) FillLevels(es.baseBits, es.screenWidth, es.screenHeight, es.greyLookBackBackground);
        else FillColour(es.baseBits, es.screenWidth, es.screenHeight, c.r, c.g, c.b);
    } else {
        if (GreyPath()) FillScreenLevels(es.baseBits, es.greyLookBackBackground);
        else FillScreenColour(es.baseBits, c.r, c.g, c.b);
    }
}

// Straight pass: every byte of picBuf through a table into baseBmp.
static void DimBytes()
{
    uint8_t* base = es.baseBits;
    const uint8_t* pic = es.picBuf;
    int64_t bytes = LayerBytes();
    if (GreyPath()) {
        uint8_t map[256]; // four levels per byte, each through greyDimMap (stored AND 3, as WriteLevel does)
        for (int v = 0; v < 256; ++v)
            map[v] = static_cast<uint8_t>((DimLevel(v >> 6) & 3) << 6 | (DimLevel(v >> 4) & 3) << 4 |
                                          (DimLevel(v >> 2) & 3) << 2 | (DimLevel(v) & 3));
        for (int64_t i = 0; i < bytes; ++i) base[i] = map[pic[i]];
        return;
    }
    uint8_t blue[256], green[256], red[256];
    for (int c = 0; c < 256; ++c) {
        blue[c] = static_cast<uint8_t>(DimChannel(es.dimLow.b, es.dimHigh.b, c));
        green[c] = static_cast<uint8_t>(DimChannel(es.dimLow.g, es.dimHigh.g, c));
        red[c] = static_cast<uint8_t>(DimChannel(es.dimLow.r, es.dimHigh.r, c));
    }
    for (int64_t i = 0; i + 2 < bytes; i += 3) {
        base[i] = blue[pic[i]];
        base[i + 1] = green[pic[i + 1]];
        base[i + 2] = red[pic[i + 2]];
    }
}

static void DimPoints()
{
    const int w = es.surfaceWidth, h = es.surfaceHeight;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            if (GreyPath()) {
                PutScreenLevel(es.baseBits, x, y, DimLevel(ReadLevel(es.picBuf, w, h, x, y)));
                continue;
            }
            int r = 0, g = 0, b = 0;
            ReadColour(es.picBuf, w, h, x, y, &r, &g, &b);
            DimColour(&r, &g, &b);
            PutScreenColour(es.baseBits, x, y, r, g, b);
        }
}

void ComposeScreen()
{
    if (!SurfacesExist()) return;
    if (es.lookBackMode) FillLookBackBackground();
    else if (es.displayMode == 1) CopyPictureToScreen();
    else if (SameGeometry()) DimBytes();
    else DimPoints();
}

// One pixel of ink by the accessor rule, for the ends of a row that do not fill a mask byte.
static void InkPixel(int64_t n, int level, const Rgb& colour)
{
    using surface_detail::levelKeep;
    using surface_detail::levelShift;
    if (((es.textBits[n >> 2] >> levelShift[n & 3]) & 3) != 0) return;
    if (GreyPath()) {
        uint8_t& byte = es.baseBits[n >> 2];
        byte = static_cast<uint8_t>((byte & levelKeep[n & 3]) | (level & 3) << levelShift[n & 3]);
        return;
    }
    uint8_t* p = es.baseBits + 3 * n;
    p[0] = static_cast<uint8_t>(colour.b);
    p[1] = static_cast<uint8_t>(colour.g);
    p[2] = static_cast<uint8_t>(colour.r);
}

// Ink over [x0, x1) x [y0, y1), already clipped to the surface, straight into baseBmp.
// Whole mask bytes (four pixels) are blended without branching: glyph edges make the
// ink unpredictable, and clear bytes (0xFF) are passed over.
static void InkBytes(int x0, int y0, int x1, int y1, int level, const Rgb& colour)
{
    const int64_t w = es.surfaceWidth, h = es.surfaceHeight;
    const bool grey = GreyPath();
    // For each mask byte: which bytes of baseBmp its ink replaces (12 colour bytes, or
    // the fields of one grey byte), and what they become.
    uint8_t lanes[256][12] = {}, greyLanes[256] = {}, ink[12];
    for (int i = 0; i < 12; i += 3) {
        ink[i] = static_cast<uint8_t>(colour.b);
        ink[i + 1] = static_cast<uint8_t>(colour.g);
        ink[i + 2] = static_cast<uint8_t>(colour.r);
    }
    const uint8_t greyInk = static_cast<uint8_t>((level & 3) * 0x55);
    for (int v = 0; v < 256; ++v)
        for (int k = 0; k < 4; ++k)
            if (((v >> surface_detail::levelShift[k]) & 3) == 0) {
                greyLanes[v] |= static_cast<uint8_t>(~surface_detail::levelKeep[k]);
                lanes[v][3 * k] = lanes[v][3 * k + 1] = lanes[v][3 * k + 2] = 0xFF;
            }
    const uint8_t* mask = es.textBits;
    uint8_t* base = es.baseBits;
    for (int64_t y = y0; y < y1; ++y) {
        int64_t n = (h - 1 - y) * w + x0, end = (h - 1 - y) * w + x1;
        for (; n < end && (n & 3); ++n) InkPixel(n, level, colour);
        for (; n + 4 <= end; n += 4) {
            const uint8_t v = mask[n >> 2];
            if (v == 0xFF) continue;
            if (grey) {
                uint8_t& byte = base[n >> 2];
                byte = static_cast<uint8_t>((byte & ~greyLanes[v]) | (greyInk & greyLanes[v]));
                continue;
            }
            uint8_t* p = base + 3 * n;
            for (int i = 0; i < 12; ++i) p[i] = static_cast<uint8_t>((p[i] & ~lanes[v][i]) | (ink[i] & lanes[v][i]));
        }
        for (; n < end; ++n) InkPixel(n, level, colour);
    }
}

static void InkPoints(int x0, int y0, int x1, int y1, int level, const Rgb& colour)
{
    const int w = es.surfaceWidth, h = es.surfaceHeight;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            if (ReadLevel(es.textBits, w, h, x, y) != 0) continue;
            if (GreyPath()) PutScreenLevel(es.baseBits, x, y, level);
            else PutScreenColour(es.baseBits, x, y, colour.r, colour.g, colour.b);
        }
}

void ApplyTextMask(Window window, int left, int top, int right, int bottom)
{
    if (es.baseBits && es.textBits) {
        int level = es.lookBackMode ? es.greyLookBackText : es.greyText;
        const Rgb& colour = es.lookBackMode ? es.lookBackTextColour : es.textColour;
        int x0 = std::max(left, 0), y0 = std::max(top, 0);
        int x1 = std::min(right, es.surfaceWidth), y1 = std::min(bottom, es.surfaceHeight);
        if (x0 < x1 && y0 < y1) {
            if (SameGeometry()) InkBytes(x0, y0, x1, y1, level, colour);
            else InkPoints(x0, y0, x1, y1, level, colour);
        }
    }
    InvalidateWindowRect(window, left, top, right, bottom + es.topOffset);
}
