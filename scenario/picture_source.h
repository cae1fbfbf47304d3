// Where a picture's BMP bytes come from: a loose file or the compiled scenario file.
#pragma once

#include <cstdint>
#include <string>

#include "platform/files.h"

struct PictureSource {
    PlatformFile* file = nullptr; // positioned at the BMP file header
    int64_t size = 0;             // bytes of the BMP file
    int x = 0, y = 0;             // where the picture's top-left goes in picBuf
    bool ownsFile = false;        // a loose file, closed after drawing; the compiled file stays open
    std::u16string messagePath;   // the path that the decoder's messages name
};

// Opens picture `index` of the loaded scenario. Shows the source's own message and
// returns false when there is nothing to draw.
bool OpenPictureSource(int index, PictureSource* source);
void ClosePictureSource(PictureSource* source);
