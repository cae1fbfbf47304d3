// The cell a stopped page cursor leaves behind. Its pixels that are not ink show the
// picture layer through the dim mapping under display modes 0 and 2, whatever the screen
// around shows; after `%g00` the screen shows the picture plain until the page is next
// cleared, so the erased cell stands out as a dimmed square until then. With the default
// mapping (dimLow 128, dimHigh 255) a white page gives #FEFEFE beside #FFFFFF, which on the
// handheld's 16-bit screen was the same colour. The handheld's pixels are kept.
#include "tests/player_run.h"

#include <regex>
#include <vector>

#include "platform/image_out.h"

namespace {

const int BarRows = 26; // the command bar above the page in a headless shot

struct Frame {
    std::vector<uint8_t> rgb;
    int w = 0, h = 0;
    // The page pixel at x, y as 0xRRGGBB.
    uint32_t At(int x, int y) const
    {
        const uint8_t* p = &rgb[3 * (size_t(y + BarRows) * w + x)];
        return uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
    }
};

TEST(CursorCell, AnErasedWaitCursorShowsTheDimmedPictureUntilThePageIsCleared)
{
    TempFolder folder;
    std::ofstream(folder / "c.tvs", std::ios::binary) << "c.txt\r\nc.lst\r\n240,320\r\n3\r\n";
    std::ofstream(folder / "c.lst", std::ios::binary) << "*\r\n";
    // A strong dim mapping makes the cell plain to see: white becomes 0 + 136 * 255 / 256 = 135.
    std::ofstream(folder / "c.txt", std::ios::binary)
        << "%gc 000, 888, 0123\r\n%g00\r\nHello\r\n%w\r\nmore\r\n%n\r\nnext\r\n%n\r\n";
    const uint32_t plain = 0xFFFFFF, dimmed = 0x878787;
    std::string state = folder / "state.json", story = "'" + (folder / "c.tvs") + "'";
    ASSERT_EQ(Player(folder, "--headless --state '" + state + "' " + story).code, 0);
    std::smatch m;
    std::string json = ReadAll(state);
    ASSERT_TRUE(std::regex_search(json, m, std::regex("\"cursorX\": (\\d+),\\s*\"cursorY\": (\\d+)")));
    int cx = std::stoi(m[1]), cy = std::stoi(m[2]); // the %w cursor's cell

    std::string after = folder / "after.png", cleared = folder / "cleared.png";
    PlayerRun run = Player(folder, "--headless --events 'down,shot:" + after + ",down,shot:" + cleared + "' " + story);
    ASSERT_EQ(run.code, 0) << run.err;
    Frame a, c;
    ASSERT_TRUE(ReadPng(after, &a.rgb, &a.w, &a.h));
    ASSERT_TRUE(ReadPng(cleared, &c.rgb, &c.w, &c.h));
    for (int y = cy; y < cy + 8; y++)
        for (int x = cx; x < cx + 8; x++) EXPECT_EQ(a.At(x, y), dimmed) << x << "," << y << ": the erased cell";
    for (int x : {cx - 1, cx + 8}) EXPECT_EQ(a.At(x, cy + 4), plain) << x << ": beside the cell, the plain page";
    EXPECT_EQ(a.At(cx + 4, cy + 9), plain) << "below the cell";
    // Clearing the page composes the dimmed picture everywhere: the square is gone, and
    // no pixel of the page is plain any more.
    int plainPixels = 0, dimmedPixels = 0;
    for (int y = 0; y < c.h - BarRows; y++)
        for (int x = 0; x < c.w; x++) {
            plainPixels += c.At(x, y) == plain;
            dimmedPixels += c.At(x, y) == dimmed;
        }
    EXPECT_EQ(plainPixels, 0);
    EXPECT_GT(dimmedPixels, c.w * (c.h - BarRows) * 9 / 10);
}

} // namespace
