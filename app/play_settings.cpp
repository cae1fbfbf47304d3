// The player's command line, read and applied (see play_settings.h).
#include "app/play_settings.h"

#include <vector>

#include "platform/codepage.h"
#include "platform/command_line.h"
#include "platform/files.h"
#include "platform/screen.h"
#include "platform/text.h"
#include "scenario/discovery.h"

// Options that only make sense together.
static bool CheckCombination(const Settings& s, std::string* error)
{
    // Checked in order, and only the first broken rule is reported: --events or --state without
    // --headless, then --compile beside --headless or a PATH, since --compile's own value is its
    // path.
    if ((s.hasEvents || s.hasState) && !s.headless) *error = "--events and --state need --headless";
    else if (s.compile && (s.headless || !s.path.empty())) *error = "--compile takes its PATH alone";
    else return true;
    // Reached only when one of the rules above has set *error.
    return false;
}

bool ParseSettings(int argc, char** argv, Settings* s, std::string* error)
{
    const std::vector<CommandOption> options = {
        FlagOption("--help", &s->help),
        FlagOption("-h", &s->help),
        FlagOption("--version", &s->version),
        FlagOption("--headless", &s->headless),
        FlagOption("--no-settings", &s->noSettings),
        FlagOption("--restart", &s->restart),
        FlagOption("--resume", &s->resume),
        ScreenOption("--screen", &s->screenWidth, &s->screenHeight),
        DepthOption("--depth", &s->depth),
        NumberOption("--scale", 1, 16, &s->scale),
        TextOption("--codepage", &s->codePage),
        TextOption("--font", &s->font),
        AnyTextOption("--events", &s->events, &s->hasEvents),
        TextOption("--state", &s->statePath, &s->hasState),
        TextOption("--compile", &s->compilePath, &s->compile),
    };
    std::vector<std::string> path;
    if (!ParseCommandLine(argc, argv, options, CommandLineRules{}, &path, error)) return false;
    // Only the first word that is not an option is used. givenPath keeps it as typed, because
    // ProgramMain may later replace path with the story it finds but hands givenPath to a running
    // player.
    if (!path.empty()) s->path = s->givenPath = path[0];
    // Runs after path is filled, because the --compile rule looks at it.
    return CheckCombination(*s, error);
}

bool ApplySettings(const Settings& s, std::string* error)
{
    if (!s.codePage.empty() && !SetDeviceCodePage(s.codePage.c_str())) {
        *error = "unknown code page \"" + s.codePage + "\"";
        return false;
    }
    if (!s.font.empty()) {
        if (!FileExists(s.font)) {
            *error = "no font file \"" + s.font + "\"";
            return false;
        }
        SetTextFontFile(s.font);
    }
    // A story path that names nothing is a mistyped value, not a folder without stories.
    for (const std::string& path : {s.path, s.compilePath}) {
        // The same checks run on the story path and on --compile's path, each skipped when empty.
        // They run in order: the path exists, it is a folder or a regular file, and a file has a
        // scenario's name. A folder passes the last two.
        if (!path.empty() && !FileExists(path)) {
            *error = "no such folder or file \"" + path + "\"";
            return false;
        }
        if (!path.empty() && !IsFolder(path) && !IsRegularFile(path)) {
            *error = "\"" + path + "\" is neither a folder nor a regular file";
            return false;
        }
        if (!path.empty() && !IsFolder(path) && !IsScenarioFileName(path)) {
            *error = "not a story: \"" + path + "\" (give a story's folder, or its .tvs or .tvc file)";
            return false;
        }
    }
    // Reached only when every check above passed, so a refused run never sets the screen or the
    // scale. A scale of 0 is passed on as it is.
    SetDeviceScreen(s.screenWidth, s.screenHeight, s.depth);
    SetWindowScale(s.scale);
    return true;
}

