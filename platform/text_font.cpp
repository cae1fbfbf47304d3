// FreeType faces for the text service, found through fontconfig unless a file is named.
#include "platform/text_font.h"

#include <cstdio>

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include "platform/text.h"
#include "platform/text_data.h"

TextService textService;

// Loading fontconfig's configuration loses a few hundred bytes inside the library, once
// per process, and so does libdbus, both when SDL's video fails to start on a display that
// is not there and for the D-Bus connection SDL's window opens; the leak checker of
// sanitizer builds is told to let those pass, without a report of them on standard error
// (tests read the player's own lines there). The one list serves the whole program.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\nleak:libdbus-1.so\n"; }
extern "C" const char* __lsan_default_options() { return "print_suppressions=0"; }

static void ReleaseFaces()
{
    for (auto& entry : textService.faces) FT_Done_Face(entry.second.face);
    textService.faces.clear();
    textService.failedHeights.clear();
}

void SetFontFilePath(const std::string& path)
{
    ReleaseFaces();
    textService.fontFile = path;
    textService.resolvedFile.clear();
    textService.resolvedIndex = 0;
    textService.resolveTried = false;
    textService.failureReported = false;
}

void ResetTextService()
{
    StopUsingTextData();
    ReleaseFaces();
    if (textService.library) FT_Done_FreeType(textService.library);
    textService = TextService{};
}

// A sans-serif face that covers Japanese, as fontconfig chooses it.
static bool FindSystemFont()
{
    if (!FcInit()) return false;
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>("sans-serif:lang=ja"));
    if (!pattern) return false;
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    if (!match) return false;
    FcChar8* file = nullptr;
    int index = 0;
    bool found = FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file;
    if (found) {
        textService.resolvedFile = reinterpret_cast<const char*>(file);
        if (FcPatternGetInteger(match, FC_INDEX, 0, &index) == FcResultMatch) textService.resolvedIndex = index;
    }
    FcPatternDestroy(match);
    return found;
}

static bool ResolveFontFile()
{
    if (!textService.resolveTried) {
        textService.resolveTried = true;
        if (!textService.fontFile.empty())
            textService.resolvedFile = textService.fontFile;
        else if (!FindSystemFont())
            textService.resolvedFile.clear();
    }
    return !textService.resolvedFile.empty();
}

// The largest pixel size whose ascender and descender fit the cell, with the baseline
// placed so that the spare rows are shared above and below.
static bool FitFaceToCell(FT_Face face, int height, int* baseline)
{
    for (int size = height; size >= 1; --size) {
        if (FT_Set_Pixel_Sizes(face, 0, size)) continue;
        int ascender = static_cast<int>((face->size->metrics.ascender + 63) >> 6);
        int descender = static_cast<int>((-face->size->metrics.descender + 63) >> 6);
        if (ascender + descender <= height || size == 1) {
            *baseline = ascender + (height - ascender - descender) / 2;
            return true;
        }
    }
    return false;
}

static void ReportFailure(const char* what)
{
    if (textService.failureReported) return;
    textService.failureReported = true;
    std::fprintf(stderr, "tavolin: text font: %s%s%s; text is drawn as boxes\n", what,
                 textService.resolvedFile.empty() ? "" : ": ", textService.resolvedFile.c_str());
}

bool TextFontReady(int height, int* baseline)
{
    return TextDataInUse() ? TextDataFontReady(height, baseline) : FreeTypeFontReady(height, baseline);
}

const TextGlyph& TextFontGlyph(int height, char32_t c)
{
    return TextDataInUse() ? TextDataGlyph(height, c) : FreeTypeGlyph(height, c);
}

bool FreeTypeFontReady(int height, int* baseline)
{
    auto it = textService.faces.find(height);
    if (it != textService.faces.end()) {
        *baseline = it->second.baseline;
        return true;
    }
    if (textService.failedHeights.count(height)) return false;
    textService.failedHeights[height] = true;
    if (!textService.library && FT_Init_FreeType(&textService.library)) {
        textService.library = nullptr;
        ReportFailure("FreeType did not start");
        return false;
    }
    if (!ResolveFontFile()) {
        ReportFailure("no font found");
        return false;
    }
    FT_Face face = nullptr;
    if (FT_New_Face(textService.library, textService.resolvedFile.c_str(), textService.resolvedIndex, &face)) {
        ReportFailure("the font file did not load");
        return false;
    }
    int line = 0;
    if (!FitFaceToCell(face, height, &line)) {
        FT_Done_Face(face);
        ReportFailure("the font has no usable size");
        return false;
    }
    textService.failedHeights.erase(height);
    LoadedFace& loaded = textService.faces[height];
    loaded.face = face;
    loaded.baseline = line;
    *baseline = line;
    return true;
}

// Monochrome rendering: a pixel is ink or not, never grey. Grey bitmaps (embedded
// strikes of some fonts) are cut at half intensity.
static void CopyInk(const FT_Bitmap& bitmap, TextGlyph* glyph)
{
    glyph->width = static_cast<int>(bitmap.width);
    glyph->rows = static_cast<int>(bitmap.rows);
    glyph->ink.assign(static_cast<size_t>(glyph->width) * glyph->rows, 0);
    for (int r = 0; r < glyph->rows; ++r) {
        const unsigned char* row = bitmap.buffer + static_cast<long>(r) * bitmap.pitch;
        for (int c = 0; c < glyph->width; ++c) {
            bool ink = bitmap.pixel_mode == FT_PIXEL_MODE_MONO ? (row[c >> 3] >> (7 - (c & 7))) & 1
                                                                : row[c] >= 128;
            glyph->ink[static_cast<size_t>(r) * glyph->width + c] = ink ? 1 : 0;
        }
    }
}

// A glyph by its index in the face (FT_Load_Char's own way from a character).
static void RenderGlyph(FT_Face face, unsigned index, TextGlyph* glyph)
{
    *glyph = TextGlyph{0, 0, 0, 0, 0, {}};
    if (FT_Load_Glyph(face, index, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO)) return;
    FT_GlyphSlot slot = face->glyph;
    if (slot->format != FT_GLYPH_FORMAT_BITMAP && FT_Render_Glyph(slot, FT_RENDER_MODE_MONO)) return;
    glyph->advance = static_cast<int>((slot->advance.x + 32) >> 6);
    glyph->left = slot->bitmap_left;
    glyph->top = slot->bitmap_top;
    CopyInk(slot->bitmap, glyph);
}

const TextGlyph& FreeTypeGlyph(int height, char32_t c)
{
    LoadedFace& loaded = textService.faces.at(height);
    auto it = loaded.glyphs.find(c);
    if (it != loaded.glyphs.end()) return it->second;
    TextGlyph& glyph = loaded.glyphs[c];
    RenderGlyph(loaded.face, FT_Get_Char_Index(loaded.face, c), &glyph);
    return glyph;
}

TextGlyph FreeTypeMissingGlyph(int height)
{
    TextGlyph glyph;
    RenderGlyph(textService.faces.at(height).face, 0, &glyph);
    return glyph;
}
