// Graphic sets: the page background and up to four pictures drawn into picBuf.
#pragma once

// Fills picBuf with the page background and draws graphic set `set` (0: background only).
void DrawGraphicSet(int set);
// DrawGraphicSet on the fill a set was first drawn on (a page's or a menu's), which a later
// %bc does not change; the page background stays as it is.
struct Rgb;
void DrawGraphicSetOnFill(int set, Rgb fill, int greyFill);
// Decodes picture `index` of the loaded scenario into picBuf at its position.
void DrawPicture(int index);
// Decodes an open source with the transparency of picture `index`.
struct PictureSource;
void DrawPictureFrom(PictureSource* source, int index);
