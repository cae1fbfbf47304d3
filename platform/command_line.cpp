// One parser for the command lines of the player and its tools.
#include "platform/command_line.h"

#include <cstdlib>

// Each maker sets only the fields its kind reads and leaves the rest at their defaults; TakeValue
// writes text only where that pointer is set.
CommandOption FlagOption(const char* name, bool* set) { return {.name = name, .kind = OptionKind::Flag, .given = set}; }

CommandOption NumberOption(const char* name, int low, int high, int* value)
{
    return {.name = name, .kind = OptionKind::WholeNumber, .number = value, .low = low, .high = high};
}

CommandOption ScreenOption(const char* name, int* width, int* height)
{
    return {.name = name, .kind = OptionKind::Screen, .number = width, .height = height};
}

CommandOption DepthOption(const char* name, int* depth) { return {.name = name, .kind = OptionKind::Depth, .number = depth}; }

CommandOption TextOption(const char* name, std::string* value, bool* given)
{
    return {.name = name, .kind = OptionKind::Text, .given = given, .text = value};
}

CommandOption AnyTextOption(const char* name, std::string* value, bool* given)
{
    return {.name = name, .kind = OptionKind::AnyText, .given = given, .text = value};
}

// No sign, no spaces: "+5" or " 5" is a mistyped value, not a number.
bool ParseWholeNumber(const std::string& text, int low, int high, int digits, int* value)
{
    // The digit cap is checked before conversion, so with at most nine digits atoi cannot overflow
    // an int.
    if (text.empty() || text.size() > static_cast<size_t>(digits)) return false;
    // Example: "+5", " 5" and "-1" all fail here.
    if (text.find_first_not_of("0123456789") != std::string::npos) return false;
    *value = std::atoi(text.c_str());
    return *value >= low && *value <= high;
}

bool ParseScreenSize(const std::string& text, int digits, int* width, int* height)
{
    // Split at the first lowercase 'x', with both sides 32 to 4096: "240x320" gives 240 and 320,
    // "240X320" fails, and "240x320x2" fails on its second part.
    size_t x = text.find('x');
    return x != std::string::npos && ParseWholeNumber(text.substr(0, x), 32, 4096, digits, width) &&
           ParseWholeNumber(text.substr(x + 1), 32, 4096, digits, height);
}

bool ParseBitsPerPixel(const std::string& text, int digits, int* depth)
{
    if (!ParseWholeNumber(text, 1, 32, digits, depth)) return false;
    // Only the listed depths pass: 3 is in range but refused.
    return *depth == 1 || *depth == 2 || *depth == 4 || *depth == 8 || *depth == 16 || *depth == 24 || *depth == 32;
}

static const CommandOption* FindOption(const std::vector<CommandOption>& options, const std::string& name)
{
    for (const CommandOption& option : options)
        if (name == option.name) return &option;
    return nullptr;
}

static bool TakeValue(const CommandOption& option, const std::string& value, int digits)
{
    bool good = false;
    switch (option.kind) {
    case OptionKind::WholeNumber: good = ParseWholeNumber(value, option.low, option.high, digits, option.number); break;
    case OptionKind::Screen: good = ParseScreenSize(value, digits, option.number, option.height); break;
    case OptionKind::Depth: good = ParseBitsPerPixel(value, digits, option.number); break;
    // Text needs a non-empty value; AnyText accepts even an empty one.
    case OptionKind::Text: good = !value.empty(); break;
    case OptionKind::AnyText: good = true; break;
    case OptionKind::Flag: break;
    }
    // The text is stored even when the value is refused; given is set only on success.
    if (option.text) *option.text = value;
    if (good && option.given) *option.given = true;
    return good;
}

static bool LooksLikeOption(const std::string& word, const CommandLineRules& rules)
{
    // A word of one character is never an option, even when it equals the prefix.
    return word.size() > 1 && word.rfind(rules.optionPrefix, 0) == 0;
}

// The option at argv[*i], its value taken from the same word or the next one (then *i moves on).
static bool ReadOption(int argc, char** argv, int* i, const std::vector<CommandOption>& options,
                       const CommandLineRules& rules, std::string* reason)
{
    std::string word = argv[*i], name = word, value;
    // The word is split, at its first '=', only where the rules allow it; otherwise the whole word
    // is the name.
    size_t equals = rules.valueAfterEquals ? word.find('=') : std::string::npos;
    if (equals != std::string::npos) {
        name = word.substr(0, equals);
        value = word.substr(equals + 1);
    }
    const CommandOption* option = FindOption(options, name);
    // So a flag written as name=value is reported as unknown.
    bool known = option && option->kind != OptionKind::Flag; // a flag has no "=value" form
    // With unknownTakesValue set, an unknown option first takes its value word, so a trailing one
    // is reported as needing a value.
    if (!known && !rules.unknownTakesValue) return *reason = "unknown option " + name, false;
    if (equals == std::string::npos) {
        // emptyValueIsMissing makes an empty next argument count as no value.
        bool missing = *i + 1 >= argc || (rules.emptyValueIsMissing && !*argv[*i + 1]);
        if (missing) return *reason = name + " needs a value", false;
        // Moving *i makes the caller's loop skip the value word.
        value = argv[++*i];
    }
    if (!known) return *reason = "unknown option " + name, false;
    if (!TakeValue(*option, value, rules.numberDigits))
        return *reason = "bad value for " + name + ": \"" + value + "\"", false;
    return true;
}

bool ParseCommandLine(int argc, char** argv, const std::vector<CommandOption>& options,
                      const CommandLineRules& rules, std::vector<std::string>* positionals, std::string* reason)
{
    for (int i = 1; i < argc; ++i) {
        std::string word = argv[i];
        const CommandOption* exact = FindOption(options, word);
        // An exact flag name just sets its flag; repeating it changes nothing.
        if (exact && exact->kind == OptionKind::Flag) {
            if (exact->given) *exact->given = true;
        } else if (exact || LooksLikeOption(word, rules)) {
            if (!ReadOption(argc, argv, &i, options, rules, reason)) return false;
        } else if (positionals->size() < rules.positionals && !word.empty()) {
            positionals->push_back(word);
        } else {
            *reason = "unexpected argument \"" + word + "\"";
            // Parsing stops at the first error; options read before it have already been written.
            return false;
        }
    }
    return true;
}
