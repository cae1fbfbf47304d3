// Composing the config and graphic list of an extracted scenario: the text loader's
// grammar run backwards, value by value.
#include "scenario/extracted_scenario.h"

#include <algorithm>
#include <cstdio>

static void AddUnspelled(const std::string& path, const std::string& reason, Problems* problems)
{
    AddProblem(problems, {u"", u"", path, 0, reason, "no config file gives it, so the player's compiler never writes it"});
}

std::string ExtractedPictureName(int index)
{
    char name[16];
    std::snprintf(name, sizeof name, "pic%02d.bmp", index);
    return name;
}

// Characters a config line may hold in any code page the player reads: printable ASCII
// but the two that Shift-JIS tables turn into yen and overline ('\\' and '~').
static bool IsSpelling(int c) { return c >= ' ' && c <= '}' && c != '\\'; }

// The spelling characters, digits first, so that the first spelling found is the plainest.
static const std::string& SpellingCharacters()
{
    static std::string chars;
    if (chars.empty()) {
        chars = "0123456789";
        for (int c = ' '; c <= '}'; ++c)
            if (IsSpelling(c) && (c < '0' || c > '9')) chars += static_cast<char>(c);
    }
    return chars;
}

bool SpellDisplayNumber(int value, std::string* out)
{
    if (value >= 0 && value <= 999) {
        char digits[8];
        std::snprintf(digits, sizeof digits, "%03d", value);
        *out = digits;
        return true;
    }
    // Three spelling characters read as 111 * (' ' - '0') at the least, 111 * ('}' - '0') at most.
    if (value > 111 * ('}' - '0') && value - 0x10000 < 111 * (' ' - '0')) return false;
    const std::string& chars = SpellingCharacters();
    auto nonDigit = [](int c) { return c < '0' || c > '9'; };
    for (int allowed = 1; allowed <= 3; ++allowed)
        for (char a : chars)
            for (char b : chars) {
                // The third character is what is left, in either of the two 16-bit wraps.
                int left = (value - 100 * (a - '0') - 10 * (b - '0')) & 0xFFFF;
                for (int c : {left + '0', left - 0x10000 + '0'}) {
                    if (!IsSpelling(c) || nonDigit(a) + nonDigit(b) + nonDigit(c) != allowed) continue;
                    *out = {a, b, static_cast<char>(c)};
                    return true;
                }
            }
    return false;
}

static std::string SpellOrWarn(int value, const char* what, const std::string& path, Problems* problems)
{
    std::string spelled;
    if (SpellDisplayNumber(value, &spelled)) return spelled;
    AddUnspelled(path,
                 std::string("the display ") + what + " " + std::to_string(value) +
                     " cannot be spelled in three characters of a config line (999 is written)",
                 problems);
    return "999";
}

static std::string ComposeConfig(const CompiledContents& c, const std::string& path, Problems* problems)
{
    std::string config = std::string(ExtractedScriptName) + "\r\n" + ExtractedListName + "\r\n";
    config += SpellOrWarn(c.width, "width", path, problems) + "," + SpellOrWarn(c.height, "height", path, problems) +
              "\r\n";
    if (c.level % 17 != 0)
        AddUnspelled(path, "the config level " + std::to_string(c.level) + " is no hex digit times 17", problems);
    config += "0123456789ABCDEF"[c.level / 17];
    return config + "\r\n";
}

// "#NN name,x,y" keeps the loader's start values (no transparency, index 255); ",t" sets
// the flag and the index together.
static std::string PictureLine(int index, const CompiledPicture& p, const std::string& file)
{
    char head[8];
    std::snprintf(head, sizeof head, "#%02d ", index);
    std::string line = head + file + "," + std::to_string(p.x) + "," + std::to_string(p.y);
    if (p.transparent) line += "," + std::to_string(p.keyIndex);
    return line + "\r\n";
}

// Entries up to the last that names a picture; 255 (which names none) keeps the place of
// an empty one, since entry 0 is always assigned and the next is read only after a digit.
static std::string SetLine(int index, const uint8_t* entries)
{
    int last = -1;
    for (int e = 0; e < GraphicSetEntries; ++e)
        if (entries[e] < PictureSlots) last = e;
    if (last < 0) return "";
    char head[8];
    std::snprintf(head, sizeof head, "%%%02d", index);
    std::string line = head;
    for (int e = 0; e <= last; ++e) line += " " + std::to_string(entries[e] < PictureSlots ? entries[e] : 255);
    return line + "\r\n";
}

// Each readable record gets one file, in the order of the records in the compiled file:
// an index sharing a record names its file; one whose bytes overlap a record already
// taken gets none, since hostile offsets could otherwise make every index copy most of
// the file. fileOf[i] is left empty for an index without a file.
static void AssignPictureFiles(const CompiledContents& c, const std::string& path, ExtractedScenario* out,
                               std::string fileOf[PictureSlots], Problems* problems)
{
    std::vector<int> order;
    for (int i = 0; i < PictureSlots; ++i)
        if (c.picture[i].readable) order.push_back(i);
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return c.picture[a].offset < c.picture[b].offset; });
    int taken = -1;  // the index whose record was written last
    int64_t end = 0; // where that record ends
    for (int i : order) {
        const CompiledPicture& p = c.picture[i];
        if (taken >= 0 && p.offset == c.picture[taken].offset) {
            fileOf[i] = fileOf[taken];
        } else if (taken >= 0 && p.offset < end) {
            AddProblem(problems, {u"", u"", path, 0,
                                  "picture " + std::to_string(i) + "'s record at offset " + std::to_string(p.offset) +
                                      " overlaps picture " + std::to_string(taken) + "'s (offsets " +
                                      std::to_string(c.picture[taken].offset) + " to " + std::to_string(end) +
                                      "): left out, so that the pictures written never outgrow the file",
                                  "the player's compiler never writes this"});
        } else {
            taken = i;
            end = p.bmpAt + p.bmpSize;
            fileOf[i] = ExtractedPictureName(i);
            out->pictures.push_back({fileOf[i], p.bmpAt, p.bmpSize});
        }
    }
}

void ComposeTextScenario(const CompiledContents& contents, const std::string& path, ExtractedScenario* out,
                         Problems* problems)
{
    out->config = ComposeConfig(contents, path, problems);
    out->pictures.clear();
    std::string fileOf[PictureSlots];
    AssignPictureFiles(contents, path, out, fileOf, problems);
    std::string& list = out->graphicList;
    list = "// pictures: #index file,x,y[,transparent palette index]\r\n";
    for (int i = 0; i < PictureSlots; ++i)
        if (!fileOf[i].empty()) list += PictureLine(i, contents.picture[i], fileOf[i]);
    list += "// graphic sets: %index and up to four pictures (255: none)\r\n";
    for (int s = 0; s < GraphicSetSlots; ++s) list += SetLine(s, contents.graphicSet[s]);
    list += "*\r\n";
}
