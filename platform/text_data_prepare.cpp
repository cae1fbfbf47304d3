// Text data made on the desktop, from the libraries the browser lacks: glyphs from the
// same FreeType path the desktop draws with, the code page from iconv, the break classes
// from libunibreak's table.
#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/byte_order.h"
#include "platform/text_data.h"
#include "platform/text_font.h"

namespace {

const uint16_t NoUnit = 0xFFFF;
const uint16_t LeadByte = 0xFFFE;

// Appends the low `bytes` bytes of value at the blob's end in the blob's little-endian order;
// Put(out, 1, 4), for example, adds 01 00 00 00.
void Put(std::vector<uint8_t>* out, uint64_t value, int bytes)
{
    size_t at = out->size();
    out->resize(at + bytes);
    PutLe(out->data() + at, value, bytes);
}

void PutGlyph(std::vector<uint8_t>* out, const TextGlyph& g)
{
    // Advance, left and top may be negative: the cast writes their two's complement, so a left of
    // -1 goes out as 0xFFFF and reads back as i16 -1.
    Put(out, static_cast<uint16_t>(g.advance), 2);
    Put(out, static_cast<uint16_t>(g.left), 2);
    Put(out, static_cast<uint16_t>(g.top), 2);
    Put(out, g.width, 2);
    Put(out, g.rows, 2);
    // Ink is packed across the whole glyph with no padding at row ends: for a 3 x 3 glyph, pixel 8
    // (row 2, column 2) is bit 0 of byte 1, and the 9 pixels take 2 bytes.
    std::vector<uint8_t> bits((g.ink.size() + 7) / 8, 0);
    for (size_t i = 0; i < g.ink.size(); ++i)
        if (g.ink[i]) bits[i / 8] |= static_cast<uint8_t>(1 << (i % 8));
    out->insert(out->end(), bits.begin(), bits.end());
}

enum Probe { Converts, Incomplete, Invalid };

// What iconv makes of `bytes` alone: one UTF-16 unit, a sequence yet to end, or nothing.
Probe ProbeBytes(iconv_t cd, const char* bytes, size_t length, uint16_t* unit)
{
    // Resets the converter's state so a sequence left unfinished by the previous probe does not
    // join these bytes.
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    char* in = const_cast<char*>(bytes);
    size_t inLeft = length;
    char buffer[16];
    char* out = buffer;
    size_t outLeft = sizeof buffer;
    if (iconv(cd, &in, &inLeft, &out, &outLeft) == static_cast<size_t>(-1))
        return errno == EINVAL ? Incomplete : Invalid;
    // A character past U+FFFF comes out as a surrogate pair of 4 bytes, so it is Invalid here too.
    if (out - buffer != 2) return Invalid; // no unit, or more than one: not a table's
    *unit = static_cast<uint16_t>(static_cast<uint8_t>(buffer[0]) | static_cast<uint8_t>(buffer[1]) << 8);
    return Converts;
}

// The bytes iconv writes for one unit (0: none; a sequence of more than two bytes: none).
uint16_t UnitToBytes(iconv_t cd, char16_t unit)
{
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    char input[2] = {static_cast<char>(unit & 0xFF), static_cast<char>(unit >> 8)};
    char* in = input;
    size_t inLeft = 2;
    unsigned char buffer[8];
    char* out = reinterpret_cast<char*>(buffer);
    size_t outLeft = sizeof buffer;
    // A unit of 0 is never asked for (PutCodePage starts at 1), so a result of 0 only ever means
    // "none".
    if (iconv(cd, &in, &inLeft, &out, &outLeft) == static_cast<size_t>(-1)) return 0;
    size_t n = sizeof buffer - outLeft;
    // Two bytes combine as lead << 8 | trail, the same key PutCodePage builds in `first`; bytes
    // 0x81 0x40 give 0x8140.
    return n == 1 ? buffer[0] : n == 2 ? static_cast<uint16_t>(buffer[0] << 8 | buffer[1]) : 0;
}

bool PutCodePage(std::vector<uint8_t>* out, const std::string& name, std::string* error)
{
    // `to` reads the code page for the tables; `from` is only used for the way back.
    iconv_t to = iconv_open("UTF-16LE", name.c_str());
    if (to == reinterpret_cast<iconv_t>(-1)) {
        *error = "unknown code page \"" + name + "\"";
        return false;
    }
    iconv_t from = iconv_open(name.c_str(), "UTF-16LE");
    uint16_t single[256];
    std::vector<std::vector<uint16_t>> leads(256);
    bool ok = from != reinterpret_cast<iconv_t>(-1);
    for (int b = 0; b < 256 && ok; ++b) {
        char byte = static_cast<char>(b);
        // ProbeBytes writes single[b] only when it converts. Invalid is marked NoUnit here.
        // Incomplete makes b a lead byte whose 256 trail bytes are probed; pairs that fail keep
        // NoUnit from the assign.
        Probe p = ProbeBytes(to, &byte, 1, &single[b]);
        if (p == Invalid) single[b] = NoUnit;
        if (p != Incomplete) continue;
        single[b] = LeadByte;
        leads[b].assign(256, NoUnit);
        for (int t = 0; t < 256 && ok; ++t) {
            char pair[2] = {byte, static_cast<char>(t)};
            // A pair that is still Incomplete needs a third byte, which the blob cannot hold, so
            // the whole code page is refused.
            ok = ProbeBytes(to, pair, 2, &leads[b][t]) != Incomplete;
            if (!ok) *error = "the code page \"" + name + "\" has sequences longer than two bytes";
        }
    }
    // The way back, where iconv does not take the first sequence that gives the unit.
    std::vector<uint16_t> first(0x10000, 0);
    std::vector<bool> seen(0x10000, false);
    // Bytes are scanned in ascending order, each single byte before its own pairs, and `seen`
    // keeps the earliest. That makes first[u] the sequence a reader of the blob takes by default.
    for (int b = 0; b < 256; ++b) {
        if (single[b] != NoUnit && single[b] != LeadByte && !seen[single[b]]) first[single[b]] = b, seen[single[b]] = true;
        for (int t = 0; t < 256 && !leads[b].empty(); ++t)
            if (leads[b][t] != NoUnit && !seen[leads[b][t]]) first[leads[b][t]] = b << 8 | t, seen[leads[b][t]] = true;
    }
    std::vector<std::pair<uint16_t, uint16_t>> exceptions;
    // Only units whose reverse conversion differs from first[u] are stored. This covers a unit
    // iconv refuses (bytes 0) and one no sequence gives that iconv still converts. Surrogates are
    // skipped because alone they are no character.
    for (int u = 1; u < 0x10000 && ok; ++u) {
        if (u >= 0xD800 && u <= 0xDFFF) continue;
        uint16_t bytes = UnitToBytes(from, static_cast<char16_t>(u));
        if (bytes != first[u]) exceptions.push_back({static_cast<uint16_t>(u), bytes});
    }
    iconv_close(to);
    if (from != reinterpret_cast<iconv_t>(-1)) iconv_close(from);
    if (!ok) return false;
    Put(out, name.size(), 4);
    out->insert(out->end(), name.begin(), name.end());
    for (int b = 0; b < 256; ++b) Put(out, single[b], 2);
    // Bytes that are not leads have empty vectors and add nothing, so only lead bytes' tables
    // appear, lowest first.
    for (int b = 0; b < 256; ++b)
        for (uint16_t unit : leads[b]) Put(out, unit, 2);
    Put(out, exceptions.size(), 4);
    for (auto [unit, bytes] : exceptions) {
        Put(out, unit, 2);
        Put(out, bytes, 2);
    }
    return true;
}

void PutBreakRuns(std::vector<uint8_t>* out)
{
    std::vector<std::pair<char32_t, BreakClass>> runs;
    // Every code point is asked, surrogates included; a run starts only where the class changes
    // from the one before.
    for (char32_t c = 0; c <= 0x10FFFF; ++c) {
        BreakClass k = NativeBreakClass(c);
        if (runs.empty() || runs.back().second != k) runs.push_back({c, k});
    }
    Put(out, runs.size(), 4);
    for (auto [first, k] : runs) {
        Put(out, first, 4);
        Put(out, k, 1);
    }
}

bool PutFont(std::vector<uint8_t>* out, int height, const std::u32string& chars, std::string* error)
{
    int baseline = 0;
    // The height is written as u16, hence the upper bound.
    if (height <= 0 || height > 0xFFFF || !FreeTypeFontReady(height, &baseline)) {
        *error = "no font for the height " + std::to_string(height);
        return false;
    }
    Put(out, height, 2);
    Put(out, baseline, 2);
    PutGlyph(out, FreeTypeMissingGlyph(height));
    // `chars` arrives sorted and without duplicates from PrepareTextData, as the blob's glyph list
    // requires. A character the face lacks still gets an entry, rendered from glyph 0.
    Put(out, chars.size(), 4);
    for (char32_t c : chars) {
        Put(out, c, 4);
        PutGlyph(out, FreeTypeGlyph(height, c));
    }
    return true;
}

} // namespace

bool PrepareTextData(const std::u32string& chars, const std::vector<int>& heights, const std::string& codePageName,
                     std::vector<uint8_t>* blob, std::string* error)
{
    // Characters and heights are sorted and made unique: the glyph list must be sorted by
    // character, and a repeated height would write its font twice.
    std::u32string sorted = chars;
    std::sort(sorted.begin(), sorted.end());
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
    std::vector<int> fonts = heights;
    std::sort(fonts.begin(), fonts.end());
    fonts.erase(std::unique(fonts.begin(), fonts.end()), fonts.end());
    std::vector<uint8_t> out = {'T', 'V', 'T', 'D'};
    Put(&out, 1, 4);
    if (!PutCodePage(&out, codePageName, error)) return false;
    PutBreakRuns(&out);
    Put(&out, fonts.size(), 4);
    for (int height : fonts)
        if (!PutFont(&out, height, sorted, error)) return false;
    *blob = std::move(out);
    return true;
}
