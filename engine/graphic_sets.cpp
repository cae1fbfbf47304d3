// Graphic sets: each picture read from its source (a loose file or the compiled file)
// and decoded into picBuf, entry 3 first so that entry 0 ends up on top.
#include "engine/graphic_sets.h"

#include "engine/story_problems.h"
#include "platform/codepage.h"
#include "render/bmp_header.h"
#include "render/pictures.h"
#include "render/surfaces.h"
#include "scenario/picture_source.h"
#include "state/engine_state.h"

static int TransparentKey(int index)
{
    if (index < 0 || index >= PictureSlots) return -1;
    return es.pictureTransparent[index] ? es.pictureKeyIndex[index] : -1;
}

// Why the picture drew wrong or not at all; none when it drew.
static Problems DecodeProblems(PictureSource* source, int index)
{
    ByteReader bytes = PictureBytes(source);
    BmpOutcome outcome = DecodeBmp(bytes, source->x, source->y, TransparentKey(index));
    if (outcome == BmpNothing && !es.picBuf) return {}; // nowhere to draw: nothing to say
    BmpFacts facts = ReadBmpFacts(bytes);
    if (outcome == BmpDrawn && facts.drawn) return {};
    // A refused file has its message box; a picture drawn wrong or not at all shows none,
    // as on the handheld, and only its detail line tells the author why.
    std::u16string caption = outcome == BmpRefused ? u"File Irregal" : u"";
    std::string reason = facts.reason.empty() ? "not a BMP file the player reads" : facts.reason;
    return {{source->messagePath, caption, Utf16ToUtf8(source->messagePath.c_str()), 0, reason, ""}};
}

void DrawPictureFrom(PictureSource* source, int index) { ReportStoryProblems(DecodeProblems(source, index)); }

// A picture of the story that cannot be drawn shows its "File Irregal" box once: a damaged
// compiled file would otherwise bring a box for every picture on every page. Its detail
// line comes with every draw.
static void ReportPictureProblems(Problems problems, int index)
{
    for (Problem& problem : problems) {
        if (problem.caption != u"File Irregal") continue;
        if (es.pictureRefusalShown[index]) problem.caption.clear();
        es.pictureRefusalShown[index] = 1;
    }
    ReportStoryProblems(std::move(problems));
}

void DrawPicture(int index)
{
    if (index < 0 || index >= PictureSlots) return;
    Problems problems;
    PictureSource source;
    bool opened = OpenPictureSource(index, &source, &problems);
    if (opened) {
        Problems decoded = DecodeProblems(&source, index);
        problems.insert(problems.end(), decoded.begin(), decoded.end());
        ClosePictureSource(&source);
    }
    ReportPictureProblems(std::move(problems), index);
}

void DrawGraphicSet(int set)
{
    if (!es.picBuf) return;
    es.pictureFill = es.pageBackground;
    es.greyPictureFill = es.greyPageBackground;
    if (GreyPath()) FillLevels(es.picBuf, es.surfaceWidth, es.surfaceHeight, es.greyPageBackground);
    else FillColour(es.picBuf, es.surfaceWidth, es.surfaceHeight, es.pageBackground.r, es.pageBackground.g,
                    es.pageBackground.b);
    if (set <= 0 || set >= GraphicSetSlots) return;
    for (int k = GraphicSetEntries - 1; k >= 0; --k)
        if (es.graphicSet[set][k] >= 0) DrawPicture(es.graphicSet[set][k]);
}

void DrawGraphicSetOnFill(int set, Rgb fill, int greyFill)
{
    Rgb background = es.pageBackground;
    uint8_t grey = es.greyPageBackground;
    es.pageBackground = fill;
    es.greyPageBackground = static_cast<uint8_t>(greyFill);
    DrawGraphicSet(set);
    es.pageBackground = background;
    es.greyPageBackground = grey;
}
