// The save slots' files, each written whole or not at all.
#include "reader/slot_files.h"

#include <cstdio>
#include <ctime>

#include "platform/codepage.h"
#include "platform/files.h"
#include "platform/image_out.h"
#include "platform/user_folders.h"
#include "player/player.h"
#include "reader/reader_state.h"
#include "render/snapshot.h"
#include "scenario/story_fingerprint.h"
#include "state/engine_state.h"

constexpr size_t MaxWords = 80;           // characters of a page's first words kept
constexpr int64_t MaxLabelBytes = 4096;   // a label file longer than this is not one of ours
constexpr int MaxThumbSide = 1024;        // a thumbnail larger than this is not one of ours

std::string SlotFolder()
{
    std::string data = UserDataFolder();
    if (data.empty() || !es.script || es.scriptLength <= 0) return "";
    return data + "/tavolin/saves/" + FingerprintText(StoryFingerprint(es.script, es.scriptLength));
}

std::string SlotFile(int slot, const char* extension)
{
    std::string folder = SlotFolder();
    return folder.empty() ? "" : folder + "/slot" + std::to_string(slot) + extension;
}

// ---- The label ------------------------------------------------------------------

std::string SlotTextBytes(int page, const std::u16string& words)
{
    return "page " + std::to_string(page) + "\nwords " + Utf16ToUtf8(words.c_str()) + "\n";
}

void ReadSlotText(const std::string& bytes, int* page, std::u16string* words)
{
    *page = 0;
    words->clear();
    size_t start = 0;
    while (start < bytes.size()) {
        size_t end = bytes.find('\n', start);
        if (end == std::string::npos) end = bytes.size();
        std::string line = bytes.substr(start, end - start);
        if (line.compare(0, 5, "page ") == 0) {
            long n = std::strtol(line.c_str() + 5, nullptr, 10);
            *page = n > 0 && n < 1000000 ? static_cast<int>(n) : 0;
        } else if (line.compare(0, 6, "words ") == 0) {
            *words = Utf8ToUtf16(line.substr(6)).substr(0, MaxWords);
        }
        start = end + 1;
    }
}

static std::string ChangedAt(const std::string& path)
{
    int64_t ns = 0;
    if (!FileChangedAt(path, &ns)) return "";
    std::time_t when = static_cast<std::time_t>(ns / 1000000000);
    std::tm local = {};
    localtime_r(&when, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M", &local);
    return text;
}

SlotLabel ReadSlotLabel(int slot)
{
    SlotLabel label;
    std::string save = SlotFile(slot, ".sav");
    if (save.empty() || !IsRegularFile(save)) return label;
    label.used = true;
    label.when = ChangedAt(save);
    std::string text;
    ReadWholeFile(SlotFile(slot, ".txt"), MaxLabelBytes, &text);
    ReadSlotText(text, &label.page, &label.words);
    std::string png = SlotFile(slot, ".png");
    // The file is the user's, but it may be anything: one too large is not even decoded.
    if (!IsRegularFile(png) || !ReadPng(png, &label.thumb, &label.thumbWidth, &label.thumbHeight, MaxThumbSide))
        label.thumb.clear();
    if (label.thumb.empty()) label.thumbWidth = label.thumbHeight = 0;
    return label;
}

// ---- Saving, loading, emptying --------------------------------------------------

// The device screen at half size, each pixel the mean of four.
static bool HalfScreen(std::vector<uint8_t>* half, int* width, int* height)
{
    std::vector<uint8_t> rgb;
    BaseBmpToRgb(&rgb);
    int w = es.screenWidth, h = es.screenHeight;
    if (w < 2 || h < 2 || rgb.size() != static_cast<size_t>(w) * h * 3) return false;
    *width = w / 2;
    *height = h / 2;
    half->assign(static_cast<size_t>(*width) * *height * 3, 0);
    for (int y = 0; y < *height; y++)
        for (int x = 0; x < *width; x++)
            for (int c = 0; c < 3; c++) {
                auto at = [&](int dx, int dy) { return rgb[((2 * y + dy) * static_cast<size_t>(w) + 2 * x + dx) * 3 + c]; };
                (*half)[(static_cast<size_t>(y) * *width + x) * 3 + c] =
                    static_cast<uint8_t>((at(0, 0) + at(1, 0) + at(0, 1) + at(1, 1) + 2) / 4);
            }
    return true;
}

static bool WriteWhole(const std::string& path, const std::string& bytes)
{
    PlatformFile* file = BeginFileReplace(path);
    return file && FinishFileReplace(file, path, FileWrite(file, bytes.data(), bytes.size()));
}

// The thumbnail and the label follow the save; one that cannot be written is removed
// rather than left to describe an older save.
static void WriteSlotLabel(int slot)
{
    std::vector<uint8_t> half;
    int width = 0, height = 0;
    std::string png = SlotFile(slot, ".png"), text = SlotFile(slot, ".txt");
    if (!HalfScreen(&half, &width, &height) || !WritePng(png, half.data(), width, height)) FileRemove(png);
    if (!WriteWhole(text, SlotTextBytes(es.historyLength, reader.slots.pageWords))) FileRemove(text);
}

bool SaveInSlot(int slot, StepRecord* step)
{
    std::string folder = SlotFolder();
    if (folder.empty() || slot < 1 || slot > SlotCount || !SaveLoadAllowed()) return false;
    // A folder that cannot be made shows as Save's own box, with the reason, from the save.
    MakeFolders(folder);
    if (!SaveTo(SlotFile(slot, ".sav"), step)) return false;
    WriteSlotLabel(slot);
    return true;
}

bool LoadFromSlot(int slot, StepRecord* step)
{
    std::string save = SlotFile(slot, ".sav");
    if (save.empty() || slot < 1 || slot > SlotCount || !SaveLoadAllowed() || !IsRegularFile(save)) return false;
    return LoadFrom(save, step);
}

bool EmptySlot(int slot)
{
    std::string save = SlotFile(slot, ".sav");
    if (save.empty()) return false;
    FileRemove(SlotFile(slot, ".png"));
    FileRemove(SlotFile(slot, ".txt"));
    FileRemove(save);
    return !EntryExists(save);
}

// ---- The page's first words -----------------------------------------------------

// Line ends and runs of blanks become one space.
static std::u16string OneLine(const std::string& text)
{
    std::u16string words;
    for (char16_t c : Utf8ToUtf16(text)) {
        bool blank = c == u' ' || c == u'\n' || c == u'\r' || c == u'\t' || c == 0x3000;
        if (blank && (words.empty() || words.back() == u' ')) continue;
        words += blank ? u' ' : c;
        if (words.size() >= MaxWords) break;
    }
    while (!words.empty() && words.back() == u' ') words.pop_back();
    return words;
}

// A step that began a page, or showed another one (LookBack, a load's replay), starts the
// words again; a step that read on within the page adds to them only while they are empty.
// A step that never ran (a Load that found no save) names no page and changes nothing.
void NotePageWords(const StepRecord& step)
{
    SlotScreenRecord& slots = reader.slots;
    if (step.pageIndex <= 0) return;
    bool otherPage = step.newPage || step.pageIndex != slots.pageWordsIndex;
    slots.pageWordsIndex = step.pageIndex;
    if (otherPage) slots.pageWords.clear();
    if (slots.pageWords.empty()) slots.pageWords = OneLine(step.pageText);
}
