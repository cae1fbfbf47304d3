// The story explorer: a depth-first walk over the story's choice menus. Each page is
// played through the player interface with the steps a reader's Down takes (StoryStep),
// each choice taken as at the menu (TakeChoice), so the pages, frames and problems it
// records are the ones a reader meets.
#include "tools/story_explorer.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <type_traits>

#include "engine/choices.h"
#include "engine/graphic_sets.h"
#include "engine/script_reader.h"
#include "engine/story_problems.h"
#include "engine/text_window.h"
#include "engine/visited_states.h"
#include "platform/codepage.h"
#include "platform/deflate.h"
#include "render/snapshot.h"
#include "render/surfaces.h"
#include "player/player.h"
#include "scenario/script_commands.h"

namespace {
// The engine as it stood at a choice menu, to take each choice from. Every field is kept
// (surer than a list of the fields play changes; the surfaces' pointers in it do not move
// during play), but only as the blocks of bytes that differ from the record as the walk
// began, packed: the tables play never changes (picture names, paths) cost nothing and the
// page history, which grows with each page, packs to a few kilobytes. A long chain of
// menus each waiting for its other choices thus stays small. Of the surfaces' pixels only
// the picture layer is kept: selecting a choice clears the text mask and composes the
// screen again from the picture layer, and the choice boxes' scratch surface is redrawn
// each time. Menus in a row over the same picture share its copy; past a budget of kept
// pictures a menu keeps none, and its picture layer is drawn again from its graphic set on
// the fill it was drawn on (it is made of nothing else).
struct MenuPoint {
    std::vector<uint16_t> blocks; // indices of the blocks of the record that differ
    std::vector<uint8_t> packed;  // those blocks' bytes, packed
    std::shared_ptr<const std::vector<uint8_t>> picture;
    int page = 0;
    int next = 0; // the next choice to take
};

// What running one page came to.
struct PageRun {
    bool ended = false; // the story ends on this page
    int kind = EndingRestart;
    std::u16string message;
    int steps = 0; // Downs taken
};

struct Walk {
    ExploreResult* result = nullptr;
    const ExploreSettings* hooks = nullptr;
    std::map<std::u16string, int> pageAt; // page start state -> page index
    std::vector<MenuPoint> menus;          // menus on the way with choices left
    std::unique_ptr<EngineState> base;     // the record as the walk began
    std::vector<uint8_t> blockBytes;       // scratch: a menu point's blocks, unpacked
    std::shared_ptr<int64_t> pictureBytes = std::make_shared<int64_t>(0); // picture bytes kept
    std::vector<uint8_t> lineMarks;
    std::vector<int> lineEnds; // offsets of the script's line feeds, in order
    std::vector<uint8_t> frame;
};
} // namespace

static int64_t PictureBytes() { return SurfaceBytes(es.surfaceWidth, es.surfaceHeight, GreyPath() ? 2 : 24); }

static_assert(std::is_trivially_copyable_v<EngineState>, "menu points keep the record as bytes");
constexpr size_t StateBlock = 32;
constexpr size_t StateBlocks = (sizeof(EngineState) + StateBlock - 1) / StateBlock;
static_assert(StateBlocks <= 65536, "block indices are 16 bits");

static size_t BlockLength(size_t block) { return std::min(StateBlock, sizeof(EngineState) - block * StateBlock); }

static void KeepState(Walk* w, MenuPoint* point)
{
    const auto* now = reinterpret_cast<const uint8_t*>(&es);
    const auto* base = reinterpret_cast<const uint8_t*>(w->base.get());
    w->blockBytes.clear();
    for (size_t block = 0; block < StateBlocks; ++block) {
        size_t at = block * StateBlock, length = BlockLength(block);
        if (std::memcmp(now + at, base + at, length) == 0) continue;
        point->blocks.push_back(static_cast<uint16_t>(block));
        w->blockBytes.insert(w->blockBytes.end(), now + at, now + at + length);
    }
    point->blocks.shrink_to_fit();
    DeflateBytes(w->blockBytes.data(), w->blockBytes.size(), &point->packed);
}

static bool PutBackState(Walk* w, const MenuPoint& point)
{
    size_t bytes = 0;
    for (uint16_t block : point.blocks) bytes += BlockLength(block);
    w->blockBytes.resize(bytes);
    if (!InflateBytes(point.packed, w->blockBytes.data(), bytes)) return false;
    auto* now = reinterpret_cast<uint8_t*>(&es);
    std::memcpy(now, w->base.get(), sizeof(EngineState));
    const uint8_t* from = w->blockBytes.data();
    for (uint16_t block : point.blocks) {
        std::memcpy(now + block * StateBlock, from, BlockLength(block));
        from += BlockLength(block);
    }
    return true;
}

// The picture layer, shared with the menu below when the same, counted against the budget.
static void KeepPicture(Walk* w, MenuPoint* point)
{
    if (!es.picBuf) return;
    size_t bytes = static_cast<size_t>(PictureBytes());
    const auto& before = w->menus.empty() ? nullptr : w->menus.back().picture;
    if (before && before->size() == bytes && std::memcmp(before->data(), es.picBuf, bytes) == 0) {
        point->picture = before;
        return;
    }
    if (*w->pictureBytes + static_cast<int64_t>(bytes) > w->hooks->pictureBudget) return;
    std::shared_ptr<int64_t> held = w->pictureBytes;
    *held += static_cast<int64_t>(bytes);
    point->picture.reset(new std::vector<uint8_t>(es.picBuf, es.picBuf + bytes), [held](std::vector<uint8_t>* p) {
        *held -= static_cast<int64_t>(p->size());
        delete p;
    });
}

static void SaveMenu(Walk* w, int page)
{
    MenuPoint point;
    KeepState(w, &point);
    KeepPicture(w, &point);
    point.page = page;
    w->menus.push_back(std::move(point));
}

// picBuf drawn again as the menu found it: its graphic set on the fill it was drawn on.
static void DrawPictureAgain()
{
    DrawGraphicSetOnFill(es.currentGraphicSet, es.pictureFill, es.greyPictureFill);
    TakeStoryProblems(); // met, and recorded, when the set was first drawn
}

static bool RestoreMenu(Walk* w, const MenuPoint& point)
{
    if (!PutBackState(w, point)) return false;
    if (!es.picBuf) return true;
    if (point.picture) std::memcpy(es.picBuf, point.picture->data(), point.picture->size());
    else DrawPictureAgain();
    return true;
}

// The script error among the problems, if any: it is what stopped the story.
static const Problem* ScriptErrorIn(const Problems& problems)
{
    for (const Problem& p : problems)
        if (p.caption == u"Script Error") return &p;
    return nullptr;
}

// Downs until the page ends (a page end, a menu) or the story does.
static PageRun RunPage(Walk* w, std::u16string* text, Problems* problems)
{
    PageRun run;
    VisitedStates waits;
    for (;;) {
        ++run.steps;
        StepRecord step;
        StoryStep(&step);
        if (!step.pageText.empty()) *text += (text->empty() ? u"" : u"\n") + Utf8ToUtf16(step.pageText);
        for (Problem& p : step.problems) problems->push_back(std::move(p));
        int stop = es.lastStopCode;
        if (stop == StopPageEnd || stop == StopChoices) break;
        run.ended = true;
        if (stop == StopRestarted) break;
        if (es.scriptPos >= es.scriptLength) {
            const Problem* error = ScriptErrorIn(*problems);
            run.kind = error ? EndingError : EndingScriptEnd;
            if (error) run.message = error->text;
            break;
        }
        // A wait or the picture alone: the reader presses Down again, unless the waits go round.
        if (VisitedBefore(&waits)) {
            run.kind = EndingLoop;
            break;
        }
        run.ended = false;
    }
    return run;
}

static int AddEnding(Walk* w, int page, const PageRun& run)
{
    w->result->endings.push_back({page, run.kind, run.message});
    return static_cast<int>(w->result->endings.size()) - 1;
}

static void AddLink(Walk* w, int from, int to, int ending, int choice, const std::u16string& text)
{
    if (from >= 0) w->result->links.push_back({from, to, ending, choice, text});
}

// The 1-based script line of byte pos: one more than the line feeds before it.
static int LineOf(const Walk& w, int pos)
{
    return 1 + static_cast<int>(std::lower_bound(w.lineEnds.begin(), w.lineEnds.end(), pos) - w.lineEnds.begin());
}

static bool FinishPage(Walk* w, int id)
{
    ExplorePage& page = w->result->pages[id];
    page.graphicSet = es.currentGraphicSet;
    page.line = LineOf(*w, page.scriptPos);
    if (!w->hooks->pageDone) return true;
    BaseBmpToRgb(&w->frame);
    return w->hooks->pageDone(id, w->frame, es.screenWidth, es.screenHeight);
}

// Plays the page the engine stands at the start of, reached from page `from` (-1: none) by
// `choice` (-1: its page end). Sets *next to the page when play goes on from it by Down.
static bool VisitPage(Walk* w, int from, int choice, const std::u16string& choiceText, Problems carried, int* next)
{
    *next = -1;
    std::u16string key = CurrentStateKey();
    auto seen = w->pageAt.find(key);
    if (seen != w->pageAt.end()) {
        AddLink(w, from, seen->second, -1, choice, choiceText);
        return true;
    }
    std::vector<ExplorePage>& pages = w->result->pages;
    ExplorePage page;
    page.scriptPos = es.scriptPos;
    page.problems = std::move(carried);
    if (es.scriptPos < static_cast<int>(w->lineMarks.size())) w->lineMarks[es.scriptPos] = 1;
    int setBefore = es.currentGraphicSet;
    PageRun run = RunPage(w, &page.text, &page.problems);
    // A step that ends the story showing nothing new (a %z after a page end, a choice whose
    // label is missing) is no page: the way there ends the page before.
    if (run.ended && from >= 0 && run.steps == 1 && page.text.empty() && es.currentGraphicSet == setBefore) {
        AddLink(w, from, -1, AddEnding(w, from, run), choice, choiceText);
        return true;
    }
    if (static_cast<int>(pages.size()) >= w->hooks->maxPages) {
        w->result->truncated = true;
        return true;
    }
    int id = static_cast<int>(pages.size());
    pages.push_back(std::move(page));
    w->pageAt[key] = id;
    AddLink(w, from, id, -1, choice, choiceText);
    if (!FinishPage(w, id)) return false;
    if (run.ended) AddEnding(w, id, run);
    else if (es.lastStopCode == StopChoices) SaveMenu(w, id);
    else *next = id;
    if (w->hooks->progress && w->hooks->progressEvery > 0 && pages.size() % w->hooks->progressEvery == 0)
        w->hooks->progress(static_cast<int>(pages.size()), static_cast<int>(w->menus.size()));
    return true;
}

// Plays on from the engine's state by Downs until a menu, an ending or a page seen before.
static bool PlayOn(Walk* w, int from, int choice, const std::u16string& text, Problems carried)
{
    int next = -1;
    if (!VisitPage(w, from, choice, text, std::move(carried), &next)) return false;
    while (next >= 0 && !w->result->truncated)
        if (!VisitPage(w, next, -1, u"", {}, &next)) return false;
    return true;
}

// Takes the next choice of the newest menu with choices left, as Space at the menu does.
static bool TakeNextChoice(Walk* w)
{
    MenuPoint& point = w->menus.back();
    int choice = point.next++;
    int page = point.page;
    if (!RestoreMenu(w, point)) return false;
    if (point.next >= es.choiceCount || point.next >= ChoiceSlots) w->menus.pop_back();
    std::u16string text = es.choiceText[choice];
    StepRecord step;
    TakeChoice(choice, &step);
    return PlayOn(w, page, choice, text, std::move(step.problems));
}

static void FindUnreachedLabels(const Walk& w)
{
    const uint8_t* s = es.script;
    for (int i = 0; i + 5 <= es.scriptLength; ++i) {
        bool lineStart = i == 0 || (s[i - 1] == '\n' && i >= 2 && s[i - 2] == '\r');
        if (!lineStart) continue;
        const ScriptCommand& command = FindScriptCommand(reinterpret_cast<const char*>(s + i), es.scriptLength - i);
        if (command.id != ScriptLabel) continue;
        // A jump lands on the line after the label's, past its "%tXXX" and CR LF.
        int landing = std::min(i + ScriptCommandLength(command) + 2, es.scriptLength);
        if (w.lineMarks[i] || w.lineMarks[landing]) continue;
        char16_t name[8] = {};
        const uint8_t* label = s + i + command.fields[0].pos;
        char bytes[4] = {static_cast<char>(label[0]), static_cast<char>(label[1]), static_cast<char>(label[2]), 0};
        DeviceToUtf16(bytes, 4, name, 8);
        w.result->unreachedLabels.push_back({name, LineOf(w, i)});
    }
}

// Fewest steps from the first page, breadth first over the links.
static void MeasureDepths(ExploreResult* result)
{
    std::vector<std::vector<int>> out(result->pages.size());
    for (const ExploreLink& link : result->links)
        if (link.to >= 0) out[link.from].push_back(link.to);
    std::vector<int> depth(result->pages.size(), -1);
    std::deque<int> queue;
    if (!depth.empty()) depth[0] = 0, queue.push_back(0);
    while (!queue.empty()) {
        int page = queue.front();
        queue.pop_front();
        for (int to : out[page])
            if (depth[to] < 0) depth[to] = depth[page] + 1, queue.push_back(to);
    }
    for (size_t i = 0; i < depth.size(); ++i) result->pages[i].depth = std::max(depth[i], 0);
}

bool ExploreStory(const ExploreSettings& settings, ExploreResult* result)
{
    Walk w;
    w.result = result;
    w.hooks = &settings;
    w.base = std::make_unique<EngineState>(es);
    w.lineMarks.assign(static_cast<size_t>(es.scriptLength) + 1, 0);
    for (int i = 0; i < es.scriptLength; ++i)
        if (es.script[i] == '\n') w.lineEnds.push_back(i);
    MarkLinesRead(&w.lineMarks);
    bool finished = PlayOn(&w, -1, -1, u"", {});
    while (finished && !result->truncated && !w.menus.empty()) finished = TakeNextChoice(&w);
    MarkLinesRead(nullptr);
    // Branches left unplayed may reach any label: only a whole walk can tell which none reach.
    if (finished && !result->truncated) FindUnreachedLabels(w);
    MeasureDepths(result);
    return finished;
}
