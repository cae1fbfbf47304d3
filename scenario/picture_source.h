// Where a picture's BMP bytes come from: a loose file or the compiled scenario file.
#pragma once

#include <cstdint>
#include <string>

#include "platform/files.h"
#include "render/pictures.h"
#include "state/problem.h"

struct PictureSource {
    PlatformFile* file = nullptr; // holds the BMP file's bytes from `start` on
    int64_t start = 0;            // file position of the BMP file header
    int64_t size = 0;             // bytes of the BMP file
    int64_t filePos = -1;         // where the file stands, so that reading on needs no seek
    int x = 0, y = 0;             // where the picture's top-left goes in picBuf
    bool ownsFile = false;        // a loose file, closed after drawing; the compiled file stays open
    std::u16string messagePath;   // the path that the decoder's messages name
};

// Opens picture `index` of the loaded scenario. False, with the problem, when there is
// nothing to draw.
bool OpenPictureSource(int index, PictureSource* source, Problems* problems);
void ClosePictureSource(PictureSource* source);
// The source's bytes for the decoder.
ByteReader PictureBytes(PictureSource* source);
