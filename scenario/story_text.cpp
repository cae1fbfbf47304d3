// Line ends and code page of a story's text files.
#include "scenario/story_text.h"

#include "platform/codepage.h"

std::vector<StoryLine> SplitStoryLines(const std::string& bytes)
{
    std::vector<StoryLine> lines;
    size_t start = 0;
    int number = 1;
    while (start < bytes.size()) {
        size_t lf = bytes.find('\n', start);
        size_t end = lf == std::string::npos ? bytes.size() : lf;
        size_t cut = end > start && bytes[end - 1] == '\r' ? end - 1 : end;
        lines.push_back({number++, bytes.substr(start, cut - start)});
        if (lf == std::string::npos) break;
        start = lf + 1;
    }
    return lines;
}

// Counts LFs with and without a CR before them, and sets *line to the number of the line that the
// first lone LF ends. No lone LF, or no LF at all, gives "". For "a\r\nb\nc" both counts are 1 and
// *line is 2.
std::string LineEndReason(const std::string& bytes, int* line)
{
    int crlf = 0, lfOnly = 0, number = 1;
    *line = 0;
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] != '\n') continue;
        if (i > 0 && bytes[i - 1] == '\r') ++crlf;
        else if (++lfOnly == 1) *line = number;
        ++number;
    }
    if (lfOnly == 0) return "";
    if (crlf == 0) return "story files use CR LF line ends; this file has LF only";
    std::string count = lfOnly == 1 ? "1 line of this file ends" : std::to_string(lfOnly) + " lines of this file end";
    return "story files use CR LF line ends; " + count + " with LF alone, the first here, and runs on into the next";
}

// Drops '-' and '_' and upper-cases ASCII letters before comparing, so utf-8, UTF_8 and Utf8 all
// count.
bool DeviceCodePageIsUtf8()
{
    std::string page;
    for (const char* c = DeviceCodePage(); *c; ++c)
        if (*c != '-' && *c != '_') page += static_cast<char>(*c >= 'a' && *c <= 'z' ? *c - 32 : *c);
    return page == "UTF8";
}

// Returns 3 when the bytes begin with the UTF-8 byte-order mark and 0 otherwise, so callers can
// erase or skip the mark by this length.
size_t Utf8MarkLength(const std::string& bytes) { return bytes.rfind("\xEF\xBB\xBF", 0) == 0 ? 3 : 0; }

// A mark the code page does not skip shows as characters at the start of the first line.
static bool ShowsUtf8Mark(const std::string& bytes) { return Utf8MarkLength(bytes) && !DeviceCodePageIsUtf8(); }
static const char MarkReason[] = "the file begins with a UTF-8 byte-order mark, which shows as characters";
static std::string MarkHint() { return std::string("save it in ") + DeviceCodePage() + " without one, or play it with --codepage UTF-8"; }
static const char EmptyScriptReason[] = "the script is empty: the story shows a blank page";

// Empty when the text does not look like UTF-8 or the code page is spelt exactly UTF-8, utf-8 or
// UTF8; otherwise the hint names the page.
std::string CodePageHint(const std::string& bytes)
{
    int length = static_cast<int>(bytes.size());
    if (!LooksLikeUtf8(bytes.data(), length)) return "";
    std::string page = DeviceCodePage();
    if (page == "UTF-8" || page == "utf-8" || page == "UTF8") return "";
    return "the text looks like UTF-8: play it with --codepage UTF-8, or save it in " + page;
}

// Column and warning are not among the initialiser's values, so they are set after it.
Problem Finding(const std::string& file, int line, int column, bool warning, const std::string& reason,
                const std::string& hint)
{
    Problem problem{u"", u"", file, line, reason, hint};
    problem.column = column;
    problem.warning = warning;
    return problem;
}

void AddTextFileDetails(const std::string& file, const std::string& bytes, Problems* problems)
{
    if (ShowsUtf8Mark(bytes)) AddProblem(problems, Finding(file, 0, 0, false, MarkReason, MarkHint()));
    // The rest of the file as if the mark were not there, so that it is not told twice.
    std::string rest = ShowsUtf8Mark(bytes) ? "   " + bytes.substr(3) : bytes;
    int line = 0;
    std::string reason = LineEndReason(rest, &line);
    std::string hint = CodePageHint(rest);
    if (reason.empty() && hint.empty()) return;
    // The line ends are fine but the text looks like UTF-8, so the finding still needs a reason to
    // go with the hint.
    if (reason.empty()) reason = std::string("this text is UTF-8, not ") + DeviceCodePage();
    AddProblem(problems, Finding(file, 0, 0, false, reason, hint));
}

// Each line with a byte the code page cannot read, at that byte; text that is plainly
// UTF-8 shows as other characters even where every byte converts, so it gets one
// finding at its first non-ASCII byte instead.
static void CheckCodePage(const std::string& file, const std::string& bytes, Problems* problems)
{
    // A non-empty hint means the whole file looks like UTF-8.
    std::string hint = CodePageHint(bytes);
    std::string page = DeviceCodePage();
    for (const StoryLine& line : SplitStoryLines(bytes)) {
        if (!hint.empty()) {
            size_t wide = 0;
            while (wide < line.bytes.size() && !(line.bytes[wide] & 0x80)) ++wide;
            if (wide == line.bytes.size()) continue;
            AddProblem(problems, Finding(file, line.number, static_cast<int>(wide) + 1, false,
                                         "this text is UTF-8, not " + page + ": it shows as other characters", hint));
            // One such finding per file is enough; later lines are not checked for invalid bytes
            // either.
            return;
        }
        // Otherwise each line's first byte the code page cannot convert is reported, as a 1-based
        // column.
        int at = FirstInvalidDeviceByte(line.bytes.data(), static_cast<int>(line.bytes.size()));
        if (at >= 0)
            AddProblem(problems, Finding(file, line.number, at + 1, false,
                                         "bytes that are not " + page + " text show as U+FFFD",
                                         "save the file in " + page + " or name its code page with --codepage"));
    }
}

void AddScriptFileDetails(const std::string& file, const std::string& bytes, Problems* problems)
{
    // An empty script still goes through the text checks after its own finding.
    if (bytes.empty()) AddProblem(problems, Finding(file, 0, 0, false, EmptyScriptReason));
    AddTextFileDetails(file, bytes, problems);
}

void CheckStoryText(const std::string& file, const std::string& bytes, Problems* problems)
{
    int line = 0;
    std::string reason = LineEndReason(bytes, &line);
    if (!reason.empty()) AddProblem(problems, Finding(file, line, 0, false, reason, "save the file with CR LF line ends"));
    if (ShowsUtf8Mark(bytes)) AddProblem(problems, Finding(file, 1, 1, false, MarkReason, MarkHint()));
    // Spaces in the mark's place keep the columns of the first line.
    CheckCodePage(file, ShowsUtf8Mark(bytes) ? "   " + bytes.substr(3) : bytes, problems);
}

void CheckScriptText(const std::string& file, const std::string& bytes, Problems* problems)
{
    // Unlike AddScriptFileDetails, the empty-script finding here carries a hint.
    if (bytes.empty()) AddProblem(problems, Finding(file, 0, 0, false, EmptyScriptReason, "write the story's text in it"));
    CheckStoryText(file, bytes, problems);
}
