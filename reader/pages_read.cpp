// The record of which pages the reader has read, kept per story.
#include "reader/pages_read.h"

#include <algorithm>
#include <cstdio>

#include "platform/files.h"
#include "platform/user_folders.h"
#include "platform/window.h"
#include "player/player.h"
#include "reader/reader_state.h"
#include "scenario/story_fingerprint.h"
#include "state/engine_state.h"

static const char PagesMagic[4] = {'T', 'V', 'P', 'R'};

// Reads historyPos at index historyLength itself, so the length must be positive and below
// HistoryCapacity for that index to stay inside the array; otherwise -1, which NotePageShown takes
// as no page.
int NewestPageStart()
{
    int k = es.historyLength;
    return k > 0 && k < HistoryCapacity ? es.historyPos[k] : -1;
}

// Binary search, so it relies on pagesRead staying ascending, as MarkRead and ParsePagesRead keep
// it.
bool PageRead(int start)
{
    return std::binary_search(reader.skip.pagesRead.begin(), reader.skip.pagesRead.end(), start);
}

// Inserts at the lower bound so the vector stays sorted and free of duplicates: with {10, 40}, 25
// lands between them, and a second 40 finds *at == 40 and is dropped.
static void MarkRead(int start)
{
    std::vector<int>& pages = reader.skip.pagesRead;
    auto at = std::lower_bound(pages.begin(), pages.end(), start);
    if (at == pages.end() || *at != start) pages.insert(at, start);
}

// Only a step that begins a new page marks anything, and only when the history holds a start, so
// the steps within one page add it once.
void NotePageShown(const StepRecord& step)
{
    int start = NewestPageStart();
    if (step.newPage && start >= 0) MarkRead(start);
}

// The record: "TVPR", the count, then each page's start, ascending; all 32-bit little-endian.

std::string PagesReadPath()
{
    std::string state = UserStateFolder();
    if (state.empty() || !es.script || es.scriptLength <= 0) return "";
    return state + "/tavolin/read/" + FingerprintText(StoryFingerprint(es.script, es.scriptLength)) + ".pages";
}

// Four bytes at `at`, lowest first, with no bounds check of its own; ParsePagesRead checks the
// size before every call. Each byte goes through unsigned char so 0x80 does not sign-extend into
// the high bits.
static uint32_t Word(const std::string& bytes, size_t at)
{
    return static_cast<uint32_t>(static_cast<unsigned char>(bytes[at])) |
           static_cast<uint32_t>(static_cast<unsigned char>(bytes[at + 1])) << 8 |
           static_cast<uint32_t>(static_cast<unsigned char>(bytes[at + 2])) << 16 |
           static_cast<uint32_t>(static_cast<unsigned char>(bytes[at + 3])) << 24;
}

// Lowest byte first, matching Word: 258 becomes 02 01 00 00.
static void PutWord(std::string* bytes, uint32_t value)
{
    for (int i = 0; i < 4; ++i) bytes->push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// The positions, when the bytes are a whole record of this story's (each a position in its
// script, strictly ascending).
static bool ParsePagesRead(const std::string& bytes, std::vector<int>* pages)
{
    // At least the magic and the count are needed; anything shorter, or with other leading bytes,
    // is refused.
    if (bytes.size() < 8 || bytes.compare(0, 4, PagesMagic, 4) != 0) return false;
    uint32_t count = Word(bytes, 4);
    // The body must be exactly count words: a trailing partial word, or a count that disagrees
    // with the size, refuses the whole file before the loop can run on a huge count.
    if ((bytes.size() - 8) / 4 != count || (bytes.size() - 8) % 4 != 0) return false;
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t start = Word(bytes, 8 + 4 * static_cast<size_t>(i));
        // Each start must lie inside the open script and exceed the one before, so a record made
        // for a shorter script, or one out of order, fails; pages fills as it goes, which is why
        // LoadPagesRead parses into a local.
        if (start >= static_cast<uint32_t>(es.scriptLength) || (!pages->empty() && start <= static_cast<uint32_t>(pages->back())))
            return false;
        pages->push_back(static_cast<int>(start));
    }
    return true;
}

void LoadPagesRead()
{
    // Cleared first, so a story opened after another never keeps the other's pages, even when no
    // file is read.
    reader.skip = SkipRecord{};
    if (!reader.resume.enabled) return;
    std::string path = PagesReadPath(), bytes;
    // A missing or unreadable file is passed over silently; only one that reads but does not parse
    // is reported. Reads are capped at 64 MiB.
    if (path.empty() || !FileExists(path) || !ReadWholeFile(path, 64 << 20, &bytes)) return;
    std::vector<int> pages;
    if (ParsePagesRead(bytes, &pages)) reader.skip.pagesRead = std::move(pages);
    else if (MessagePrinting())
        std::fprintf(stderr, "tavolin: %s is no record of this story's pages read: passed over\n", path.c_str());
}

bool WritePagesRead()
{
    std::string path = PagesReadPath();
    // An empty record writes nothing, so any file already there stays as it was.
    if (!reader.resume.enabled || path.empty() || reader.skip.pagesRead.empty()) return false;
    std::string bytes(PagesMagic, 4);
    PutWord(&bytes, static_cast<uint32_t>(reader.skip.pagesRead.size()));
    for (int start : reader.skip.pagesRead) PutWord(&bytes, static_cast<uint32_t>(start));
    std::string folder = path.substr(0, path.find_last_of('/'));
    // The write's result is handed to FinishFileReplace; a failure at the folder, the opening or
    // the finish is reported once, with LastOpenError.
    PlatformFile* file = MakeFolders(folder) ? BeginFileReplace(path) : nullptr;
    if (file && FinishFileReplace(file, path, FileWrite(file, bytes.data(), bytes.size()))) return true;
    if (MessagePrinting()) std::fprintf(stderr, "tavolin: the pages read could not be kept in %s: %s\n", path.c_str(), LastOpenError().c_str());
    return false;
}
