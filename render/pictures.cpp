// BMP pictures (1, 2, 4, 8 and 24 bits, rows taken as uncompressed) decoded into picBuf.
//
// Files come from the handheld and from today's tools alike, and some are broken: every
// read is bounded by the picture's own bytes (a compiled scenario's next record follows
// them), buffers hold a bounded chunk of rows (or one row, when that is longer), and the
// work done is bounded by the surface, never by the sizes a file claims.
#include "render/pictures.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/byte_order.h"
#include "render/palette_rows.h"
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

// Per-picture lookups, made once: the palette as ready surface pixels and as levels; the
// transparent index (-1: none); and a level for every sum of a 24-bit pixel's channels.
struct RowPainter {
    const BmpLayout* bmp;
    PaletteLookup palette;
    uint8_t levels[PaletteEntries];
    uint8_t sumLevels[3 * 255 + 1];
    int key;
};

static void PrepareRowPainter(const BmpLayout& bmp, int key, RowPainter* painter)
{
    painter->bmp = &bmp;
    painter->key = bmp.bits != 24 ? key : -1;
    MakePaletteLookup(bmp.palette, &painter->palette);
    for (int i = 0; i < PaletteEntries; ++i) {
        const uint8_t* c = bmp.palette + 4 * i;
        painter->levels[i] = static_cast<uint8_t>(GreyLevel(c[2], c[1], c[0]));
    }
    for (int sum = 0; sum <= 3 * 255; ++sum) painter->sumLevels[sum] = static_cast<uint8_t>(GreyLevel(sum, 0, 0));
}

// One 2-bit field of a grey surface at pixel n.
static void PutLevelAt(uint8_t* bits, int64_t n, int level)
{
    using namespace surface_detail;
    uint8_t& byte = bits[n >> 2];
    byte = static_cast<uint8_t>((byte & levelKeep[n & 3]) | (level & 3) << levelShift[n & 3]);
}

// Calls `pixel` with the palette index of every column of [from, to) in turn. Whole
// bytes are taken apart with fixed shifts; only the columns at the ends go one by one.
template <int Bits, typename Pixel>
static void ForEachIndex(const uint8_t* row, int64_t from, int64_t to, Pixel pixel)
{
    constexpr int perByte = 8 / Bits, mask = (1 << Bits) - 1;
    int64_t j = from;
    for (; j < to && j % perByte; ++j) pixel(PaletteIndex(row, j, Bits));
    for (; j + perByte <= to; j += perByte) {
        const int byte = row[j / perByte];
        for (int p = 0; p < perByte; ++p) pixel((byte >> (8 - Bits * (p + 1))) & mask);
    }
    for (; j < to; ++j) pixel(PaletteIndex(row, j, Bits));
}

// Palette pixels of columns [from, to) into colour pixels from `out` on. Without a
// transparent index each pixel is one 4-byte store whose spare byte the next pixel
// overwrites, and the last one is stored as 3 bytes.
template <int Bits>
static void PaletteRowColour(const RowPainter& painter, const uint8_t* row, int64_t from, int64_t to, uint8_t* out)
{
    if (from >= to) return;
    if (PaletteRowShuffled(Bits, painter.palette, painter.key, row, from, to, out)) return;
    if (painter.key >= 0) {
        // A transparent pixel is stored into a sink instead of being branched over:
        // in noisy pictures the branch would be mispredicted half the time.
        uint8_t sink[4];
        ForEachIndex<Bits>(row, from, to, [&](int i) {
            std::memcpy(i != painter.key ? out : sink, &painter.palette.pixels[i], 3);
            out += 3;
        });
        return;
    }
    ForEachIndex<Bits>(row, from, to - 1, [&](int i) {
        std::memcpy(out, &painter.palette.pixels[i], 4);
        out += 3;
    });
    std::memcpy(out, &painter.palette.pixels[PaletteIndex(row, to - 1, Bits)], 3);
}

// Palette pixels of columns [from, to) into levels from surface pixel n on; transparent
// ones go to a sink, as on the colour path.
template <int Bits>
static void PaletteRowGrey(const RowPainter& painter, const uint8_t* row, int64_t from, int64_t to, int64_t n)
{
    using namespace surface_detail;
    uint8_t sink = 0;
    ForEachIndex<Bits>(row, from, to, [&](int i) {
        uint8_t& byte = i != painter.key ? es.picBuf[n >> 2] : sink;
        byte = static_cast<uint8_t>((byte & levelKeep[n & 3]) | (painter.levels[i] & 3) << levelShift[n & 3]);
        ++n;
    });
}

// Draws columns [from, to) of one row at surface line sy, column j landing at x + j; the
// caller has clipped them to the surface. The same pixels as WriteColour / WriteLevel of
// each point, a row at a time.
static void PaintRow(const RowPainter& painter, const uint8_t* row, int64_t from, int64_t to, int x, int sy)
{
    if (from >= to) return;
    const int64_t w = es.surfaceWidth, h = es.surfaceHeight;
    const int64_t n = (h - 1 - sy) * w + x + from; // surface pixel of column `from`
    const bool grey = GreyPath();
    if (painter.bmp->bits == 24) {
        if (!grey) {
            std::memcpy(es.picBuf + 3 * n, row + 3 * from, static_cast<size_t>(3 * (to - from)));
            return;
        }
        for (int64_t j = from; j < to; ++j) {
            const uint8_t* p = row + 3 * j;
            PutLevelAt(es.picBuf, n + j - from, painter.sumLevels[p[0] + p[1] + p[2]]);
        }
        return;
    }
    uint8_t* out = es.picBuf + 3 * n;
    switch (painter.bmp->bits) {
    case 1: grey ? PaletteRowGrey<1>(painter, row, from, to, n) : PaletteRowColour<1>(painter, row, from, to, out); break;
    case 2: grey ? PaletteRowGrey<2>(painter, row, from, to, n) : PaletteRowColour<2>(painter, row, from, to, out); break;
    case 4: grey ? PaletteRowGrey<4>(painter, row, from, to, n) : PaletteRowColour<4>(painter, row, from, to, out); break;
    default: grey ? PaletteRowGrey<8>(painter, row, from, to, n) : PaletteRowColour<8>(painter, row, from, to, out); break;
    }
}

// Rows are read in chunks of whole rows, up to this many bytes (or one row, when a row
// is longer), and never past the picture's own bytes.
static constexpr int64_t ChunkBytes = 256 * 1024;

// Stored rows handed out one at a time from chunks read ahead.
struct RowChunks {
    std::vector<uint8_t> buffer;
    int64_t held = 0, at = 0; // bytes in the buffer, and where the next row starts
};

// The next stored row: its bytes and how many of them the picture holds (fewer than
// rowBytes only for the last row the file holds in part). `rowsLeft` bounds the read-ahead.
static const uint8_t* NextRow(BmpReader* reader, const BmpLayout& bmp, int64_t rowsLeft, RowChunks* chunks,
                              int64_t* got)
{
    if (chunks->at >= chunks->held) {
        int64_t rows = std::clamp<int64_t>(ChunkBytes / bmp.rowBytes, 1, rowsLeft);
        int64_t want = std::min(rows * bmp.rowBytes, reader->size - reader->pos);
        chunks->buffer.resize(static_cast<size_t>(std::max(RowBufferBytes, want)));
        chunks->held = ReadSome(reader, chunks->buffer.data(), want);
        chunks->at = 0;
    }
    const uint8_t* row = chunks->buffer.data() + chunks->at;
    *got = std::min(bmp.rowBytes, chunks->held - chunks->at);
    chunks->at += bmp.rowBytes;
    return row;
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
    // Rows k below the surface's bottom line (sy >= h) are passed over in one seek; rows
    // above its top line (sy < 0) come last and are not read at all.
    int64_t first = std::max<int64_t>(0, y + rows - h), passed;
    if (__builtin_mul_overflow(first, bmp.rowBytes, &passed) || passed > reader->size - reader->pos ||
        !SeekTo(reader, reader->pos + passed))
        return;
    int64_t last = std::min(rows, y + rows); // rows k < last have sy >= 0
    RowChunks chunks;
    for (int64_t k = first; k < last; ++k) {
        int64_t got;
        const uint8_t* row = NextRow(reader, bmp, last - k, &chunks, &got);
        int64_t whole = std::min(to, got * 8 / bmp.bits);
        PaintRow(painter, row, from, whole, x, static_cast<int>(y + rows - 1 - k));
        if (got < bmp.rowBytes) return;
    }
}

static BmpOutcome Judge(BmpReader* reader, BmpLayout* bmp)
{
    *bmp = BmpLayout{};
    if (!reader->source->readAt) return BmpNothing;
    if (!ReadHeaders(reader, bmp)) return BmpRefused;
    if (bmp->bits != 1 && bmp->bits != 2 && bmp->bits != 4 && bmp->bits != 8 && bmp->bits != 24)
        return BmpDepthNotDrawn;
    bmp->rowBytes = RowBytes(*bmp, reader->size);
    return bmp->rowBytes > 0 ? BmpDrawn : BmpNothing;
}

BmpOutcome JudgeBmp(const ByteReader& source, BmpLayout* layout)
{
    BmpReader reader{&source, std::max<int64_t>(0, source.size), 0};
    return Judge(&reader, layout);
}

BmpOutcome DecodeBmp(const ByteReader& source, int x, int y, int key)
{
    if (!source.readAt || !es.picBuf || es.surfaceWidth <= 0 || es.surfaceHeight <= 0) return BmpNothing;
    BmpReader reader{&source, std::max<int64_t>(0, source.size), 0};
    BmpLayout bmp;
    BmpOutcome outcome = Judge(&reader, &bmp);
    if (outcome == BmpDrawn) PaintRows(&reader, bmp, key, x, y);
    return outcome;
}
