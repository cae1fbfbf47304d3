// Small pixel-art tables stand in for the resource file; the images are our own.
#include "reader/resources.h"

#include <cstddef>

// Only LookBackLabelString has text; any other id gets an empty literal, never null.
const char16_t* LoadStringResource(int id)
{
    return id == LookBackLabelString ? u"回想" : u"";
}

// One colour of the art: the character that marks it, then its red, green, blue and alpha.
struct PaletteEntry {
    char key;
    uint8_t r, g, b, a;
};

// A page of text lines beside a two-headed arrow, black on light grey.
static const char* const lookBackArt[ImageSize] = {
    "................",
    ".########.......",
    ".#wwwwww#....#..",
    ".#w####w#...###.",
    ".#wwwwww#..#.#.#",
    ".#w####w#....#..",
    ".#wwwwww#....#..",
    ".#w###ww#....#..",
    ".#wwwwww#....#..",
    ".#w####w#....#..",
    ".#wwwwww#....#..",
    ".#w####w#..#.#.#",
    ".#wwwwww#...###.",
    ".########....#..",
    "................",
    "................",
};

// An open book with a bookmark.
static const char* const iconArt[ImageSize] = {
    "................",
    "................",
    "..kkkkk..kkkkk..",
    ".kwwwwwk.kwwwwk.",
    ".kwsswwkkwssswk.",
    ".kwwwwwkkwwwwwk.",
    ".kwsssskkwsswwk.",
    ".kwwwwwkkwwwwwk.",
    ".kwssswkkwssswk.",
    ".kwwwwwkkwwwrwk.",
    ".kwsswwkkwssrwk.",
    ".kwwwwwkkwwwrwk.",
    ".kkkkkkkkkkkrkk.",
    "..bbbbbbbbbbbb..",
    "................",
    "................",
};

// Entry 0 is also what Lookup returns for a character not listed, so an unknown character draws in
// that first colour.
static const PaletteEntry palette[] = {
    {'.', 192, 192, 192, 255}, {'#', 0, 0, 0, 255},     {'w', 255, 255, 255, 255},
    {'k', 0, 0, 0, 255},       {'s', 128, 128, 128, 255}, {'r', 200, 0, 0, 255},
    {'b', 0, 0, 160, 255},
};

// A linear search in which the first entry with the key wins.
static PaletteEntry Lookup(char key)
{
    for (const PaletteEntry& entry : palette)
        if (entry.key == key) return entry;
    return palette[0];
}

// Alpha is dropped; the art is indexed [y][x], three bytes a pixel, so pixel x 3, y 2 starts at
// byte 3 * (2 * 16 + 3) = 105.
void LoadLookBackBitmap(uint8_t rgb[ImageSize * ImageSize * 3])
{
    for (int y = 0; y < ImageSize; y++)
        for (int x = 0; x < ImageSize; x++) {
            PaletteEntry e = Lookup(lookBackArt[y][x]);
            uint8_t* p = rgb + 3 * (y * ImageSize + x);
            p[0] = e.r;
            p[1] = e.g;
            p[2] = e.b;
        }
}

void LoadAppIcon(int size, std::vector<uint8_t>* rgba)
{
    // Whole-number scaling only: a size of 40 gives factor 2 and a 32-pixel icon, and any size
    // under 16 gives factor 1 and the full 16; size is replaced by what is drawn.
    int factor = size >= ImageSize ? size / ImageSize : 1;
    size = factor * ImageSize;
    // Every byte starts at zero, so each skipped '.' pixel stays fully transparent.
    rgba->assign(static_cast<std::size_t>(size) * size * 4, 0);
    for (int y = 0; y < size; y++)
        for (int x = 0; x < size; x++) {
            // Each art cell covers a factor-by-factor block: at factor 2, pixels x 4 and x 5 both
            // read column 2.
            char key = iconArt[y / factor][x / factor];
            if (key == '.') continue; // transparent around the book
            PaletteEntry e = Lookup(key);
            uint8_t* p = rgba->data() + 4 * (static_cast<std::size_t>(y) * size + x);
            p[0] = e.r;
            p[1] = e.g;
            p[2] = e.b;
            p[3] = e.a;
        }
}
