// Fonts of the text service: FreeType faces, one per cell height, and their glyphs
// rendered monochrome. Internal to platform/text*.cpp.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

// One glyph of a face: its advance and its ink (one byte per pixel, 1 = ink).
struct TextGlyph {
    int advance;  // pixels to the next glyph's origin
    int left;     // ink's left column from the origin
    int top;      // ink's top row above the baseline
    int width;    // ink columns
    int rows;     // ink rows
    std::vector<uint8_t> ink;
};

struct FT_LibraryRec_;
struct FT_FaceRec_;

// A face opened for one cell height, and the glyphs rendered from it so far.
struct LoadedFace {
    FT_FaceRec_* face;                                // FreeType's face (an FT_Face)
    int baseline;                                     // the baseline's row within the cell
    std::unordered_map<char32_t, TextGlyph> glyphs;   // by character, rendered on first use
};

// TextService: the text service's setting and what it has loaded, in one record.
// Faces and glyphs are kept per cell height: laying out a page must cost far less than
// a frame, and opening a face or rendering a glyph is the slow part.
struct TextService {
    std::string fontFile;            // named by the settings; empty: ask fontconfig
    bool fixedMetrics = false;       // tests' boxes in place of a face (UseFixedMetricsText)
    std::string resolvedFile;        // the file in use; empty: none found
    int resolvedIndex = 0;           // face index inside the file (collections)
    bool resolveTried = false;       // resolvedFile has been looked for
    bool failureReported = false;    // the one line on standard error about a missing font was written
    FT_LibraryRec_* library = nullptr;   // FreeType, started on first use (an FT_Library)
    std::map<int, LoadedFace> faces;     // by cell height; absent height: not tried yet
    std::map<int, bool> failedHeights;   // heights whose face could not be had: not tried again
};

// The one instance.
extern TextService textService;

// Forgets every loaded face; the next use looks the font file up again.
void SetFontFilePath(const std::string& path);

// The face for a cell of `height` rows: false when no font can be loaded.
// *baseline gets the baseline's row within the cell.
bool TextFontReady(int height, int* baseline);

// The glyph of a character in the face of `height` (TextFontReady must have said true).
const TextGlyph& TextFontGlyph(int height, char32_t c);

// The same from the desktop's font whatever the text service uses (text data included);
// the missing glyph is the face's glyph 0, which FreeType draws for a character it lacks.
bool FreeTypeFontReady(int height, int* baseline);
const TextGlyph& FreeTypeGlyph(int height, char32_t c);
TextGlyph FreeTypeMissingGlyph(int height);

// The line-break opportunities of a text (platform/line_break.h's values): from
// libunibreak on the desktop, from the text data's classes where it is in use.
void TextLineBreaks(const char32_t* text, int n, char* breaks);
