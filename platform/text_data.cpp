// The text data's reader and the services it stands in for (see text_data.h).
#include "platform/text_data.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>
#include <strings.h>
#include <unordered_map>

#include "platform/byte_order.h"
#include "platform/platform_settings.h"
#include "platform/text_font.h"

namespace {

// A table value meaning the byte, or the lead and trail pair, gives no character.
const uint16_t NoUnit = 0xFFFF;
// In the single-byte table, marks a byte that starts a two-byte sequence; its 256 trail units
// follow in the blob and land in leads.
const uint16_t LeadByte = 0xFFFE;

// One cell height's glyphs; notdef is what any character without a glyph of its own is drawn as.
struct DataFont {
    int baseline = 0;
    TextGlyph notdef{};
    std::unordered_map<char32_t, TextGlyph> glyphs;
};

// A run gives its class to every character from first up to the next run's first.
struct BreakRun {
    char32_t first;
    BreakClass breakClass;
};

// TextData: the loaded blob, in one record.
struct TextData {
    bool inUse = false;
    std::string codePage;
    // The unit of each byte when it stands alone, or NoUnit, or LeadByte.
    uint16_t single[256] = {};
    std::map<int, std::vector<uint16_t>> leads;    // by lead byte: the unit of each trail
    std::unordered_map<char16_t, uint16_t> back;   // unit to its bytes in the code page (0: none)
    std::vector<BreakRun> breakRuns;               // sorted by first
    std::map<int, DataFont> fonts;                 // by cell height
    std::set<char32_t> reportedMissing;            // characters said once on standard error
    std::set<int> reportedHeights;
};
// Replaced as a whole only by a load that succeeds, so a damaged blob leaves the data in use
// before it untouched.
TextData data;

// Reads the blob front to back; any read past its end makes `ok` false.
struct Reader {
    const std::vector<uint8_t>& bytes;
    size_t at = 0;
    bool ok = true;
    const uint8_t* Take(size_t n)
    {
        // Written as a subtraction so that at + n cannot overflow; at never passes the size. Once
        // a read fails every later one fails too, so callers read on and check ok once.
        if (!ok || bytes.size() - at < n) {
            ok = false;
            return nullptr;
        }
        const uint8_t* p = bytes.data() + at;
        at += n;
        return p;
    }
    // A failed read gives 0.
    uint32_t U16() { const uint8_t* p = Take(2); return p ? GetLe16(p) : 0; }
    uint32_t U32() { const uint8_t* p = Take(4); return p ? GetLe32(p) : 0; }
    // Sign-extends the 16 bits: 0xFFFE reads as -2.
    int I16() { return static_cast<int16_t>(U16()); }
};

// The ink is packed one bit per pixel, row by row, lowest bit first, padded to a whole byte: a 3 x
// 3 glyph takes 2 bytes. A failed size read gives 0 pixels, and Take then fails on the reader's
// state.
bool ReadGlyph(Reader& in, TextGlyph* glyph)
{
    glyph->advance = in.I16();
    glyph->left = in.I16();
    glyph->top = in.I16();
    glyph->width = static_cast<int>(in.U16());
    glyph->rows = static_cast<int>(in.U16());
    size_t pixels = static_cast<size_t>(glyph->width) * glyph->rows;
    const uint8_t* bits = in.Take((pixels + 7) / 8);
    if (!bits) return false;
    glyph->ink.resize(pixels);
    for (size_t i = 0; i < pixels; ++i) glyph->ink[i] = (bits[i / 8] >> (i % 8)) & 1;
    return true;
}

// Layout: name length, name, 256 single units, then 256 trail units for each lead byte in
// ascending order, then the exception pairs.
bool ReadCodePage(Reader& in, TextData* out)
{
    uint32_t nameLength = in.U32();
    const uint8_t* name = in.Take(nameLength);
    if (!name) return false;
    out->codePage.assign(reinterpret_cast<const char*>(name), nameLength);
    for (int b = 0; b < 256; ++b) out->single[b] = static_cast<uint16_t>(in.U16());
    for (int b = 0; b < 256 && in.ok; ++b) {
        if (out->single[b] != LeadByte) continue;
        std::vector<uint16_t>& trails = out->leads[b];
        trails.resize(256);
        for (int t = 0; t < 256; ++t) trails[t] = static_cast<uint16_t>(in.U16());
    }
    // The way back: the first sequence that gives a unit, then the exceptions.
    for (int b = 0; b < 256; ++b)
        if (out->single[b] != NoUnit && out->single[b] != LeadByte) out->back.emplace(out->single[b], b);
    // std::map walks leads in ascending order, and emplace keeps the first value, so single bytes
    // win over pairs, and lower leads and trails win among pairs. A pair is stored as lead << 8 |
    // trail: lead 0x81, trail 0x40 gives 0x8140.
    for (const auto& [lead, trails] : out->leads)
        for (int t = 0; t < 256; ++t)
            if (trails[t] != NoUnit) out->back.emplace(trails[t], static_cast<uint16_t>(lead << 8 | t));
    uint32_t exceptions = in.U32();
    for (uint32_t i = 0; i < exceptions && in.ok; ++i) {
        char16_t unit = static_cast<char16_t>(in.U16());
        // Exceptions overwrite whatever the tables chose.
        out->back[unit] = static_cast<uint16_t>(in.U16());
    }
    return in.ok;
}

// Runs must rise strictly, and classes may go no higher than BreakXX. The first run must start at
// 0, so every character falls in some run.
bool ReadBreakRuns(Reader& in, TextData* out)
{
    uint32_t runs = in.U32();
    for (uint32_t i = 0; i < runs && in.ok; ++i) {
        char32_t first = in.U32();
        const uint8_t* c = in.Take(1);
        if (!c || *c > BreakXX || (!out->breakRuns.empty() && first <= out->breakRuns.back().first)) return false;
        out->breakRuns.push_back({first, static_cast<BreakClass>(*c)});
    }
    return in.ok && !out->breakRuns.empty() && out->breakRuns[0].first == 0;
}

bool ReadFonts(Reader& in, TextData* out)
{
    uint32_t fonts = in.U32();
    for (uint32_t f = 0; f < fonts && in.ok; ++f) {
        int height = static_cast<int>(in.U16());
        // A repeated height reuses the same font: its baseline and notdef are overwritten, and its
        // glyphs are merged.
        DataFont& font = out->fonts[height];
        font.baseline = static_cast<int>(in.U16());
        if (!ReadGlyph(in, &font.notdef)) return false;
        uint32_t glyphs = in.U32();
        for (uint32_t g = 0; g < glyphs && in.ok; ++g) {
            char32_t c = in.U32();
            if (!ReadGlyph(in, &font.glyphs[c])) return false;
        }
    }
    return in.ok;
}

} // namespace

bool UseTextData(const std::vector<uint8_t>& blob, std::string* error)
{
    Reader in{blob};
    const uint8_t* magic = in.Take(4);
    TextData loaded;
    // Magic "TVTD" and version 1.
    bool ok = magic && std::equal(magic, magic + 4, "TVTD") && in.U32() == 1;
    if (!ok) {
        *error = "not text data (or of another version)";
        return false;
    }
    // Bytes left after the fonts count as damage as well.
    if (!ReadCodePage(in, &loaded) || !ReadBreakRuns(in, &loaded) || !ReadFonts(in, &loaded) || in.at != blob.size()) {
        *error = "damaged text data";
        return false;
    }
    loaded.inUse = true;
    data = std::move(loaded);
    return true;
}

// Back to the empty record, which is not in use.
void StopUsingTextData() { data = TextData{}; }
bool TextDataInUse() { return data.inUse; }

bool TextDataFontReady(int height, int* baseline)
{
    auto it = data.fonts.find(height);
    if (it == data.fonts.end()) {
        // Each missing height is reported once per load.
        if (data.reportedHeights.insert(height).second)
            std::fprintf(stderr, "tavolin: text data: no font of height %d; text is drawn as boxes\n", height);
        return false;
    }
    *baseline = it->second.baseline;
    return true;
}

const TextGlyph& TextDataGlyph(int height, char32_t c)
{
    // The height must have a font; otherwise at() throws std::out_of_range.
    const DataFont& font = data.fonts.at(height);
    auto it = font.glyphs.find(c);
    if (it != font.glyphs.end()) return it->second;
    if (data.reportedMissing.insert(c).second)
        std::fprintf(stderr, "tavolin: text data: no glyph for U+%04X; drawn as a missing glyph\n",
                     static_cast<unsigned>(c));
    return font.notdef;
}

BreakClass TextDataBreakClass(char32_t c)
{
    // The first run starting after c; the run before it holds c. With runs at 0 and 0x41, c = 0x41
    // gives the run at 0x41.
    auto it = std::upper_bound(data.breakRuns.begin(), data.breakRuns.end(), c,
                               [](char32_t v, const BreakRun& run) { return v < run.first; });
    return it == data.breakRuns.begin() ? BreakXX : std::prev(it)->breakClass;
}

void TextDataLineBreaks(const char32_t* text, int n, char* breaks)
{
    std::vector<BreakClass> classes(n);
    for (int i = 0; i < n; ++i) classes[i] = TextDataBreakClass(text[i]);
    ComputeLineBreaks(classes.data(), n, breaks);
}

const char* TextDataCodePage() { return data.codePage.c_str(); }

// The unit of the sequence at bytes[i], and its length; 0 when it is no character.
static int DecodeAt(const uint8_t* bytes, int length, int i, char16_t* unit)
{
    // A byte with no unit, or a lead byte without a valid trail, gives 0, and the caller moves on
    // by one byte.
    uint16_t u = data.single[bytes[i]];
    if (u == NoUnit) return 0;
    if (u != LeadByte) {
        *unit = u;
        return 1;
    }
    // A lead byte at the end lacks its trail.
    if (i + 1 >= length) return 0;
    uint16_t pair = data.leads[bytes[i]][bytes[i + 1]];
    if (pair == NoUnit) return 0;
    *unit = pair;
    return 2;
}

int TextDataToUtf16(const char* bytes, int length, char16_t* out, int capacity)
{
    // Writes at most capacity - 1 units plus a terminating 0, stopping at a NUL byte or at length.
    // Returns the units written, the terminator included: capacity 1 writes only the 0 and returns
    // 1.
    if (capacity <= 0) return 0;
    int n = 0;
    while (n < length && bytes[n] != 0) ++n;
    const uint8_t* in = reinterpret_cast<const uint8_t*>(bytes);
    int count = 0;
    for (int i = 0; i < n && count < capacity - 1;) {
        char16_t unit = 0xFFFD;
        int used = DecodeAt(in, n, i, &unit);
        out[count++] = used ? unit : 0xFFFD;
        i += used ? used : 1; // a byte that is no character is skipped alone
    }
    out[count] = 0;
    return count + 1;
}

int TextDataFirstInvalidByte(const char* bytes, int length)
{
    const uint8_t* in = reinterpret_cast<const uint8_t*>(bytes);
    // Unlike the conversion, this does not stop at a NUL byte; it returns the offset of the first
    // byte that starts no character, or -1.
    for (int i = 0; i < length;) {
        char16_t unit;
        int used = DecodeAt(in, length, i, &unit);
        if (!used) return i;
        i += used;
    }
    return -1;
}

std::string TextDataFromUtf16(const char16_t* text)
{
    std::string out;
    for (const char16_t* p = text; *p; ++p) {
        auto it = data.back.find(*p);
        // A unit with no way back becomes '?'; two-byte sequences are written high byte first.
        uint16_t bytes = it == data.back.end() ? 0 : it->second;
        if (bytes == 0 && *p != 0) out += '?';
        else if (bytes > 0xFF) {
            out += static_cast<char>(bytes >> 8);
            out += static_cast<char>(bytes & 0xFF);
        } else out += static_cast<char>(bytes);
    }
    return out;
}

bool SetDataCodePage(const char* name)
{
    // Only the loaded code page's name is accepted, compared without regard to ASCII case; the
    // name is stored as the caller wrote it.
    if (strcasecmp(name, data.codePage.c_str()) != 0) return false;
    platformSettings.deviceCodePage = name;
    return true;
}
