// tavolin publish PATH [--out DIR]: NAME.html, one file holding the player's core, the
// story's files and the text data the core draws with, which plays the story in a browser
// with no network and nothing else installed.
#include "tools/publish.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "state/engine_state.h"
#include "platform/codepage.h"
#include "platform/command_line.h"
#include "platform/files.h"
#include "platform/screen.h"
#include "platform/text.h"
#include "scenario/discovery.h"
#include "scenario/story_fingerprint.h"
#include "player/story_open.h"
#include "reader/problem_report.h"
#include "tools/printable_text.h"
#include "tools/publish_core.h"
#include "tools/web_files.h"

static const char Usage[] =
    "usage: tavolin publish PATH [--out DIR] [--screen WxH] [--depth N] [--codepage NAME]\n"
    "                            [--font FILE]\n"
    "\n"
    "Writes DIR/NAME.html, one page that plays the story at PATH (its folder, or its .tvs or\n"
    "its .tvc file) in a web browser, offline, as the desktop player does: the player, the\n"
    "story's files and the characters it shows are all inside. NAME is the story's name.\n"
    "  --out DIR        the folder to write into (default: the current folder)\n"
    "  --screen WxH     the device screen the page shows (default 240x320)\n"
    "  --depth N        its bits per pixel (1 2 4 8 16 24 32): 2 is the four-grey display\n"
    "                   (default 24)\n"
    "  --codepage NAME  the code page of the story's text, an iconv name (default CP932)\n"
    "  --font FILE      the font the page's text is drawn from\n"
    "  --help           show this\n"
    "Exit code: 0 written (its path on standard output), 1 refused or not written, 2 usage.\n";

// The defaults match the usage text. The code page is always applied, CP932 unless --codepage
// names another.
struct PublishSettings {
    std::string path, out = ".", codePage = "CP932", font;
    int screenWidth = 240, screenHeight = 320, depth = 24;
    bool help = false;
};

static bool ParsePublishArguments(int argc, char** argv, PublishSettings* s, std::string* error)
{
    const std::vector<CommandOption> options = {
        FlagOption("--help", &s->help),
        FlagOption("-h", &s->help),
        TextOption("--out", &s->out),
        ScreenOption("--screen", &s->screenWidth, &s->screenHeight),
        DepthOption("--depth", &s->depth),
        TextOption("--codepage", &s->codePage),
        TextOption("--font", &s->font),
    };
    std::vector<std::string> paths;
    // Only the first positional word is taken as the story.
    if (!ParseCommandLine(argc, argv, options, CommandLineRules{}, &paths, error)) return false;
    if (s->help) return true;
    if (paths.empty()) *error = "publish needs the PATH of a story";
    else s->path = paths[0];
    // Success is read from the message: true only when nothing set one.
    return error->empty();
}

// The settings the services take, and what the file system must hold; false with the reason.
static bool CheckPublishSettings(const PublishSettings& s, std::string* error)
{
    // The checks stop at the first failure. The code page is both checked and set by the same
    // call, while the font and the screen are set only once every check has passed.
    if (!SetDeviceCodePage(s.codePage.c_str())) *error = "unknown code page \"" + s.codePage + "\"";
    else if (!s.font.empty() && !IsRegularFile(s.font)) *error = "no font file \"" + s.font + "\"";
    else if (!FileExists(s.path)) *error = "no such folder or file \"" + s.path + "\"";
    else if (!IsFolder(s.path) && !IsScenarioFileName(s.path))
        *error = "not a story: \"" + s.path + "\" (give a story's folder, or its .tvs or .tvc file)";
    else if (!IsFolder(s.out)) *error = "no folder \"" + s.out + "\" to write into";
    if (!error->empty()) return false;
    if (!s.font.empty()) SetTextFontFile(s.font);
    SetDeviceScreen(s.screenWidth, s.screenHeight, s.depth);
    return true;
}

// The story's part of the page; false with the reason when there is nothing to publish.
static bool ReadStory(const PublishSettings& s, PublishedPage* page, std::string* script, std::string* error)
{
    std::string story;
    if (!StoryWithoutWindow(s.path, &story, error)) return false;
    Problems problems;
    // The screen set in CheckPublishSettings is put in use before the story is looked for.
    UseDeviceScreen();
    if (!FindStory(story, &problems)) {
        ShowProblems(problems);
        *error = "no story to publish in \"" + s.path + "\"";
        return false;
    }
    // files[0] is the scenario that names the page and the save below, so an empty list stops
    // here. The message gives the folder and the scenario name the open failed on.
    page->files = StoryFiles();
    if (page->files.empty()) {
        *error = "cannot read " + Utf16ToUtf8(es.programDir) + Utf16ToUtf8(es.scenarioName) + ": " + LastOpenError();
        return false;
    }
    // A story that does not load is published all the same: its page shows why.
    Problems loading;
    bool loaded = LoadChosenStory(&loading);
    // When loading fails the script stays empty and the fingerprint is taken over no bytes.
    if (loaded) script->assign(reinterpret_cast<const char*>(es.script), static_cast<size_t>(es.scriptLength));
    // 16 hex digits of the 64-bit fingerprint, zero-padded, plus the terminating NUL make 17.
    char fingerprint[17];
    std::snprintf(fingerprint, sizeof fingerprint, "%016" PRIx64,
                  StoryFingerprint(loaded ? es.script : nullptr, loaded ? es.scriptLength : 0));
    page->fingerprint = fingerprint;
    std::string scenario = "/story/" + page->files[0].name;
    page->name = PublishedName(page->files[0].name);
    // The scenario path loses its last three characters and gains "sav", so /story/tale.tvs saves
    // as /story/tale.sav.
    page->savePath = scenario.substr(0, scenario.size() - 3) + "sav";
    // The story's path is the last word of the core's command line, after the same screen, depth
    // and code page the desktop was set to.
    page->args = {"--screen", std::to_string(s.screenWidth) + "x" + std::to_string(s.screenHeight),
                  "--depth", std::to_string(s.depth), "--codepage", s.codePage, scenario};
    return true;
}

static std::string InFolder(const std::string& folder, const std::string& name)
{
    // A slash is added only when the folder lacks one, so "." gives "./tale.html" and "out/" gives
    // "out/tale.html".
    return folder + (folder.back() == '/' ? "" : "/") + name;
}

static bool WritePage(const std::string& path, const std::string& html, std::string* error)
{
    PlatformFile* file = BeginFileReplace(path);
    if (!file) {
        *error = "cannot write " + path + ": " + LastOpenError();
        return false;
    }
    bool written = FileWrite(file, html.data(), html.size());
    // The finish is told whether the write succeeded, and the message tells a short write apart
    // from a failure to finish.
    if (FinishFileReplace(file, path, written)) return true;
    *error = "cannot write " + path + (written ? ": " + LastOpenError() : ": the bytes could not all be written");
    return false;
}

static int Publish(const PublishSettings& s, WebCoreMaker makeCore, std::string* error)
{
    PublishedPage page;
    std::string script;
    if (!ReadStory(s, &page, &script, error)) return 1;
    // The text data is made only for the characters the story's files and script use, at the font
    // heights the script asks for.
    std::vector<char32_t> characters = StoryCharacters(page.files, script);
    if (!makeCore(characters, ScriptFontHeights(script), s.codePage, &page.wasm, &page.textData, error)) return 1;
    std::string path = InFolder(s.out, page.name + ".html");
    if (!WritePage(path, ComposePage(page), error)) return 1;
    // Standard output carries only the written path, as the usage text promises.
    std::printf("%s\n", path.c_str());
    return 0;
}

int PublishTool(int argc, char** argv) { return PublishToolWith(argc, argv, MakeWebCore); }

int PublishToolWith(int argc, char** argv, WebCoreMaker makeCore)
{
    PublishSettings s;
    std::string error;
    if (!ParsePublishArguments(argc, argv, &s, &error)) {
        // The message may hold a path or story text, so its controls are escaped before it reaches
        // the terminal.
        std::fprintf(stderr, "tavolin publish: %s (see tavolin publish --help)\n", PrintableText(error).c_str());
        return 2;
    }
    if (s.help) {
        std::fputs(Usage, stdout);
        return 0;
    }
    // Every failure after parsing exits with 1, and its reason is printed once below.
    int code = CheckPublishSettings(s, &error) ? Publish(s, makeCore, &error) : 1;
    if (code != 0) std::fprintf(stderr, "tavolin publish: %s\n", PrintableText(error).c_str());
    return code;
}

std::string Base64(const std::string& bytes)
{
    static const char digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    // Every three bytes, or a final one or two, make four characters, so 4 bytes give 8.
    out.reserve((bytes.size() + 2) / 3 * 4);
    for (size_t i = 0; i < bytes.size(); i += 3) {
        // Missing bytes count as zero and their digits become '='. For example, "M" gives n =
        // 0x4D0000, then digits 19 and 16, then "==", so the result is "TQ==".
        uint32_t n = static_cast<uint8_t>(bytes[i]) << 16;
        if (i + 1 < bytes.size()) n |= static_cast<uint8_t>(bytes[i + 1]) << 8;
        if (i + 2 < bytes.size()) n |= static_cast<uint8_t>(bytes[i + 2]);
        out += digits[n >> 18];
        out += digits[(n >> 12) & 63];
        out += i + 1 < bytes.size() ? digits[(n >> 6) & 63] : '=';
        out += i + 2 < bytes.size() ? digits[n & 63] : '=';
    }
    return out;
}

// A JSON string that may stand inside a <script> element: no "</" can close it.
static std::string JsonString(const std::string& text)
{
    std::string out = "\"";
    for (unsigned char c : text) {
        char escaped[8];
        if (c == '"' || c == '\\') out += {'\\', static_cast<char>(c)};
        else if (c < 0x20 || c == '<' || c == '>' || c == '&') {
            std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
            out += escaped;
        } else out += static_cast<char>(c);
    }
    return out + "\"";
}

static std::string HtmlText(const std::string& text)
{
    std::string out;
    for (char c : text) {
        if (c == '<') out += "&lt;";
        else if (c == '>') out += "&gt;";
        else if (c == '&') out += "&amp;";
        else if (c == '"') out += "&quot;";
        else out += c;
    }
    return out;
}

static std::string PageData(const PublishedPage& page)
{
    // The file bytes, the text data and the core go in as base64, whose alphabet needs no JSON
    // escaping, so they are placed between quotes directly.
    std::string json = "{\"name\":" + JsonString(page.name) + ",\"args\":[";
    for (size_t i = 0; i < page.args.size(); ++i) json += (i ? "," : "") + JsonString(page.args[i]);
    json += "],\"fingerprint\":" + JsonString(page.fingerprint) + ",\"savePath\":" + JsonString(page.savePath);
    json += ",\"files\":[";
    for (size_t i = 0; i < page.files.size(); ++i)
        json += std::string(i ? "," : "") + "{\"path\":" + JsonString("/story/" + page.files[i].name) +
                ",\"data\":\"" + Base64(page.files[i].bytes) + "\"}";
    return json + "],\"textData\":\"" + Base64(page.textData) + "\",\"wasm\":\"" + Base64(page.wasm) + "\"}";
}

std::string ComposePage(const PublishedPage& page)
{
    // Each mark is replaced once, in the template's order, so nothing inserted is read again.
    const std::pair<const char*, std::string> parts[] = {
        {"@TITLE@", HtmlText(page.name)},
        {"@DATA@", PageData(page)},
        {"@WASI@", std::string(WebFile("wasi.js"))},
        {"@PLAYER@", std::string(WebFile("player.js"))},
    };
    // The template is read once from left to right. For example, "a@TITLE@b@DATA@c" becomes "a",
    // the title, "b", the data, "c", and any later mark still missing leaves the rest as it is.
    std::string_view rest = WebFile("page.html");
    std::string html;
    for (const auto& [mark, text] : parts) {
        size_t at = rest.find(mark);
        // A mark that is absent, or that stands before the previous mark, is not found in what
        // remains. Its text is dropped and the search for the next mark starts at the same place.
        if (at == std::string_view::npos) continue;
        html.append(rest.substr(0, at)).append(text);
        rest.remove_prefix(at + std::strlen(mark));
    }
    return html.append(rest);
}
