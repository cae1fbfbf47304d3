// Build-time tool: writes the window's icon as a PNG for the desktop's icon theme, so the
// installed icons are the very pixels the SDL window shows. Usage: make_icon SIZE FILE
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/image_out.h"
#include "reader/resources.h"

int main(int argc, char** argv)
{
    int size = argc == 3 ? std::atoi(argv[1]) : 0;
    // Whole multiples only: the pixel art is scaled without smoothing and must stay square-edged.
    if (size < ImageSize || size % ImageSize != 0) {
        std::fprintf(stderr, "usage: make_icon SIZE FILE (SIZE a multiple of %d)\n", ImageSize);
        return 2;
    }
    std::vector<uint8_t> rgba;
    LoadAppIcon(size, &rgba);
    if (!WritePngRgba(argv[2], rgba.data(), size, size)) {
        std::fprintf(stderr, "make_icon: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
