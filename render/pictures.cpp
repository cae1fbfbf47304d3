// BMP pictures (1, 2, 4, 8 and 24 bits, rows taken as uncompressed) decoded into picBuf.
//
// Files come from the handheld and from today's tools alike, and some are broken: every
// read is bounded by the picture's own bytes (a compiled scenario's next record follows
// them), buffers hold at most one row, and the work done is bounded by the surface, never
// by the sizes a file claims.
#include "render/pictures.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/byte_order.h"
#include "render/surfaces.h"
#include "state/engine_state.h"

static constexpr int64_t FileHeaderBytes = 14;
static constexpr int64_t CoreInfoBytes = 40;   // the header the fields below are read from
static constexpr int64_t KeptInfoBytes = 124;  // the largest header kept whole
static constexpr int64_t PaletteEntries = 256;
static constexpr int64_t RowBufferBytes = 1920; // one row of 640 pixels at 24 bits
static constexpr int64_t UnalignedMark = 1008;  // trailing bytes that mark rows without alignment

// A read window onto the source: positions count from the picture's first byte.
struct BmpReader {
    const ByteReader* source;
    int64_t size; // bytes that belong to the picture
    int64_t pos;
};

// What the headers say, once checked.
struct BmpLayout {
    int64_t width, height;
    int bits;
    int64_t rowsAt;   // offset of the first pixel row
    int64_t rowBytes; // stored length of one row
    const uint8_t* palette;
};


static int64_t ReadSome(BmpReader* reader, void* buffer, int64_t count)
{
    int64_t n = std::min(count, reader->size - reader->pos);
    if (n <= 0) return 0;
    int64_t got = reader->source->readAt(reader->source->context, reader->pos, buffer, n);
    if (got <= 0) return 0;
    reader->pos += got;
    return got;
}

// Moves to `pos`; false when that lies beyond the picture's bytes.
static bool SeekTo(BmpReader* reader, int64_t pos)
{
    if (pos < 0 || pos > reader->size) return false;
    reader->pos = pos;
    return true;
}

// Reads the file header, the information header and the palette into the scratch records
// and leaves the reader at the first row. False for a file refused.
static bool ReadHeaders(BmpReader* reader, BmpLayout* bmp)
{
    uint8_t* fileHeader = es.bmpFileHeader;
    uint8_t* info = es.bitmapInfo;
    std::memset(fileHeader, 0, sizeof es.bmpFileHeader);
    std::memset(info, 0, sizeof es.bitmapInfo);
    if (ReadSome(reader, fileHeader, FileHeaderBytes) < FileHeaderBytes || fileHeader[0] != 'B' ||
        fileHeader[1] != 'M') {
        return false;
    }
    bmp->rowsAt = GetLe32(fileHeader + 10);
    if (ReadSome(reader, info, 4) < 4) {
        return false;
    }
    // Smaller headers (OS/2) hold the fields in other places and widths.
    int64_t infoBytes = GetLe32(info);
    if (infoBytes < CoreInfoBytes || FileHeaderBytes + infoBytes > bmp->rowsAt) {
        return false;
    }
    int64_t kept = std::min(infoBytes, KeptInfoBytes);
    if (ReadSome(reader, info + 4, kept - 4) < kept - 4) {
        return false;
    }
    // The palette follows the header's own size; entries the file does not hold stay black.
    uint8_t* palette = info + kept;
    int64_t paletteAt = FileHeaderBytes + infoBytes;
    int64_t entries = std::min(PaletteEntries, (bmp->rowsAt - paletteAt) / 4);
    if (SeekTo(reader, paletteAt)) ReadSome(reader, palette, entries * 4);
    bmp->palette = palette;
    bmp->width = static_cast<int32_t>(GetLe32(info + 4));
    bmp->height = static_cast<int32_t>(GetLe32(info + 8));
    bmp->bits = static_cast<int>(GetLe16(info + 14));
    return true;
}

// Stored row length: rows without alignment when the file carries the 1008-byte mark,
// otherwise the bytes after the header shared out over the rows. 0 when nothing can be drawn.
static int64_t RowBytes(const BmpLayout& bmp, int64_t size)
{
    int64_t pixelBits;
    if (bmp.width <= 0 || bmp.height <= 0) return 0;
    if (__builtin_mul_overflow(bmp.bits * bmp.width, bmp.height, &pixelBits)) return 0;
    if (size - pixelBits / 8 - bmp.rowsAt == UnalignedMark) return bmp.bits * bmp.width / 8;
    return std::max<int64_t>(0, (size - bmp.rowsAt) / bmp.height);
}

static int PaletteIndex(const uint8_t* row, int64_t j, int bits)
{
    switch (bits) {
    case 1: return (row[j >> 3] >> (7 - (j & 7))) & 1;
    case 2: return (row[j >> 2] >> (6 - 2 * (j & 3))) & 3;
    case 4: return (j & 1) ? row[j >> 1] & 15 : row[j >> 1] >> 4;
    default: return row[j];
    }
}

// Per-picture lookups: a level for each palette index, and the transparent index (-1: none).
struct RowPainter {
    const BmpLayout* bmp;
    uint8_t levels[PaletteEntries];
    int key;
};

static void PrepareRowPainter(const BmpLayout& bmp, int key, RowPainter* painter)
{
    painter->bmp = &bmp;
    painter->key = bmp.bits != 24 ? key : -1;
    for (int i = 0; i < PaletteEntries; ++i) {
        const uint8_t* c = bmp.palette + 4 * i;
        painter->levels[i] = static_cast<uint8_t>(GreyLevel(c[2], c[1], c[0]));
    }
}

// Draws columns [from, to) of one row at surface line sy, column j landing at x + j.
static void PaintRow(const RowPainter& painter, const uint8_t* row, int64_t from, int64_t to, int x, int sy)
{
    const int w = es.surfaceWidth, h = es.surfaceHeight, bits = painter.bmp->bits;
    uint8_t* pic = es.picBuf;
    bool grey = GreyPath();
    for (int64_t j = from; j < to; ++j) {
        int sx = static_cast<int>(x + j);
        if (bits == 24) {
            const uint8_t* p = row + 3 * j;
            if (grey) WriteLevel(pic, w, h, sx, sy, GreyLevel(p[2], p[1], p[0]));
            else WriteColour(pic, w, h, sx, sy, p[2], p[1], p[0]);
            continue;
        }
        int i = PaletteIndex(row, j, bits);
        if (i == painter.key) continue;
        const uint8_t* c = painter.bmp->palette + 4 * i;
        if (grey) WriteLevel(pic, w, h, sx, sy, painter.levels[i]);
        else WriteColour(pic, w, h, sx, sy, c[2], c[1], c[0]);
    }
}

// Reads the rows from the bottom line up and draws those that land on the surface. A row
// the file holds only in part has its whole pixels drawn and ends the picture.
static void PaintRows(BmpReader* reader, const BmpLayout& bmp, int key, int x, int y)
{
    const int64_t w = es.surfaceWidth, h = es.surfaceHeight;
    int64_t cols = std::min(w, bmp.width), rows = std::min(h, bmp.height);
    int64_t skipped; // lines below the surface's height: the picture's bottom lines
    if (__builtin_mul_overflow(bmp.height - rows, bmp.rowBytes, &skipped)) return;
    if (skipped > reader->size - bmp.rowsAt || !SeekTo(reader, bmp.rowsAt + skipped)) return;

    RowPainter painter;
    PrepareRowPainter(bmp, key, &painter);
    int64_t from = std::max<int64_t>(0, -static_cast<int64_t>(x));
    int64_t to = std::min(cols, w - x);
    if (from >= to || y >= h || y + rows <= 0) return;
    std::vector<uint8_t> row(static_cast<size_t>(
        std::max(RowBufferBytes, std::min(bmp.rowBytes, reader->size - reader->pos))));
    for (int64_t k = 0; k < rows; ++k) {
        int64_t sy = y + rows - 1 - k;
        if (sy < 0 || sy >= h) {
            if (!SeekTo(reader, reader->pos + bmp.rowBytes)) return;
            continue;
        }
        int64_t got = ReadSome(reader, row.data(), bmp.rowBytes);
        int64_t whole = std::min(to, got * 8 / bmp.bits);
        PaintRow(painter, row.data(), from, whole, x, static_cast<int>(sy));
        if (got < bmp.rowBytes) return;
    }
}

BmpOutcome DecodeBmp(const ByteReader& source, int x, int y, int key)
{
    if (!source.readAt || !es.picBuf || es.surfaceWidth <= 0 || es.surfaceHeight <= 0) return BmpNothing;
    BmpReader reader{&source, std::max<int64_t>(0, source.size), 0};
    BmpLayout bmp{};
    if (!ReadHeaders(&reader, &bmp)) return BmpRefused;
    if (bmp.bits != 1 && bmp.bits != 2 && bmp.bits != 4 && bmp.bits != 8 && bmp.bits != 24)
        return BmpDepthNotDrawn;
    bmp.rowBytes = RowBytes(bmp, reader.size);
    if (bmp.rowBytes <= 0) return BmpNothing;
    PaintRows(&reader, bmp, key, x, y);
    return BmpDrawn;
}
