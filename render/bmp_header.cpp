// A BMP's headers in words: whether the player draws it is decided by JudgeBmp, the
// decoder's own check, and only the reason is put together here.
#include "render/bmp_header.h"

// Little-endian reads. The top byte is widened to uint32_t first, so a byte of 128 or more is not
// shifted into a signed int's sign bit.
static uint32_t Le32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24; }
static int Le16(const uint8_t* p) { return p[0] | p[1] << 8; }

// These are the BMP compression field's names for 1 to 5. A value of 0 (plain rows) never reaches
// here, since DrawingReason returns early for it.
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

// Why the player draws nothing, or draws it wrong, as JudgeBmp decided; empty when drawn
// as meant.
static std::string DrawingReason(BmpOutcome outcome, const BmpFacts& facts, uint32_t compression, int64_t rowsAt,
                                 int64_t size)
{
    int bits = facts.bits;
    // The depth outcome is checked first, then a drawn picture, which is faulted only for
    // compression. The other outcomes are told apart by the header fields: e.g. rows at byte 1078
    // of a 1000-byte file take the "file ends" reason.
    if (outcome == BmpDepthNotDrawn)
        return std::to_string(bits) + "-bit pictures are not drawn (the player draws 1, 2, 4, 8 and 24 bits)";
    if (outcome == BmpDrawn)
        return compression == 0 ? "" : std::string("compressed (") + CompressionName(compression) +
                                           ") pictures are drawn as plain rows and come out garbled";
    if (facts.height < 0) return "top-down rows (a negative height) are not drawn";
    if (facts.width <= 0 || facts.height == 0) return "the picture has no pixels";
    if (rowsAt >= size)
        return "its pixel rows would start at byte " + std::to_string(rowsAt) + ", but the file ends at byte " +
               std::to_string(size) + ": nothing is drawn";
    return "its " + std::to_string(size - rowsAt) + " bytes of pixel rows are too few for " +
           std::to_string(facts.height) + " rows of " + std::to_string(facts.width) + " pixels: nothing is drawn";
}

BmpFacts ReadBmpFacts(const ByteReader& source)
{
    BmpFacts facts;
    BmpLayout layout;
    BmpOutcome outcome = JudgeBmp(source, &layout);
    uint8_t head[54] = {};
    // At most the 54 bytes of both headers are read. A source without readAt counts as zero bytes,
    // and so as not a BMP.
    int64_t got = source.readAt ? source.readAt(source.context, 0, head, source.size < 54 ? source.size : 54) : 0;
    // Eighteen bytes reach through the information header's size at offset 14.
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
    // From here on, the width, height, depth, compression and row offset at offsets 10 to 33 need
    // the full 54 bytes.
    if (outcome == BmpRefused || got < 54) {
        facts.reason = "the BMP headers are cut short";
        return facts;
    }
    facts.isBmp = true;
    facts.width = static_cast<int32_t>(Le32(head + 18));
    facts.height = static_cast<int32_t>(Le32(head + 22));
    facts.bits = Le16(head + 28);
    facts.reason = DrawingReason(outcome, facts, Le32(head + 30), Le32(head + 10), source.size);
    facts.drawn = facts.reason.empty();
    return facts;
}
