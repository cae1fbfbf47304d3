// A story's title and fingerprint for a list: the script read as the loaders read it.
#include "scenario/story_summary.h"

#include <vector>

#include "platform/codepage.h"
#include "platform/files.h"
#include "platform/story_paths.h"
#include "scenario/compiled_reader.h"
#include "scenario/discovery.h"
#include "scenario/story_fingerprint.h"
#include "scenario/story_text.h"

// A list reads many scripts; one larger than this is not worth a title.
static const int64_t MaxScriptBytes = 16 << 20;

// Device text as UTF-16 (the converter counts the terminator it writes).
static std::u16string FromDevice(const std::string& bytes)
{
    std::u16string text(bytes.size() + 1, u'\0');
    int units = DeviceToUtf16(bytes.data(), static_cast<int>(bytes.size()), text.data(), static_cast<int>(text.size()));
    text.resize(units > 0 ? units - 1 : 0);
    return text;
}

// A text story's script: the file its config's first line names.
static bool TextScript(const std::string& path, std::string* script)
{
    std::string config;
    if (!ReadWholeFile(path, MaxScriptBytes, &config)) return false;
    if (DeviceCodePageIsUtf8()) config.erase(0, Utf8MarkLength(config));
    std::vector<StoryLine> lines = SplitStoryLines(config);
    if (lines.empty() || lines[0].bytes.empty()) return false;
    std::u16string name = FromDevice(lines[0].bytes);
    std::u16string folder = Utf8ToUtf16(path.substr(0, path.rfind('/') + 1));
    if (!ReadWholeOpenFile(OpenStoryFile(folder.c_str(), name.c_str()), MaxScriptBytes, script)) return false;
    if (DeviceCodePageIsUtf8()) script->erase(0, Utf8MarkLength(*script));
    return true;
}

static bool CompiledScript(const std::string& path, std::string* script)
{
    std::vector<uint8_t> bytes;
    CompiledContents contents;
    Problems problems; // a list says nothing of a story's faults: opening it does
    if (!ReadCompiledContentsFile(path, &bytes, &contents, &problems)) return false;
    script->assign(contents.script.begin(), contents.script.end());
    return true;
}

// The first %at line's text, its leading blanks left out.
static std::u16string TitleOf(const std::string& script)
{
    for (const StoryLine& line : SplitStoryLines(script)) {
        if (line.bytes.rfind("%at", 0) != 0) continue;
        std::string text = line.bytes.substr(3);
        text.erase(0, text.find_first_not_of(' '));
        return FromDevice(text);
    }
    return u"";
}

bool ReadStorySummary(const std::string& path, StorySummary* summary)
{
    std::string script;
    bool compiled = IsScenarioFileName(path) && (path.back() == 'c' || path.back() == 'C');
    if (!(compiled ? CompiledScript(path, &script) : TextScript(path, &script))) return false;
    summary->title = TitleOf(script);
    summary->fingerprint = StoryFingerprint(reinterpret_cast<const uint8_t*>(script.data()),
                                            static_cast<int>(script.size()));
    return true;
}
