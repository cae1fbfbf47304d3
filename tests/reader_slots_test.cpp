// The save slots: the Save and Load screens driven by keys as the built player takes them,
// the slot files they write, and a slot's save read as the story's own. Each run has a
// data folder of its own; the user's folders are never touched.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/events.h"
#include "platform/image_out.h"
#include "platform/window.h"
#include "reader/dialog.h"
#include "reader/input.h"
#include "reader/reader_loop.h"
#include "reader/slot_files.h"
#include "reader/slot_screen.h"
#include "tests/player_run.h"
#include "tests/story_fixture.h"
#include "tests/test_support.h"

namespace fs = std::filesystem;

namespace {

struct Image {
    std::vector<uint8_t> rgb;
    int width = 0, height = 0;
    bool operator==(const Image& o) const { return width == o.width && height == o.height && rgb == o.rgb; }
};

// A story folder and the user's folders of one test: two pages, then a menu of two choices,
// each leading to a page of its own.
struct Slots : StoryInFolder {
    Slots()
        : StoryInFolder("%d010,010,220,280\r\nThe first page.\r\n%n\r\nThe second page,\r\nwith two lines.\r\n"
                        "%n\r\n%s0 Left,LFT\r\n%s1 Right,RGT\r\nWhich way?\r\n%js1\r\n%tLFT\r\n"
                        "The left page.\r\n%n\r\n%tRGT\r\nThe right page.\r\n%n\r\n")
    {
    }

    // The player run on the events in the test's folder (where the shots go).
    PlayerRun Run(const std::string& events) const { return StoryInFolder::Run("--events '" + events + "'"); }
    Image Shot(const std::string& name) const
    {
        Image image;
        EXPECT_TRUE(ReadPng(root / name, &image.rgb, &image.width, &image.height)) << name;
        return image;
    }
    // The story's slot folder: the one folder under saves/ (none before a slot is saved).
    std::string SlotFolder() const
    {
        std::string saves = data + "/tavolin/saves";
        if (!fs::is_directory(saves)) return "";
        std::vector<std::string> folders;
        for (const auto& entry : fs::directory_iterator(saves)) folders.push_back(entry.path().string());
        EXPECT_LE(folders.size(), 1u);
        return folders.empty() ? "" : folders[0];
    }
    bool Holds(int slot) const
    {
        std::string folder = SlotFolder();
        return !folder.empty() && fs::is_regular_file(folder + "/slot" + std::to_string(slot) + ".sav");
    }
    std::vector<int> Used() const
    {
        std::vector<int> used;
        for (int slot = 1; slot <= SlotCount; slot++)
            if (Holds(slot)) used.push_back(slot);
        return used;
    }
};

} // namespace

// Saved in slot 3 on the second page, the place comes back in a new player at the first
// page, as the same frame; the slot holds its save, a half-size thumbnail and its label.
TEST(Slots, SaveInSlotThreeLoadsInANewPlayer)
{
    Slots s;
    PlayerRun saved = s.Run("down,shot:page.png,key:S,key:3");
    ASSERT_EQ(saved.code, 0) << saved.err;
    ASSERT_EQ(s.Used(), std::vector<int>{3});
    std::string folder = s.SlotFolder();
    Image page = s.Shot("page.png");
    Image thumb;
    ASSERT_TRUE(ReadPng(folder + "/slot3.png", &thumb.rgb, &thumb.width, &thumb.height));
    EXPECT_EQ(thumb.width, 120);
    EXPECT_EQ(thumb.height, 160);
    int pageNumber = 0;
    std::u16string words;
    ReadSlotText(ReadAll(folder + "/slot3.txt"), &pageNumber, &words);
    EXPECT_EQ(pageNumber, 2);
    EXPECT_EQ(words, u"The second page, with two lines.");

    PlayerRun loaded = s.Run("shot:before.png,key:L,key:3,shot:loaded.png");
    ASSERT_EQ(loaded.code, 0) << loaded.err;
    EXPECT_FALSE(s.Shot("before.png") == page);
    EXPECT_TRUE(s.Shot("loaded.png") == page);
}

// The label names the page on view whatever came before: LookBack and back, a Load that
// found no save, a choice taken.
TEST(Slots, LabelFollowsThePageOnView)
{
    struct Case {
        const char* before;
        int page;
        std::u16string words;
    } cases[] = {
        {"", 1, u"The first page."},
        {"down,", 2, u"The second page, with two lines."},
        {"down,up,space,", 2, u"The second page, with two lines."},
        {"down,load,", 2, u"The second page, with two lines."},
        {"down,down,key:Return,", 4, u"The left page."},
    };
    for (const Case& c : cases) {
        Slots s;
        ASSERT_EQ(s.Run(std::string(c.before) + "key:S,key:1").code, 0) << c.before;
        ASSERT_TRUE(s.Holds(1)) << c.before;
        int page = 0;
        std::u16string words;
        ReadSlotText(ReadAll(s.SlotFolder() + "/slot1.txt"), &page, &words);
        EXPECT_EQ(page, c.page) << c.before;
        EXPECT_TRUE(words == c.words) << c.before;
    }
}

// A slot's save copied beside the story as its own save file loads with File > Load.
TEST(Slots, SlotSaveLoadsAsTheStorysOwnSave)
{
    Slots s;
    ASSERT_EQ(s.Run("down,shot:page.png,key:S,key:5").code, 0);
    ASSERT_TRUE(s.Holds(5));
    fs::copy_file(s.SlotFolder() + "/slot5.sav", s.story + "/s.sav");
    PlayerRun run = s.Run("load,shot:loaded.png");
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_TRUE(s.Shot("loaded.png") == s.Shot("page.png"));
}

// Every way of choosing a slot in the Save screen: the digit, the arrows and Return, Space,
// the arrows wrapping nowhere; Escape closes with nothing saved.
TEST(Slots, KeysChooseTheSlot)
{
    struct Case {
        const char* keys;
        std::vector<int> used;
    } cases[] = {
        {"key:4", {4}},
        {"key:Right,key:Down,key:Return", {4}},
        {"key:Down,key:Down,key:Down,key:Down,key:Right,key:Right,key:Space", {8}},
        {"key:Left,key:Up,key:Return", {1}},
        {"key:Down,key:Escape", {}},
        {"key:Escape,key:2", {}}, // a digit with no slot screen open does nothing
    };
    for (const Case& c : cases) {
        Slots s;
        PlayerRun run = s.Run(std::string("key:S,") + c.keys);
        EXPECT_EQ(run.code, 0) << c.keys << run.err;
        EXPECT_EQ(s.Used(), c.used) << c.keys;
    }
}

// Save and Load keep the design's rule: neither at a choice menu nor in LookBack. The
// screens do not open, so the digits that follow do nothing and the frame stays.
TEST(Slots, RefusedWhereSaveAndLoadAreGreyed)
{
    struct Case {
        const char* name;
        const char* to;
    } cases[] = {
        {"choice menu", "down,down"},
        {"LookBack", "down,up"},
    };
    for (const Case& c : cases) {
        Slots s;
        PlayerRun run = s.Run(std::string("key:S,key:1,") + c.to +
                                    ",shot:before.png,key:S,key:2,key:L,key:1,shot:after.png");
        EXPECT_EQ(run.code, 0) << c.name << run.err;
        EXPECT_EQ(s.Used(), std::vector<int>{1}) << c.name;
        EXPECT_TRUE(s.Shot("before.png") == s.Shot("after.png")) << c.name;
    }
}

// A slot that cannot be written shows Save's own box with the system's reason; the screen
// closes and the bar does not say "Saved".
TEST(Slots, FailedSlotSaveSaysWhy)
{
    Slots s;
    fs::create_directories(s.data);
    std::ofstream(s.data + "/tavolin") << "a file where the folder would be";
    PlayerRun run = s.Run("shot:before.png,key:S,key:1,shot:after.png");
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_NE(run.err.find("message: Error: File Save error"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("slot1.sav: Not a directory"), std::string::npos) << run.err;
    EXPECT_TRUE(s.Shot("before.png") == s.Shot("after.png"));
}

// An empty slot loads nothing and leaves the Load screen open; Escape then closes it.
TEST(Slots, EmptySlotLoadsNothing)
{
    Slots s;
    ASSERT_EQ(s.Run("down,key:S,key:1").code, 0);
    PlayerRun run = s.Run("shot:before.png,key:L,key:2,key:Escape,shot:after.png");
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_TRUE(s.Shot("before.png") == s.Shot("after.png"));
}

// Delete asks first: only Yes empties the marked slot. The Load screen is back after the
// answer, so the digit that follows loads slot 3's page.
TEST(Slots, DeleteEmptiesAfterConfirmation)
{
    struct Case {
        const char* answer;
        std::vector<int> used;
    } cases[] = {
        {"key:Escape", {2, 3}},
        {"key:Return", {3}},
        {"key:Space", {3}},
    };
    for (const Case& c : cases) {
        Slots s;
        ASSERT_EQ(s.Run("key:S,key:2,down,shot:page.png,key:S,key:3").code, 0);
        PlayerRun run = s.Run(std::string("key:L,key:Right,key:Delete,") + c.answer + ",key:3,shot:after.png");
        EXPECT_EQ(run.code, 0) << c.answer << run.err;
        EXPECT_EQ(s.Used(), c.used) << c.answer;
        EXPECT_TRUE(s.Shot("after.png") == s.Shot("page.png")) << c.answer;
    }
}

// A PNG's bytes with its header's width and height set to `side` (its checksum made again),
// as a doctored thumbnail would claim.
std::string WithSides(std::string png, uint32_t side)
{
    for (int i = 0; i < 8; ++i) png[16 + i] = static_cast<char>(side >> (8 * (3 - i % 4)));
    uint32_t crc = 0xFFFFFFFF;
    for (int i = 12; i < 29; ++i) {
        crc ^= static_cast<uint8_t>(png[i]);
        for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320 & (0 - (crc & 1)));
    }
    crc ^= 0xFFFFFFFF;
    for (int i = 0; i < 4; ++i) png[29 + i] = static_cast<char>(crc >> (8 * (3 - i)));
    return png;
}

// A thumbnail whose header claims a million pixels a side is passed over before it is
// decoded (its buffer would want terabytes): the slot shows no picture and still loads.
TEST(Slots, OversizedThumbnailIsNotDecoded)
{
    Slots s;
    ASSERT_EQ(s.Run("down,shot:page.png,key:S,key:1").code, 0);
    std::string thumb = s.SlotFolder() + "/slot1.png";
    Image real;
    ASSERT_TRUE(ReadPng(thumb, &real.rgb, &real.width, &real.height));
    WriteBytes(thumb, WithSides(ReadAll(thumb), 1000000));
    Image doctored;
    EXPECT_FALSE(ReadPng(thumb, &doctored.rgb, &doctored.width, &doctored.height));
    EXPECT_TRUE(doctored.rgb.empty());
    // The bound is the header's: a whole, readable picture a side too long is refused too.
    std::string wide = s.root / "wide.png";
    ASSERT_TRUE(WritePng(wide, std::vector<uint8_t>(1100 * 8 * 3, 90).data(), 1100, 8));
    EXPECT_TRUE(ReadPng(wide, &doctored.rgb, &doctored.width, &doctored.height));
    EXPECT_FALSE(ReadPng(wide, &doctored.rgb, &doctored.width, &doctored.height, 1024));
    EXPECT_TRUE(doctored.rgb.empty());
    PlayerRun run = s.Run("key:L,shot:screen.png,key:1,shot:loaded.png");
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_TRUE(s.Shot("loaded.png") == s.Shot("page.png"));
}

// The label's text file reads back what was written, and anything else reads as no label.
TEST(Slots, LabelTextReadsBack)
{
    struct Case {
        std::string bytes;
        int page;
        std::u16string words;
    } cases[] = {
        {SlotTextBytes(12, u"Once upon a time"), 12, u"Once upon a time"},
        {SlotTextBytes(1, u"Größe 日本"), 1, u"Größe 日本"},
        {"words only\n", 0, u"only"},
        {"page -3\npage x\n", 0, u""},
        {"page 99999999999\nwords a\nb", 0, u"a"},
        {"", 0, u""},
    };
    for (const Case& c : cases) {
        int page = -1;
        std::u16string words = u"stale";
        ReadSlotText(c.bytes, &page, &words);
        EXPECT_EQ(page, c.page) << c.bytes;
        EXPECT_TRUE(words == c.words) << c.bytes;
    }
}

// A tap chooses the slot it went down and came up on; a stroke that ends on another slot
// chooses none, and the close box closes. Run in this process, where the slots' places are known.
TEST(Slots, TapChoosesTheSlot)
{
    struct Case {
        const char* name;
        int down, up; // slots, 0-based; -1 the caption's close box
        std::vector<int> used;
        bool open;    // the Save screen still open
    } cases[] = {
        {"tap on slot 5", 4, 4, {5}, false},
        {"from slot 5 to slot 6", 4, 5, {}, true},
        {"close box", -1, -1, {}, false},
    };
    for (const Case& c : cases) {
        Slots s;
        std::string kept = getenv("XDG_DATA_HOME") ? getenv("XDG_DATA_HOME") : "";
        bool wasSet = getenv("XDG_DATA_HOME") != nullptr;
        setenv("XDG_DATA_HOME", s.data.c_str(), 1);
        ResetServices();
        StartStoryInProcess(s.story);
        ReaderKeyStroke(KeySaveSlots);
        ASSERT_TRUE(DialogOpen()) << c.name;
        const Dialog& screen = *OpenDialogOnView();
        auto centre = [&](int slot, int* x, int* y) {
            Rect r;
            if (slot >= 0) r = SlotCellRect(screen, slot);
            else DialogPartRect(screen, CaptionClosePart, &r);
            *x = (r.left + r.right) / 2;
            *y = (r.top + r.bottom) / 2;
        };
        InputEvent down, up;
        down.kind = InputPenDown;
        up.kind = InputPenUp;
        centre(c.down, &down.x, &down.y);
        centre(c.up, &up.x, &up.y);
        ReaderEvent(down);
        ReaderEvent(up);
        EXPECT_EQ(s.Used(), c.used) << c.name;
        EXPECT_EQ(DialogOpen(), c.open) << c.name;
        if (DialogOpen()) ReaderInputEnded();
        if (wasSet) setenv("XDG_DATA_HOME", kept.c_str(), 1);
        else unsetenv("XDG_DATA_HOME");
    }
}
