// Graphic list findings: the loader's own line reader decides what is ignored.
#include "scenario/graphic_list_check.h"

#include "platform/codepage.h"
#include "render/bmp_header.h"
#include "scenario/picture_source.h"
#include "scenario/story_text.h"
#include "scenario/text_scenario.h"
#include "state/engine_state.h"

static constexpr size_t ListLineBytes = 255; // what the loader keeps of a line

static int TwoDigits(const std::string& b) { return (b[1] - '0') * 10 + (b[2] - '0'); }

static void CheckLine(const std::string& file, const StoryLine& line, bool setDefined[100], int lineOf[100],
                      Problems* problems)
{
    // The loader keeps only the first 255 bytes, so the check decodes just those; the finding
    // points at column 256, the first byte dropped.
    std::string bytes = line.bytes.substr(0, ListLineBytes);
    if (line.bytes.size() > ListLineBytes)
        AddProblem(problems, Finding(file, line.number, ListLineBytes + 1, false,
                                     "line longer than 255 bytes: the rest is cut off"));
    // One unit more than the kept bytes leaves room for the terminator, and DeviceToUtf16 is given
    // that same capacity.
    char16_t units[ListLineBytes + 1];
    DeviceToUtf16(bytes.data(), static_cast<int>(bytes.size()), units, ListLineBytes + 1);
    // A non-null result is the loader's reason for ignoring the line; such a line is reported at
    // column 1 and is recorded in neither lineOf nor setDefined.
    const char* ignored = ApplyGraphicListLine(units);
    if (ignored) {
        AddProblem(problems, Finding(file, line.number, 1, false, ignored));
        return;
    }
    if (bytes[0] == '#') {
        // TwoDigits reads bytes 1 and 2 as decimal digits without checking them: "#07 a.bmp" gives
        // 0 * 10 + 7 = 7.
        int index = TwoDigits(bytes);
        // lineOf keeps only the latest defining line, so a third definition of the same picture is
        // reported against the second.
        if (lineOf[index])
            AddProblem(problems, Finding(file, line.number, 2, true, "picture " + bytes.substr(1, 2) +
                                         " is defined again: this line replaces line " + std::to_string(lineOf[index])));
        lineOf[index] = line.number;
    } else if (bytes[0] == '%') {
        // A set counts as defined by its line alone, whatever pictures it names.
        setDefined[TwoDigits(bytes)] = true;
    }
}

// Sets are checked once the whole list is read: a set may name a picture defined below it.
static void CheckSets(const std::string& file, const std::vector<StoryLine>& lines, const int lineOf[100],
                      Problems* problems)
{
    for (const StoryLine& line : lines) {
        // Unlike CheckGraphicList, this loop also stops at an empty line.
        if (line.bytes.empty() || line.bytes[0] == '*') return;
        // Fewer than three bytes would leave TwoDigits reading past the line.
        if (line.bytes[0] != '%' || line.bytes.size() < 3) continue;
        int set = TwoDigits(line.bytes);
        if (set < 0 || set >= GraphicSetSlots) continue;
        for (int k = 0; k < GraphicSetEntries; ++k) {
            // The entries come from the tables as the whole list left them, so a set named on
            // several lines is checked with its final entries on each of them.
            int picture = es.graphicSet[set][k];
            // A negative entry is an empty place and needs no # line.
            if (picture >= 0 && !lineOf[picture])
                AddProblem(problems, Finding(file, line.number, 5, false, "set " + line.bytes.substr(1, 2) +
                                             " names picture " + std::to_string(picture) + ", which no # line defines"));
        }
    }
}

void CheckGraphicList(const std::string& file, const std::string& bytes, bool setDefined[100], int lineOf[100],
                      Problems* problems)
{
    // The tables must start clear, or pictures and sets from an earlier story would count as
    // defined here.
    ResetPictureTables();
    for (int i = 0; i < 100; ++i) setDefined[i] = false, lineOf[i] = 0;
    std::vector<StoryLine> lines = SplitStoryLines(bytes);
    for (const StoryLine& line : lines) {
        if (line.bytes.empty()) continue;
        if (line.bytes[0] == '*') break;
        CheckLine(file, line, setDefined, lineOf, problems);
    }
    CheckSets(file, lines, lineOf, problems);
}

static void CheckPicture(int index, const std::string& file, int line, int width, int height, Problems* problems)
{
    Problems opened;
    PictureSource source;
    // A compiled file keeps no picture names, so its pictures are named by index.
    std::string name = es.isCompiled ? "picture " + std::to_string(index) : Utf16ToUtf8(es.pictureName[index]);
    if (!OpenPictureSource(index, &source, &opened)) {
        // The reason is taken from the first problem the open reported, or is a generic one when
        // it reported none.
        std::string why = opened.empty() ? "cannot be read" : opened[0].reason;
        AddProblem(problems, Finding(file, line, 0, false, name + " does not open: " + why));
        return;
    }
    BmpFacts facts = ReadBmpFacts(PictureBytes(&source));
    // The file is closed as soon as the facts are read; source.x and source.y stay valid and are
    // used below.
    ClosePictureSource(&source);
    if (!facts.drawn) {
        AddProblem(problems, Finding(file, line, 0, false, name + ": " + facts.reason));
        return;
    }
    if (facts.bits == 24 && es.pictureTransparent[index])
        AddProblem(problems, Finding(file, line, 0, true, name + " is a 24-bit picture: its transparent index " +
                                     std::to_string(es.pictureKeyIndex[index]) +
                                     " is not used, since only palette pictures have transparency; every pixel is drawn"));
    // 64-bit sums keep large offsets from overflowing: a 100-pixel-wide picture at x = 600 gives
    // right = 700, which is more than a width of 640, so it is reported as cut off.
    int64_t right = source.x + facts.width, bottom = source.y + facts.height;
    if (right > width || bottom > height)
        AddProblem(problems, Finding(file, line, 0, true, name + " (" + std::to_string(facts.width) + "x" +
                                     std::to_string(facts.height) + " at " + std::to_string(source.x) + "," +
                                     std::to_string(source.y) + ") reaches outside the " + std::to_string(width) +
                                     "x" + std::to_string(height) + " screen and is cut off"));
}

void CheckPictures(const std::string& file, const int lineOf[100], int width, int height, Problems* problems)
{
    // A compiled file keeps no names: the pictures worth opening are those a set draws.
    bool drawn[PictureSlots] = {};
    // Only sets 1 and up mark pictures as drawn, so a picture named by set 0 alone is not opened.
    for (int s = 1; s < GraphicSetSlots; ++s)
        for (int k = 0; k < GraphicSetEntries; ++k)
            if (es.graphicSet[s][k] >= 0) drawn[es.graphicSet[s][k]] = true;
    for (int i = 0; i < PictureSlots; ++i) {
        bool named = es.isCompiled ? drawn[i] : es.pictureName[i][0] != 0;
        if (named) CheckPicture(i, file, es.isCompiled ? 0 : lineOf[i], width, height, problems);
    }
}
