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

// Pictures whose "File Irregal" box was shown since the story opened: each is shown once,
// or a damaged compiled file would bring a box for every picture on every page.
static bool refusedBoxShown[PictureSlots];

void ForgetShownPictureBoxes()
{
    for (bool& shown : refusedBoxShown) shown = false;
}

// The box for a refused picture, the first time only; the detail line every time.
static std::u16string RefusedCaption(int index)
{
    if (index < 0 || index >= PictureSlots) return u"File Irregal";
    bool shown = refusedBoxShown[index];
    refusedBoxShown[index] = true;
    return shown ? u"" : u"File Irregal";
}

void DrawPictureFrom(PictureSource* source, int index)
{
    ByteReader bytes = PictureBytes(source);
    BmpOutcome outcome = DecodeBmp(bytes, source->x, source->y, TransparentKey(index));
    if (outcome == BmpNothing && !es.picBuf) return; // nowhere to draw: nothing to say
    BmpFacts facts = ReadBmpFacts(bytes);
    if (outcome == BmpDrawn && facts.drawn) return;
    // A refused file has its message box; a picture drawn wrong or not at all shows none,
    // as on the handheld, and only its detail line tells the author why.
    std::u16string caption = outcome == BmpRefused ? RefusedCaption(index) : u"";
    std::string reason = facts.reason.empty() ? "not a BMP file the player reads" : facts.reason;
    ReportStoryProblems({{source->messagePath, caption, Utf16ToUtf8(source->messagePath.c_str()), 0, reason, ""}});
}

void DrawPicture(int index)
{
    if (index < 0 || index >= PictureSlots) return;
    Problems problems;
    PictureSource source;
    bool opened = OpenPictureSource(index, &source, &problems);
    for (Problem& problem : problems)
        if (problem.caption == u"File Irregal") problem.caption = RefusedCaption(index);
    ReportStoryProblems(std::move(problems));
    if (!opened) return;
    DrawPictureFrom(&source, index);
    ClosePictureSource(&source);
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
