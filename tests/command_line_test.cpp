// The command lines of the player and of check, extract and explore, run as a person types
// them: what each accepts, and the exact line and exit code for each it refuses.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

#include "platform/command_line.h"
#include "test_support.h"

namespace {

// One command line (shell words after the program's name) and what it gives.
struct CommandLineCase {
    // The words as a shell reads them: '' passes one empty word and "$(printf 'a\\tb')" passes one
    // word holding a tab, which is how the rows reach empty and control-character arguments.
    const char* args;
    // In these tables, 0 for help, version and the one accepted check run, and 2 for every refused
    // line.
    int code;         // exit code
    // Compared whole, so an extra line or a missing final newline fails the row; it is "" for
    // every row that exits 0.
    const char* err;  // all of standard error
    // Compared through FirstLine, so for --help only the usage line must match and the rest of the
    // help text may change freely.
    const char* out;  // the first line of standard output ("" when none)
};

// A story path and folders that are not there: a line the parser accepted stops at them.
// The remembered settings of the person running the tests must not reach the player.
class FreshConfig : public ::testing::Test {
protected:
    // Runs before every row, so each run starts with an empty settings folder of its own and
    // TearDown puts the caller's environment back.
    void SetUp() override
    {
        // The text from getenv may be overwritten by a later setenv, so it is copied into
        // oldConfig before setenv runs.
        const char* old = std::getenv("XDG_CONFIG_HOME");
        // Tells "unset" apart from "set to an empty string", so TearDown can remove the variable
        // instead of leaving it empty.
        hadConfig = old != nullptr;
        if (hadConfig) oldConfig = old;
        // A new folder for each test; TearDown deletes it together with anything the run wrote
        // there.
        config = MakeTempFolder();
        // The last argument 1 replaces any value already set, so the caller's own config location
        // never reaches the player.
        setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    }
    // Undoes SetUp: first the environment, then the folder.
    void TearDown() override
    {
        // Restores the exact earlier value, or removes the variable when there was none, so later
        // tests in the same process see the original environment.
        if (hadConfig) setenv("XDG_CONFIG_HOME", oldConfig.c_str(), 1);
        else unsetenv("XDG_CONFIG_HOME");
        // Removes the temporary settings folder and whatever a run saved in it.
        RemoveFolder(config);
    }
    // config is the temporary folder in use; oldConfig holds the caller's value, which is
    // meaningful only when hadConfig is true.
    std::string config, oldConfig;
    // Starts false, so a missing variable is treated as unset unless SetUp finds one.
    bool hadConfig = false;
};

// Joins the fresh settings folder with a table parameter; each INSTANTIATE_TEST_SUITE_P below
// feeds it one table, so every row runs under its own SetUp and TearDown.
class CommandLineRun : public FreshConfig, public ::testing::WithParamInterface<CommandLineCase> {};

// Test names show the command line, not the record's bytes.
void PrintTo(const CommandLineCase& c, std::ostream* out) { *out << c.args; }

// find gives npos when there is no newline, and substr(0, npos) then returns the whole text; ""
// stays "", which matches the out of the refused rows. Example: "usage: tavolin ...\n  --screen
// ..." gives "usage: tavolin ...".
std::string FirstLine(const std::string& text) { return text.substr(0, text.find('\n')); }

// Runs once for each row of every table instantiated below and checks the exit code, the whole of
// standard error and the first line of standard output.
TEST_P(CommandLineRun, GivesItsExitCodeAndLines)
{
    // The row this instance was made for.
    const CommandLineCase& c = GetParam();
    // One run of the built program with the row's words; the result holds its code, err and out.
    TavolinRun run = RunTavolin(c.args);
    // Each check streams the row's command line into its failure message, so a failing row names
    // the line that was typed.
    EXPECT_EQ(run.code, c.code) << c.args;
    // The message text must match to the byte, including the "(see --help)" hint and the closing
    // newline.
    EXPECT_EQ(run.err, c.err) << c.args;
    // Only the first line is compared, so accepted runs that print more stay stable.
    EXPECT_EQ(FirstLine(run.out), c.out) << c.args;
}

// The player: value options as `--opt value` and `--opt=value`, flags only as they stand,
// one PATH, and the options that need one another.
const CommandLineCase PlayerLines[] = {
    {"--help", 0, "", "usage: tavolin [--screen WxH] [--depth N] [--scale N] [--codepage NAME] [--font FILE]"},
    {"-h", 0, "", "usage: tavolin [--screen WxH] [--depth N] [--scale N] [--codepage NAME] [--font FILE]"},
    {"--version", 0, "", "tavolin 1.0.0"},
    {"--help --version", 0, "", "usage: tavolin [--screen WxH] [--depth N] [--scale N] [--codepage NAME] [--font FILE]"},
    {"--bogus", 2, "tavolin: unknown option --bogus (see --help)\n", ""},
    {"--bogus=1", 2, "tavolin: unknown option --bogus (see --help)\n", ""},
    {"--help=1", 2, "tavolin: unknown option --help (see --help)\n", ""},
    {"--headless=yes", 2, "tavolin: unknown option --headless (see --help)\n", ""},
    {"--no-settings=1", 2, "tavolin: unknown option --no-settings (see --help)\n", ""},
    {"--", 2, "tavolin: unknown option -- (see --help)\n", ""},
    {"--=x", 2, "tavolin: unknown option -- (see --help)\n", ""},
    {"--bogus --screen", 2, "tavolin: unknown option --bogus (see --help)\n", ""},
    {"--screen", 2, "tavolin: --screen needs a value (see --help)\n", ""},
    {"--screen=", 2, "tavolin: bad value for --screen: \"\" (see --help)\n", ""},
    {"--screen 320", 2, "tavolin: bad value for --screen: \"320\" (see --help)\n", ""},
    {"--screen 320x", 2, "tavolin: bad value for --screen: \"320x\" (see --help)\n", ""},
    {"--screen x240", 2, "tavolin: bad value for --screen: \"x240\" (see --help)\n", ""},
    {"--screen 32x32x32", 2, "tavolin: bad value for --screen: \"32x32x32\" (see --help)\n", ""},
    {"--screen 31x320 /nonexistent/story", 2, "tavolin: bad value for --screen: \"31x320\" (see --help)\n", ""},
    {"--screen 4097x320 /nonexistent/story", 2, "tavolin: bad value for --screen: \"4097x320\" (see --help)\n", ""},
    {"--screen 0000320x240 /nonexistent/story", 2, "tavolin: bad value for --screen: \"0000320x240\" (see --help)\n", ""},
    {"--screen 000320x240 /nonexistent/story", 2, "tavolin: no such folder or file \"/nonexistent/story\" (see --help)\n", ""},
    {"--screen -32x32 /nonexistent/story", 2, "tavolin: bad value for --screen: \"-32x32\" (see --help)\n", ""},
    {"--screen ' 32x32' /nonexistent/story", 2, "tavolin: bad value for --screen: \" 32x32\" (see --help)\n", ""},
    {"--screen 32X32 /nonexistent/story", 2, "tavolin: bad value for --screen: \"32X32\" (see --help)\n", ""},
    {"--screen 4096x32 /nonexistent/story", 2, "tavolin: no such folder or file \"/nonexistent/story\" (see --help)\n", ""},
    {"--screen=320x240 --depth=2 --scale=3 /nonexistent/story", 2, "tavolin: no such folder or file \"/nonexistent/story\" (see --help)\n", ""},
    {"--screen --depth", 2, "tavolin: bad value for --screen: \"--depth\" (see --help)\n", ""},
    {"--depth 3", 2, "tavolin: bad value for --depth: \"3\" (see --help)\n", ""},
    {"--depth 0", 2, "tavolin: bad value for --depth: \"0\" (see --help)\n", ""},
    {"--depth 64", 2, "tavolin: bad value for --depth: \"64\" (see --help)\n", ""},
    {"--depth 24 /nonexistent/story", 2, "tavolin: no such folder or file \"/nonexistent/story\" (see --help)\n", ""},
    {"--depth", 2, "tavolin: --depth needs a value (see --help)\n", ""},
    {"--scale 0", 2, "tavolin: bad value for --scale: \"0\" (see --help)\n", ""},
    {"--scale 17", 2, "tavolin: bad value for --scale: \"17\" (see --help)\n", ""},
    {"--scale 16 /nonexistent/story", 2, "tavolin: no such folder or file \"/nonexistent/story\" (see --help)\n", ""},
    {"--scale 1.5", 2, "tavolin: bad value for --scale: \"1.5\" (see --help)\n", ""},
    {"--codepage ''", 2, "tavolin: bad value for --codepage: \"\" (see --help)\n", ""},
    {"--codepage=", 2, "tavolin: bad value for --codepage: \"\" (see --help)\n", ""},
    {"--codepage NO-SUCH-PAGE /nonexistent/story", 2, "tavolin: unknown code page \"NO-SUCH-PAGE\" (see --help)\n", ""},
    {"--codepage CP932 /nonexistent/story", 2, "tavolin: no such folder or file \"/nonexistent/story\" (see --help)\n", ""},
    {"--font ''", 2, "tavolin: bad value for --font: \"\" (see --help)\n", ""},
    {"--font /no/such/font.ttf /nonexistent/story", 2, "tavolin: no font file \"/no/such/font.ttf\" (see --help)\n", ""},
    {"--events end", 2, "tavolin: --events and --state need --headless (see --help)\n", ""},
    {"--events ''", 2, "tavolin: --events and --state need --headless (see --help)\n", ""},
    {"--state /nonexistent/state.json", 2, "tavolin: --events and --state need --headless (see --help)\n", ""},
    {"--state ''", 2, "tavolin: bad value for --state: \"\" (see --help)\n", ""},
    {"--state=", 2, "tavolin: bad value for --state: \"\" (see --help)\n", ""},
    {"--events", 2, "tavolin: --events needs a value (see --help)\n", ""},
    {"--headless --events end /nonexistent/story", 2, "tavolin: no such folder or file \"/nonexistent/story\" (see --help)\n", ""},
    {"--headless --events=end --state=/nonexistent/state.json /nonexistent/story", 2, "tavolin: no such folder or file \"/nonexistent/story\" (see --help)\n", ""},
    {"/nonexistent/story --headless --events end", 2, "tavolin: no such folder or file \"/nonexistent/story\" (see --help)\n", ""},
    {"--headless --no-settings --headless --events a --events end /nonexistent/story", 2, "tavolin: no such folder or file \"/nonexistent/story\" (see --help)\n", ""},
    {"--compile", 2, "tavolin: --compile needs a value (see --help)\n", ""},
    {"--compile ''", 2, "tavolin: bad value for --compile: \"\" (see --help)\n", ""},
    {"--compile /nonexistent/story", 2, "tavolin: no such folder or file \"/nonexistent/story\" (see --help)\n", ""},
    {"--compile /nonexistent/story other", 2, "tavolin: --compile takes its PATH alone (see --help)\n", ""},
    {"--compile /nonexistent/story --headless", 2, "tavolin: --compile takes its PATH alone (see --help)\n", ""},
    {"--headless --compile=/nonexistent/story", 2, "tavolin: --compile takes its PATH alone (see --help)\n", ""},
    {"a b", 2, "tavolin: unexpected argument \"b\" (see --help)\n", ""},
    {"''", 2, "tavolin: unexpected argument \"\" (see --help)\n", ""},
    {"a ''", 2, "tavolin: unexpected argument \"\" (see --help)\n", ""},
    {"-x", 2, "tavolin: no such folder or file \"-x\" (see --help)\n", ""},
    {"-", 2, "tavolin: no such folder or file \"-\" (see --help)\n", ""},
    {"-h=1", 2, "tavolin: no such folder or file \"-h=1\" (see --help)\n", ""},
    {"a check", 2, "tavolin: unexpected argument \"check\" (see --help)\n", ""},
    {"a \"$(printf 'a\\tb')\"", 2, "tavolin: unexpected argument \"a\tb\" (see --help)\n", ""},
};
// Rows are named by their position in PlayerLines
// (Player/CommandLineRun.GivesItsExitCodeAndLines/0 onward), so a row added in the middle
// renumbers every row after it.
INSTANTIATE_TEST_SUITE_P(Player, CommandLineRun, ::testing::ValuesIn(PlayerLines));

// check: no `=` form, an empty value is a missing one, and the path is looked at even with --help.
const CommandLineCase CheckLines[] = {
    {"check --help", 0, "", "usage: tavolin check [--json] [--codepage NAME] [--font FILE] PATH"},
    {"check -h", 0, "", "usage: tavolin check [--json] [--codepage NAME] [--font FILE] PATH"},
    {"check", 2, "tavolin check: check needs a PATH (see tavolin check --help)\n", ""},
    {"check --bogus", 2, "tavolin check: unknown option --bogus (see tavolin check --help)\n", ""},
    {"check --bogus /nonexistent/story", 2, "tavolin check: unknown option --bogus (see tavolin check --help)\n", ""},
    {"check --json=1 /nonexistent/story", 2, "tavolin check: unknown option --json=1 (see tavolin check --help)\n", ""},
    {"check --codepage", 2, "tavolin check: --codepage needs a value (see tavolin check --help)\n", ""},
    {"check --codepage '' /nonexistent/story", 2, "tavolin check: --codepage needs a value (see tavolin check --help)\n", ""},
    {"check --codepage=CP932 /nonexistent/story", 2, "tavolin check: unknown option --codepage=CP932 (see tavolin check --help)\n", ""},
    {"check --font", 2, "tavolin check: --font needs a value (see tavolin check --help)\n", ""},
    {"check --font '' /nonexistent/story", 2, "tavolin check: --font needs a value (see tavolin check --help)\n", ""},
    {"check --codepage NO-SUCH-PAGE /nonexistent/story", 2, "tavolin check: unknown code page \"NO-SUCH-PAGE\" (see tavolin check --help)\n", ""},
    {"check --codepage --json /nonexistent/story", 2, "tavolin check: unknown code page \"--json\" (see tavolin check --help)\n", ""},
    {"check --font /no/such/font.ttf /nonexistent/story", 2, "tavolin check: no font file \"/no/such/font.ttf\" (see tavolin check --help)\n", ""},
    {"check /nonexistent/story", 2, "tavolin check: no such folder or file \"/nonexistent/story\" (see tavolin check --help)\n", ""},
    {"check --json /nonexistent/story", 2, "tavolin check: no such folder or file \"/nonexistent/story\" (see tavolin check --help)\n", ""},
    {"check a b", 2, "tavolin check: unexpected argument \"b\" (see tavolin check --help)\n", ""},
    {"check ''", 2, "tavolin check: unexpected argument \"\" (see tavolin check --help)\n", ""},
    {"check -x", 2, "tavolin check: no such folder or file \"-x\" (see tavolin check --help)\n", ""},
    {"check --", 2, "tavolin check: unknown option -- (see tavolin check --help)\n", ""},
    {"check -- /nonexistent/story", 2, "tavolin check: unknown option -- (see tavolin check --help)\n", ""},
    {"check --help --bogus", 2, "tavolin check: unknown option --bogus (see tavolin check --help)\n", ""},
    {"check --help /nonexistent/story", 2, "tavolin check: no such folder or file \"/nonexistent/story\" (see tavolin check --help)\n", ""},
    {"check /nonexistent/story --help", 2, "tavolin check: no such folder or file \"/nonexistent/story\" (see tavolin check --help)\n", ""},
    {"check c \"$(printf 'a\\tb')\"", 2, "tavolin check: unexpected argument \"a\\x09b\" (see tavolin check --help)\n", ""},
    {"check --json " TAVOLIN_SOURCE_DIR "/examples/demo", 0, "", "[]"},
};
// Unlike extract and explore, check still looks at a given path when --help is present, and that
// error wins over the usage line; the last row alone runs the bundled demo and expects an empty
// JSON list.
INSTANTIATE_TEST_SUITE_P(Check, CommandLineRun, ::testing::ValuesIn(CheckLines));

// extract: any word beginning with '-' is an option, up to two paths.
const CommandLineCase ExtractLines[] = {
    {"extract --help", 0, "", "usage: tavolin extract [--force] FILE.tvc [DIR]"},
    {"extract -h", 0, "", "usage: tavolin extract [--force] FILE.tvc [DIR]"},
    {"extract", 2, "tavolin extract: extract needs a FILE.tvc (see tavolin extract --help)\n", ""},
    {"extract --bogus", 2, "tavolin extract: unknown option --bogus (see tavolin extract --help)\n", ""},
    {"extract -x", 2, "tavolin extract: unknown option -x (see tavolin extract --help)\n", ""},
    {"extract -", 2, "tavolin extract: no such file \"-\" (see tavolin extract --help)\n", ""},
    {"extract --force=1", 2, "tavolin extract: unknown option --force=1 (see tavolin extract --help)\n", ""},
    {"extract -h=1", 2, "tavolin extract: unknown option -h=1 (see tavolin extract --help)\n", ""},
    {"extract a b c", 2, "tavolin extract: unexpected argument \"c\" (see tavolin extract --help)\n", ""},
    {"extract ''", 2, "tavolin extract: unexpected argument \"\" (see tavolin extract --help)\n", ""},
    {"extract a ''", 2, "tavolin extract: unexpected argument \"\" (see tavolin extract --help)\n", ""},
    {"extract /nonexistent/story.tvc", 2, "tavolin extract: no such file \"/nonexistent/story.tvc\" (see tavolin extract --help)\n", ""},
    {"extract --force /nonexistent/story.tvc /nonexistent/out", 2, "tavolin extract: no such file \"/nonexistent/story.tvc\" (see tavolin extract --help)\n", ""},
    {"extract /nonexistent/story.tvc /nonexistent/out --force", 2, "tavolin extract: no such file \"/nonexistent/story.tvc\" (see tavolin extract --help)\n", ""},
    {"extract --help /nonexistent/story.tvc", 0, "", "usage: tavolin extract [--force] FILE.tvc [DIR]"},
    {"extract --", 2, "tavolin extract: unknown option -- (see tavolin extract --help)\n", ""},
    {"extract c d \"$(printf 'a\\tb')\"", 2, "tavolin extract: unexpected argument \"a\\x09b\" (see tavolin extract --help)\n", ""},
    {"extract " TAVOLIN_SOURCE_DIR "/examples/demo/demo.tvs", 2, "tavolin extract: \"" TAVOLIN_SOURCE_DIR "/examples/demo/demo.tvs\" is a story's config file, not a compiled one (tavolin --compile " TAVOLIN_SOURCE_DIR "/examples/demo/demo.tvs makes the .tvc) (see tavolin extract --help)\n", ""},
    {"extract " TAVOLIN_SOURCE_DIR "/examples/demo", 2, "tavolin extract: \"" TAVOLIN_SOURCE_DIR "/examples/demo\" is a folder, not a compiled file (see tavolin extract --help)\n", ""},
};
// --help with a path still prints usage and exits 0 here; the two rows naming the demo folder and
// its .tvs reach the messages for a folder and for a config file given as a compiled file.
INSTANTIATE_TEST_SUITE_P(Extract, CommandLineRun, ::testing::ValuesIn(ExtractLines));

// explore: every `--word` takes a value, the unknown ones too.
const CommandLineCase ExploreLines[] = {
    {"explore --help", 0, "", "usage: tavolin explore PATH --out DIR [--max-pages N] [--screen WxH] [--depth N]"},
    {"explore -h", 0, "", "usage: tavolin explore PATH --out DIR [--max-pages N] [--screen WxH] [--depth N]"},
    {"explore", 2, "tavolin explore: no story PATH (see tavolin explore --help)\n", ""},
    {"explore /nonexistent/story", 2, "tavolin explore: no --out DIR (see tavolin explore --help)\n", ""},
    {"explore /nonexistent/story --out /nonexistent/out", 2, "tavolin explore: no such folder or file \"/nonexistent/story\" (see tavolin explore --help)\n", ""},
    {"explore --out=/nonexistent/out /nonexistent/story", 2, "tavolin explore: no such folder or file \"/nonexistent/story\" (see tavolin explore --help)\n", ""},
    {"explore --bogus", 2, "tavolin explore: --bogus needs a value (see tavolin explore --help)\n", ""},
    {"explore --bogus x", 2, "tavolin explore: unknown option --bogus (see tavolin explore --help)\n", ""},
    {"explore --bogus=x", 2, "tavolin explore: unknown option --bogus (see tavolin explore --help)\n", ""},
    {"explore --help=1", 2, "tavolin explore: unknown option --help (see tavolin explore --help)\n", ""},
    {"explore --out", 2, "tavolin explore: --out needs a value (see tavolin explore --help)\n", ""},
    {"explore --out= /nonexistent/story", 2, "tavolin explore: bad value for --out: \"\" (see tavolin explore --help)\n", ""},
    {"explore --out '' /nonexistent/story", 2, "tavolin explore: bad value for --out: \"\" (see tavolin explore --help)\n", ""},
    {"explore --max-pages 0", 2, "tavolin explore: bad value for --max-pages: \"0\" (see tavolin explore --help)\n", ""},
    {"explore --max-pages 100000001", 2, "tavolin explore: bad value for --max-pages: \"100000001\" (see tavolin explore --help)\n", ""},
    {"explore --max-pages 100000000 --out /nonexistent/out /nonexistent/story", 2, "tavolin explore: no such folder or file \"/nonexistent/story\" (see tavolin explore --help)\n", ""},
    {"explore --max-pages 0000000001", 2, "tavolin explore: bad value for --max-pages: \"0000000001\" (see tavolin explore --help)\n", ""},
    {"explore --max-pages 000000001 --out /nonexistent/out /nonexistent/story", 2, "tavolin explore: no such folder or file \"/nonexistent/story\" (see tavolin explore --help)\n", ""},
    {"explore --max-pages", 2, "tavolin explore: --max-pages needs a value (see tavolin explore --help)\n", ""},
    {"explore --depth 3", 2, "tavolin explore: bad value for --depth: \"3\" (see tavolin explore --help)\n", ""},
    {"explore --depth 0", 2, "tavolin explore: bad value for --depth: \"0\" (see tavolin explore --help)\n", ""},
    {"explore --depth 24 --out /nonexistent/out /nonexistent/story", 2, "tavolin explore: no such folder or file \"/nonexistent/story\" (see tavolin explore --help)\n", ""},
    {"explore --depth=2 --out /nonexistent/out /nonexistent/story", 2, "tavolin explore: no such folder or file \"/nonexistent/story\" (see tavolin explore --help)\n", ""},
    {"explore --screen 32x4096 --out /nonexistent/out /nonexistent/story", 2, "tavolin explore: no such folder or file \"/nonexistent/story\" (see tavolin explore --help)\n", ""},
    {"explore --screen 4097x32", 2, "tavolin explore: bad value for --screen: \"4097x32\" (see tavolin explore --help)\n", ""},
    {"explore --screen 0000032x32 --out /nonexistent/out /nonexistent/story", 2, "tavolin explore: no such folder or file \"/nonexistent/story\" (see tavolin explore --help)\n", ""},
    {"explore --screen 32x", 2, "tavolin explore: bad value for --screen: \"32x\" (see tavolin explore --help)\n", ""},
    {"explore --codepage ''", 2, "tavolin explore: bad value for --codepage: \"\" (see tavolin explore --help)\n", ""},
    {"explore --font ''", 2, "tavolin explore: bad value for --font: \"\" (see tavolin explore --help)\n", ""},
    {"explore --codepage NO-SUCH-PAGE --out /nonexistent/out /nonexistent/story", 2, "tavolin explore: unknown code page \"NO-SUCH-PAGE\" (see tavolin explore --help)\n", ""},
    {"explore --font /no/such/font.ttf --out /nonexistent/out /nonexistent/story", 2, "tavolin explore: no font file \"/no/such/font.ttf\" (see tavolin explore --help)\n", ""},
    {"explore a b", 2, "tavolin explore: unexpected argument \"b\" (see tavolin explore --help)\n", ""},
    {"explore ''", 2, "tavolin explore: unexpected argument \"\" (see tavolin explore --help)\n", ""},
    {"explore --", 2, "tavolin explore: -- needs a value (see tavolin explore --help)\n", ""},
    {"explore -- x", 2, "tavolin explore: unknown option -- (see tavolin explore --help)\n", ""},
    {"explore -x --out /nonexistent/out", 2, "tavolin explore: no such folder or file \"-x\" (see tavolin explore --help)\n", ""},
    {"explore --help /nonexistent/story", 0, "", "usage: tavolin explore PATH --out DIR [--max-pages N] [--screen WxH] [--depth N]"},
    {"explore --headless", 2, "tavolin explore: --headless needs a value (see tavolin explore --help)\n", ""},
    {"explore --out --max-pages /nonexistent/story", 2, "tavolin explore: no such folder or file \"/nonexistent/story\" (see tavolin explore --help)\n", ""},
};
// Because every --word takes the next word, "--out --max-pages PATH" reads --max-pages as the
// --out value and reaches the path check; a lone "--" or "--headless" only asks for a value.
INSTANTIATE_TEST_SUITE_P(Explore, CommandLineRun, ::testing::ValuesIn(ExploreLines));

// What the accepted forms set reaches the run: the screen, depth and page limit in both forms.
using CommandLineValues = FreshConfig;

// Mixes both forms in one line (--events=end and --screen=320x240 beside --state FILE and --depth
// 2) and checks that the values reach the state file written at the end.
TEST_F(CommandLineValues, PlayerTakesBothForms)
{
    // A fresh folder for the state file; the settings folder from FreshConfig is a separate one.
    std::string folder = MakeTempFolder();
    // The temporary path goes through ShellQuoted, while the demo path is single-quoted inside the
    // literal; TAVOLIN_SOURCE_DIR joins by literal concatenation, so it must expand to a string
    // literal.
    TavolinRun run = RunTavolin("--headless --events=end --state " + ShellQuoted(folder + "s.json") +
                                " --screen=320x240 --depth 2 --scale 3 --no-settings '" TAVOLIN_SOURCE_DIR "/examples/demo'");
    // The state is read into memory before the folder is removed, because the checks below run
    // after the removal.
    std::string state = ReadBytes(folder + "s.json");
    // Cleanup comes before the checks so the folder is gone whatever they find.
    RemoveFolder(folder);
    // run.err is streamed so a failing run shows why it stopped.
    EXPECT_EQ(run.code, 0) << run.err;
    // The trailing comma in the search keeps 320 from matching a longer number such as 3200.
    EXPECT_NE(state.find("\"screenWidth\": 320,"), std::string::npos);
    // The height comes from the same --screen=320x240 word as the width.
    EXPECT_NE(state.find("\"screenHeight\": 240,"), std::string::npos);
    // Shows that the separate-word form, --depth 2, reaches the run as a display depth of 2.
    EXPECT_NE(state.find("\"displayDepth\": 2,"), std::string::npos);
}

// The same check for explore: --out=DIR in the equals form, --max-pages 1 and --screen 320x240 as
// separate words, and --depth=8.
TEST_F(CommandLineValues, ExploreTakesBothForms)
{
    // The map goes into folder + "map", which explore writes under --out.
    std::string folder = MakeTempFolder();
    // --max-pages 1 makes the run stop early, which the exit code and message below expect.
    TavolinRun run = RunTavolin("explore '" TAVOLIN_SOURCE_DIR "/examples/demo' --out=" + ShellQuoted(folder + "map") +
                                " --max-pages 1 --screen 320x240 --depth=8");
    // The map file is read before the folder is removed.
    std::string map = ReadBytes(folder + "map/story.json");
    RemoveFolder(folder);
    // Exit code 3 marks a run stopped by the page limit, which is distinct from 2 for a refused
    // command line; the map is still written.
    EXPECT_EQ(run.code, 3) << run.err;
    // The limit from --max-pages 1 shows up in the stop message.
    EXPECT_NE(run.err.find("explore stopped at 1 pages"), std::string::npos) << run.err;
    // The screen given as separate words reaches story.json as [320, 240].
    EXPECT_NE(map.find("\"screen\": [320, 240],"), std::string::npos);
}

// Compiles a copy of the demo, then extracts it three times into one DIR: the first run writes,
// the second is refused, and the third with --force overwrites.
TEST_F(CommandLineValues, ExtractTakesItsFolderAndForce)
{
    // Everything below is written inside this folder and none of it in the source tree.
    std::string folder = MakeTempFolder();
    // ASSERT stops the test at once if the copy fails, since every later step needs the copied
    // demo.
    ASSERT_EQ(std::system(("cp -r '" TAVOLIN_SOURCE_DIR "/examples/demo' " + ShellQuoted(folder + "demo")).c_str()), 0);
    // --compile writes demo.tvc beside the copied demo.tvs, the file that the next line names.
    ASSERT_EQ(RunTavolin("--compile " + ShellQuoted(folder + "demo/demo.tvs")).code, 0);
    // Both paths are shell-quoted once and reused in all three runs.
    std::string tvc = ShellQuoted(folder + "demo/demo.tvc"), out = ShellQuoted(folder + "out");
    // The first extraction into a DIR that does not exist yet.
    TavolinRun first = RunTavolin("extract " + tvc + " " + out);
    // The same extraction into the DIR the first run just filled.
    TavolinRun again = RunTavolin("extract " + tvc + " " + out);
    // --force stands between FILE.tvc and DIR; extract's rules take an option anywhere among its
    // two paths.
    TavolinRun forced = RunTavolin("extract " + tvc + " --force " + out);
    // Checked before the cleanup: the first run left a non-empty demo.tvs in DIR.
    bool written = !ReadBytes(folder + "out/demo.tvs").empty();
    // The folder goes before the checks, so the files are read into memory first.
    RemoveFolder(folder);
    // first.err is shown if the first extraction fails.
    EXPECT_EQ(first.code, 0) << first.err;
    EXPECT_TRUE(written);
    // Exit code 1 refuses the overwrite at run time, apart from 2 for a bad command line.
    EXPECT_EQ(again.code, 1);
    // The refusal names the existing file through this phrase in its message.
    EXPECT_NE(again.err.find("exists already"), std::string::npos) << again.err;
    // With --force, the same target that gave 1 is accepted.
    EXPECT_EQ(forced.code, 0) << forced.err;
}

// The parser on its own: one option of each kind, under the rules each command uses.
struct ParseCase {
    // The words without a program name; the test puts "command" before them as argv[0].
    std::vector<const char*> words; // after the command's name
    // Handed to RulesNamed; any other name would get the default rules, which are the player's.
    const char* rules;              // "player", "check", "extract" or "explore"
    // Compared with the parser's reason only on refusal; "" means the parse must succeed.
    const char* reason;             // "" when accepted
    // Built the way the test builds it from the targets and positionals; rows that are refused
    // leave it "" because it is not compared then.
    const char* values;             // what the table holds afterwards, when accepted
};

// Prints the rule set and each word in single quotes, so an empty word shows as '' in the output.
void PrintTo(const ParseCase& c, std::ostream* out)
{
    *out << c.rules << ":";
    for (const char* word : c.words) *out << " '" << word << "'";
}

// Starts from default rules, which serve the player, and changes only what each command differs
// in.
CommandLineRules RulesNamed(const std::string& name)
{
    // Default-built rules are the player's rules, used for "player" and any unknown name.
    CommandLineRules rules;
    // The comma joins both assignments into the one statement under the if, so both apply only for
    // check.
    if (name == "check") rules.valueAfterEquals = false, rules.emptyValueIsMissing = true;
    // Options start with a single '-', so "-x" is refused as an option while a bare "-" stays a
    // path; up to two paths are accepted.
    if (name == "extract") rules.optionPrefix = "-", rules.valueAfterEquals = false, rules.positionals = 2;
    // With nine digits, "000000001" passes and "0000000001" is refused in ExploreLines; ParseCases
    // accept "0000001" here while the player's rules refuse it.
    if (name == "explore") rules.unknownTakesValue = true, rules.numberDigits = 9;
    // Returned by value, so each row gets its own rules.
    return rules;
}

// No FreshConfig here: ParseCommandLine is called in the test process and no program is started.
class ParseCommandLineTable : public ::testing::TestWithParam<ParseCase> {};

// Parses one row's words against a fixed set of options and compares the refusal reason or the
// resulting values.
TEST_P(ParseCommandLineTable, ReadsTheTable)
{
    const ParseCase& c = GetParam();
    // Each target starts at zero so Nothing describes values that were never set.
    int number = 0, width = 0, height = 0, depth = 0;
    // given is set by --text only, so it tells an option that was given apart from text that just
    // happens to be empty.
    bool flag = false, given = false;
    std::string text, any;
    // Both flag options write to &flag, so either -f or --flag sets it; the number range is 1 to
    // 999999999, and --text records given while --any does not.
    const std::vector<CommandOption> options = {
        FlagOption("--flag", &flag),          FlagOption("-f", &flag),
        NumberOption("--number", 1, 999999999, &number),
        ScreenOption("--screen", &width, &height),
        DepthOption("--depth", &depth),       TextOption("--text", &text, &given),
        AnyTextOption("--any", &any),
    };
    // The placeholder argv[0] is not counted: the empty row is accepted with no positionals, and
    // "a b" is refused at "b".
    std::vector<char*> argv = {const_cast<char*>("command")};
    // const_cast lets string literals fill a char* array shaped like main's argv.
    for (const char* word : c.words) argv.push_back(const_cast<char*>(word));
    std::vector<std::string> positionals;
    std::string reason;
    // Reports success as a bool and fills reason only for the text of a refusal.
    bool ok = ParseCommandLine(static_cast<int>(argv.size()), argv.data(), options, RulesNamed(c.rules), &positionals,
                               &reason);
    // On success "" is compared, whatever reason holds, so accepted rows need reason "".
    EXPECT_EQ(ok ? "" : reason, c.reason);
    // std::to_string of a bool gives "1" or "0"; an example row gives "flag=1 number=42
    // screen=320x240 depth=2 text= given=0 any=".
    std::string values = "flag=" + std::to_string(flag) + " number=" + std::to_string(number) + " screen=" +
                         std::to_string(width) + "x" + std::to_string(height) + " depth=" + std::to_string(depth) +
                         " text=" + text + " given=" + std::to_string(given) + " any=" + any;
    // Each positional is appended in brackets, so "-" and "b" give " [-] [b]" and an empty word
    // would show as "[]".
    for (const std::string& p : positionals) values += " [" + p + "]";
    // Values are compared only after a success; a refused parse may have set some targets already.
    if (ok) {
        EXPECT_EQ(values, c.values);
    }
}

// The values line when nothing was set; the accepted "--any ''" row also gives it, since an empty
// value leaves any as it was.
const char Nothing[] = "flag=0 number=0 screen=0x0 depth=0 text= given=0 any=";

// Rows show that a later --text=b replaces an earlier --text a, that a value word such as "--flag"
// is taken as text, and that the player accepts "007" but refuses "0000001".
const ParseCase ParseCases[] = {
    {{}, "player", "", Nothing},
    {{"-f", "--number", "42", "--screen=320x240", "--depth", "2", "p"}, "player", "",
     "flag=1 number=42 screen=320x240 depth=2 text= given=0 any= [p]"},
    {{"--text", "a", "--text=b", "--any="}, "player", "", "flag=0 number=0 screen=0x0 depth=0 text=b given=1 any="},
    {{"--flag=1"}, "player", "unknown option --flag", ""},
    {{"--nope", "x"}, "player", "unknown option --nope", ""},
    {{"--nope"}, "player", "unknown option --nope", ""},
    {{"--nope"}, "explore", "--nope needs a value", ""},
    {{"--nope=x"}, "explore", "unknown option --nope", ""},
    {{"--number"}, "player", "--number needs a value", ""},
    {{"--number", "007"}, "player", "", "flag=0 number=7 screen=0x0 depth=0 text= given=0 any="},
    {{"--number", "1000000"}, "player", "bad value for --number: \"1000000\"", ""},
    {{"--number", "0000001"}, "player", "bad value for --number: \"0000001\"", ""},
    {{"--number", "0000001"}, "explore", "", "flag=0 number=1 screen=0x0 depth=0 text= given=0 any="},
    {{"--number", "+5"}, "player", "bad value for --number: \"+5\"", ""},
    {{"--number", "0"}, "player", "bad value for --number: \"0\"", ""},
    {{"--screen", "32x"}, "player", "bad value for --screen: \"32x\"", ""},
    {{"--screen", "4097x32"}, "player", "bad value for --screen: \"4097x32\"", ""},
    {{"--screen", "4096x32"}, "player", "", "flag=0 number=0 screen=4096x32 depth=0 text= given=0 any="},
    {{"--depth", "12"}, "player", "bad value for --depth: \"12\"", ""},
    {{"--depth", "24"}, "player", "", "flag=0 number=0 screen=0x0 depth=24 text= given=0 any="},
    {{"--text", ""}, "player", "bad value for --text: \"\"", ""},
    {{"--text", ""}, "check", "--text needs a value", ""},
    {{"--text=a"}, "check", "unknown option --text=a", ""},
    {{"--any", ""}, "player", "", Nothing},
    {{"--text", "--flag"}, "player", "", "flag=0 number=0 screen=0x0 depth=0 text=--flag given=1 any="},
    {{"-x"}, "player", "", "flag=0 number=0 screen=0x0 depth=0 text= given=0 any= [-x]"},
    {{"-x"}, "extract", "unknown option -x", ""},
    {{"-", "b"}, "extract", "", "flag=0 number=0 screen=0x0 depth=0 text= given=0 any= [-] [b]"},
    {{"a", "b", "c"}, "extract", "unexpected argument \"c\"", ""},
    {{"a", "b"}, "player", "unexpected argument \"b\"", ""},
    {{""}, "player", "unexpected argument \"\"", ""},
    {{"--"}, "player", "unknown option --", ""},
    {{"--=x"}, "player", "unknown option --", ""},
};
// Rows are named Rules/ParseCommandLineTable.ReadsTheTable/N by their position in ParseCases.
INSTANTIATE_TEST_SUITE_P(Rules, ParseCommandLineTable, ::testing::ValuesIn(ParseCases));

} // namespace
