// BMP headers checked against what DecodeBmp draws: 1, 2, 4, 8 or 24 bits, an
// information header of 40 bytes or more, rows stored plain and bottom-up.
#include "render/bmp_header.h"

static uint32_t Le32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24; }
static int Le16(const uint8_t* p) { return p[0] | p[1] << 8; }

static const char* CompressionName(uint32_t compression)
{
    switch (compression) {
    case 1: return "RLE8";
    case 2: return "RLE4";
    case 3: return "bit fields";
    case 4: return "JPEG";
    case 5: return "PNG";
    default: return "an unknown compression";
    }
}

static void JudgeDrawing(BmpFacts* facts, uint32_t compression)
{
    int bits = facts->bits;
    if (bits != 1 && bits != 2 && bits != 4 && bits != 8 && bits != 24)
        facts->reason = std::to_string(bits) + "-bit pictures are not drawn (the player draws 1, 2, 4, 8 and 24 bits)";
    else if (compression != 0)
        facts->reason = std::string("compressed (") + CompressionName(compression) +
                        ") pictures are drawn as plain rows and come out garbled";
    else if (facts->height < 0)
        facts->reason = "top-down rows (a negative height) are not drawn";
    else if (facts->width <= 0 || facts->height == 0)
        facts->reason = "the picture has no pixels";
    facts->drawn = facts->reason.empty();
}

BmpFacts ReadBmpFacts(const ByteReader& source)
{
    BmpFacts facts;
    uint8_t head[54] = {};
    int64_t got = source.readAt ? source.readAt(source.context, 0, head, source.size < 54 ? source.size : 54) : 0;
    if (got < 18 || head[0] != 'B' || head[1] != 'M') {
        facts.reason = "not a BMP file (it does not begin with \"BM\")";
        return facts;
    }
    uint32_t infoBytes = Le32(head + 14);
    if (infoBytes < 40) {
        facts.reason = infoBytes == 12 ? "an OS/2 BMP header (12 bytes) is not read; save it as a Windows BMP"
                                       : "the BMP information header is too small";
        return facts;
    }
    if (got < 54 || 14 + static_cast<int64_t>(infoBytes) > Le32(head + 10)) {
        facts.reason = "the BMP headers are cut short";
        return facts;
    }
    facts.isBmp = true;
    facts.width = static_cast<int32_t>(Le32(head + 18));
    facts.height = static_cast<int32_t>(Le32(head + 22));
    facts.bits = Le16(head + 28);
    JudgeDrawing(&facts, Le32(head + 30));
    return facts;
}
