// story.json and index.html from an explorer's result.
#include "tools/story_map.h"

#include <cstdio>

#include "platform/codepage.h"
#include "platform/files.h"
#include "tools/state_json.h"

// The page of index.html around its data (tools/story_map_page.cpp).
extern const char StoryMapPage[];

// Indexed by ExploreEnding::kind, in the order of the EndingKind values 0 to 3. The page's
// kindClass and kindText tables key on these exact strings, so a changed name loses that ending's
// colour and label on the map.
static const char* const endingNames[] = {"restart", "script end", "error", "loop"};

// Pads to four digits: page 7 gives "page0007.png", while page 12345 gives "page12345.png" because
// snprintf widens the field. The JSON "png" field comes from here, so PNG files written under any
// other name are not found by the map.
std::string PagePngName(int page)
{
    char name[32];
    std::snprintf(name, sizeof name, "page%04d.png", page);
    return name;
}

// Returns a complete JSON string literal, quotes included, ready to be passed as a value to Field
// or Object.
static std::string Quoted(const std::string& text)
{
    std::string quoted;
    AppendJsonString(&quoted, text);
    return quoted;
}

// UTF-16 text is turned into UTF-8 first, so every JSON string in story.json is UTF-8.
static std::string Quoted(const std::u16string& text) { return Quoted(Utf16ToUtf8(text.c_str())); }

// Appends only `"name": value`. The value must already be JSON text, and the caller adds any
// separating comma.
static void Field(std::string* j, const char* name, const std::string& value)
{
    AppendJsonString(j, name);
    *j += ": " + value;
}

static std::string Number(int value) { return std::to_string(value); }
// A negative value becomes null. Link fields use -1 for "none" (no target page, no ending, page
// end), and the page's script tests these with `=== null`.
static std::string NumberOrNull(int value) { return value < 0 ? "null" : std::to_string(value); }

// One object on one line; each value is JSON text already.
static std::string Object(std::initializer_list<std::pair<const char*, std::string>> fields)
{
    // A size above 1 means at least one field already follows the "{", so every field but the
    // first gets ", " before it. For example, two fields give {"a": 1, "b": 2}.
    std::string j = "{";
    for (const auto& [name, value] : fields) {
        if (j.size() > 1) j += ", ";
        Field(&j, name, value);
    }
    return j + "}";
}

static std::string ProblemsJson(const Problems& problems)
{
    // Uses the same separator rule as Object, with "[" as the opening, so an empty list gives
    // "[]".
    std::string j = "[";
    for (const Problem& p : problems) {
        if (j.size() > 1) j += ", ";
        j += Object({{"text", Quoted(p.text)}, {"caption", Quoted(p.caption)}, {"line", Number(p.line)},
                     {"reason", Quoted(p.reason)}});
    }
    return j + "]";
}

// id is the page's index in result.pages. Edges and endings refer to pages by that index, and the
// PNG name is built from it too.
static void PageJson(std::string* j, const ExplorePage& page, int id)
{
    *j += Object({{"id", Number(id)}, {"scriptPos", Number(page.scriptPos)}, {"line", Number(page.line)},
                  {"depth", Number(page.depth)}, {"graphicSet", Number(page.graphicSet)},
                  {"png", Quoted(PagePngName(id))}, {"text", Quoted(page.text)},
                  {"problems", ProblemsJson(page.problems)}});
}

// Edges carry no id of their own. choice is null for a page end, and to and ending are null on the
// side that does not apply.
static void EdgeJson(std::string* j, const ExploreLink& link)
{
    *j += Object({{"from", Number(link.from)}, {"to", NumberOrNull(link.to)}, {"ending", NumberOrNull(link.ending)},
                  {"choice", NumberOrNull(link.choice)}, {"text", Quoted(link.text)}});
}

// endingNames is read with ending.kind as the index, so kind has to be one of the four EndingKind
// values.
static void EndingJson(std::string* j, const ExploreEnding& ending, int id)
{
    *j += Object({{"id", Number(id)}, {"page", Number(ending.page)}, {"kind", Quoted(endingNames[ending.kind])},
                  {"message", Quoted(ending.message)}});
}

// One array, one element a line.
template <typename T, typename Write>
static void ArrayJson(std::string* j, const char* name, const std::vector<T>& items, Write write)
{
    *j += ",\n";
    // Always begins with ",\n", so an array can only follow some earlier field. An empty vector
    // gives `"name": []`, and otherwise each element sits on its own line, indented two spaces.
    AppendJsonString(j, name);
    *j += ": [";
    for (size_t i = 0; i < items.size(); ++i) {
        *j += i ? ",\n  " : "\n  ";
        write(j, items[i], static_cast<int>(i));
    }
    *j += items.empty() ? "]" : "\n]";
}

static std::string CountsJson(const ExploreResult& result)
{
    int choices = 0;
    // The bool adds 1 for each link that is an offered choice (choice 0..9). Page-end links are
    // counted only among the edges.
    for (const ExploreLink& link : result.links) choices += link.choice >= 0;
    return Object({{"pages", Number(static_cast<int>(result.pages.size()))},
                   {"edges", Number(static_cast<int>(result.links.size()))}, {"choices", Number(choices)},
                   {"endings", Number(static_cast<int>(result.endings.size()))}});
}

std::string StoryJson(const ExploreResult& result, const StoryMapInfo& info)
{
    // The title goes first with no comma before it. Each later field, and each ArrayJson, supplies
    // its own leading comma.
    std::string j = "{\n";
    Field(&j, "title", Quoted(info.title));
    j += ",\n";
    Field(&j, "file", Quoted(info.file));
    j += ",\n";
    Field(&j, "screen", "[" + Number(info.screenWidth) + ", " + Number(info.screenHeight) + "]");
    j += ",\n";
    Field(&j, "truncated", result.truncated ? "true" : "false");
    j += ",\n";
    Field(&j, "counts", CountsJson(result));
    ArrayJson(&j, "pages", result.pages, [](std::string* o, const ExplorePage& p, int i) { PageJson(o, p, i); });
    ArrayJson(&j, "edges", result.links, [](std::string* o, const ExploreLink& l, int) { EdgeJson(o, l); });
    ArrayJson(&j, "endings", result.endings,
              [](std::string* o, const ExploreEnding& e, int i) { EndingJson(o, e, i); });
    ArrayJson(&j, "unreachedLabels", result.unreachedLabels, [](std::string* o, const ExploreLabel& l, int) {
        *o += Object({{"label", Quoted(l.name)}, {"line", Number(l.line)}});
    });
    // Indices of pages that have at least one problem. The map's side list shows problems[0] of
    // each, so only non-empty pages may appear here.
    std::vector<int> withProblems;
    for (size_t i = 0; i < result.pages.size(); ++i)
        if (!result.pages[i].problems.empty()) withProblems.push_back(static_cast<int>(i));
    ArrayJson(&j, "pagesWithProblems", withProblems, [](std::string* o, int page, int) { *o += Number(page); });
    j += "\n}\n";
    return j;
}

std::string StoryMapHtml(const ExploreResult& result, const StoryMapInfo& info)
{
    // Inside a script element "</script>" would end it: every < of the data is escaped,
    // which JSON allows only inside strings, where \u003c reads as the same character.
    std::string data;
    for (char c : StoryJson(result, info)) data += c == '<' ? std::string("\\u003c") : std::string(1, c);
    std::string page = StoryMapPage;
    const std::string slot = "/*STORY-DATA*/";
    // Only the first slot is replaced. If the page holds no slot, it is returned without any data.
    size_t at = page.find(slot);
    if (at != std::string::npos) page.replace(at, slot.size(), data);
    return page;
}

// Through the replacing writer, so a link planted under the name is replaced, not written through.
static bool WriteText(const std::string& path, const std::string& text)
{
    PlatformFile* file = BeginFileReplace(path);
    // A null file from BeginFileReplace gives false. Otherwise the write's result goes to
    // FinishFileReplace, which decides the outcome.
    return file && FinishFileReplace(file, path, FileWrite(file, text.data(), text.size()));
}

bool WriteStoryMap(const std::string& folder, const ExploreResult& result, const StoryMapInfo& info)
{
    // The && stops at the first failure, so index.html is not written when story.json could not
    // be.
    return WriteText(folder + "/story.json", StoryJson(result, info)) &&
           WriteText(folder + "/index.html", StoryMapHtml(result, info));
}
