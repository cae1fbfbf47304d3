// The picture source of a text scenario: the picture's own file, opened for each draw.
#include <gtest/gtest.h>

#include "platform/window.h"
#include "scenario/picture_source.h"
#include "scenario_folder.h"
#include "tests/shown_calls.h"

// Copies name, with its terminator, into slot index of es.pictureName.
static void SetPictureName(int index, const char16_t* name)
{
    std::u16string text = name;
    text.copy(es.pictureName[index], text.size());
    es.pictureName[index][text.size()] = 0;
}

TEST(PictureSource, OpensThePictureFileAtItsFirstByte)
{
    InitEngineState();
    ClearShownMessages();
    ScenarioFolder folder;
    folder.UseAsProgramDir();
    folder.Write("pics/bg.bmp", "BMpixels");
    // The name differs from the file pics/bg.bmp in letter case and in its separator.
    SetPictureName(7, u"PICS\\Bg.BMP");
    es.pictureX[7] = 12;
    es.pictureY[7] = 34;
    // Two rounds show that each open gives a new file positioned at its first byte, and that
    // closing sets file to null.
    for (int draw = 0; draw < 2; ++draw) {
        PictureSource source;
        ASSERT_TRUE(OpenPictureSourceShown(7, &source));
        // 8 is the length of BMpixels.
        EXPECT_EQ(source.size, 8);
        EXPECT_EQ(source.x, 12);
        EXPECT_EQ(source.y, 34);
        EXPECT_TRUE(source.ownsFile);
        EXPECT_EQ(Utf8(source.messagePath.c_str()), folder.path + "PICS\\Bg.BMP");
        char header[2];
        ASSERT_EQ(FileRead(source.file, header, 2), 2u);
        EXPECT_EQ(std::string(header, 2), "BM");
        ClosePictureSource(&source);
        EXPECT_EQ(source.file, nullptr);
    }
    EXPECT_TRUE(ShownMessages().empty());
}

TEST(PictureSource, AFileThatCannotBeOpenedIsReportedAndNotDrawn)
{
    ScenarioFolder outer;
    outer.Write("secret.bmp", "BM");
    outer.Write("story/pics/a.bmp", "BM");
    // A missing file, an empty name, a folder and names climbing out of story/ all fail.
    // secret.bmp exists outside story/ to show that it is not reached.
    struct Case { const char16_t* name; const char* text; } cases[] = {
        {u"none.bmp", "none.bmp"}, {u"", ""}, {u"pics", "pics"}, {u"..\\secret.bmp", "..\\secret.bmp"},
        {u"pics\\..\\..\\secret.bmp", "pics\\..\\..\\secret.bmp"},
    };
    for (const Case& c : cases) {
        InitEngineState();
        ClearShownMessages();
        outer.UseAsProgramDir("story/");
        SetPictureName(0, c.name);
        PictureSource source;
        EXPECT_FALSE(OpenPictureSourceShown(0, &source)) << c.text;
        EXPECT_EQ(source.file, nullptr);
        ASSERT_EQ(ShownMessages().size(), 1u) << c.text;
        EXPECT_EQ(ShownMessages()[0].text, outer.path + "story/" + c.text);
        EXPECT_EQ(ShownMessages()[0].caption, "File not Open");
        // ClosePictureSource is called on the failed source as well.
        ClosePictureSource(&source);
    }
}
