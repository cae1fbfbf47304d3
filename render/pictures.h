// Picture decoding and placement into picBuf.
#pragma once

// Fills picBuf with the page background and draws graphic set `set` (0: background only).
void DrawGraphicSet(int set);
// Decodes picture `index` into picBuf at its position.
void DrawPicture(int index);
