// Picture decoding and placement into picBuf.
#pragma once

struct PictureSource;

// Fills picBuf with the page background and draws graphic set `set` (0: background only).
void DrawGraphicSet(int set);
// Decodes picture `index` into picBuf at its position.
void DrawPicture(int index);
// Decodes the BMP that `source` stands at into picBuf at the source's position, with the
// transparency of picture `index`. Reads only the source's own bytes.
void DecodeBmp(PictureSource* source, int index);
