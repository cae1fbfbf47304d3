// Windows names from a story's files, found on this file system.
#include <gtest/gtest.h>

#include "platform/files.h"
#include "platform/story_paths.h"
#include "scenario_folder.h"

// Reads the whole file with one FileRead, into a buffer sized by FileSize.
static std::string ReadAll(PlatformFile* file)
{
    std::string bytes(static_cast<size_t>(FileSize(file)), '\0');
    FileRead(file, bytes.data(), bytes.size());
    return bytes;
}

TEST(StoryPaths, ResolvesSeparatorsCaseAndDeviceNames)
{
    InitEngineState();
    ScenarioFolder folder;
    // Each file's content is its own name. The names include a space, Japanese, full-width and
    // accented letters.
    for (const char* name : {"bg.bmp", "pics/Title.BMP", "Sub Dir/x.bmp", "表紙.bmp", "ａｂ.bmp", "Ébauche.bmp"})
        folder.Write(name, name);
    std::u16string dir = Utf8ToUtf16(folder.path);
    struct Case { const char16_t* name; const char* expected; } cases[] = {
        {u"bg.bmp", "bg.bmp"},
        {u"BG.BMP", "bg.bmp"},
        {u"PICS\\title.bmp", "pics/Title.BMP"},
        {u"pics/TITLE.bmp", "pics/Title.BMP"},
        {u"pics\\\\Title.BMP", "pics/Title.BMP"},
        {u"sub dir\\X.BMP", "Sub Dir/x.bmp"},
        {u"pics\\..\\bg.bmp", "bg.bmp"},
        {u".\\bg.bmp", "bg.bmp"},
        {u"表紙.BMP", "表紙.bmp"},
        {u"ＡＢ.BMP", "ａｂ.bmp"},
        {u"éBAUCHE.bmp", "Ébauche.bmp"},
        {u"missing.bmp", "missing.bmp"},
        {u"Pics\\Missing.bmp", "pics/Missing.bmp"},
        {u"", ""},
    };
    for (const Case& c : cases) {
        std::string path;
        ASSERT_TRUE(ResolveStoryPath(dir.c_str(), c.name, &path)) << Utf8(c.name);
        EXPECT_EQ(path, folder.path + c.expected) << Utf8(c.name);
    }
}

TEST(StoryPaths, RefusesNamesOutsideTheProgramDirectory)
{
    InitEngineState();
    ScenarioFolder folder;
    folder.Write("secret.txt", "not the story's");
    folder.Write("story/pics/a.bmp", "a");
    std::u16string dir = Utf8ToUtf16(folder.path + "story/");
    // Both calls refuse rooted, drive, drive-relative, server and stream names, and any .. that
    // climbs above story/, even where the target exists.
    const char16_t* refused[] = {
        u"\\secret.txt", u"/etc/passwd", u"C:\\secret.txt", u"c:secret.txt", u"..\\secret.txt",
        u"..", u"pics\\..\\..\\secret.txt", u"pics/../../secret.txt", u"PICS\\..\\..\\Secret.txt",
        u"pics\\a.bmp:stream", u"\\\\server\\share\\a.bmp",
    };
    for (const char16_t* name : refused) {
        std::string path;
        EXPECT_FALSE(ResolveStoryPath(dir.c_str(), name, &path)) << Utf8(name);
        EXPECT_EQ(OpenStoryFile(dir.c_str(), name), nullptr) << Utf8(name);
    }
    // x does not exist, but pics\x\.. cancels it out, so this opens pics/a.bmp.
    PlatformFile* inside = OpenStoryFile(dir.c_str(), u"pics\\x\\..\\A.BMP");
    ASSERT_NE(inside, nullptr);
    EXPECT_EQ(ReadAll(inside), "a");
    FileClose(inside);
}

TEST(StoryPaths, ExactNameWinsAndOtherCasesTakeTheFirstInByteOrder)
{
    InitEngineState();
    ScenarioFolder folder;
    // Both names exist side by side, as they can on a case-sensitive file system.
    folder.Write("same.bmp", "lower");
    folder.Write("Same.bmp", "capital");
    std::u16string dir = Utf8ToUtf16(folder.path);
    // An exact match opens its own file. SAME.BMP matches both and takes Same.bmp, since S (0x53)
    // sorts before s (0x73).
    struct Case { const char16_t* name; const char* content; } cases[] = {
        {u"same.bmp", "lower"}, {u"Same.bmp", "capital"}, {u"SAME.BMP", "capital"}};
    for (const Case& c : cases) {
        PlatformFile* file = OpenStoryFile(dir.c_str(), c.name);
        ASSERT_NE(file, nullptr) << Utf8(c.name);
        EXPECT_EQ(ReadAll(file), c.content) << Utf8(c.name);
        FileClose(file);
    }
}

TEST(StoryPaths, AFolderOrAMissingFileDoesNotOpen)
{
    InitEngineState();
    ScenarioFolder folder;
    folder.MakeFolder("pics");
    std::u16string dir = Utf8ToUtf16(folder.path);
    // A folder, even one whose name matches, an empty name and a missing file all give null.
    EXPECT_EQ(OpenStoryFile(dir.c_str(), u"PICS"), nullptr);
    EXPECT_EQ(OpenStoryFile(dir.c_str(), u""), nullptr);
    EXPECT_EQ(OpenStoryFile(dir.c_str(), u"none.bmp"), nullptr);
}
