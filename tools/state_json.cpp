// The engine state as JSON: strings as UTF-8, arrays whole.
#include "tools/state_json.h"

#include <cstdio>
#include <vector>

#include "state/engine_state.h"
#include "platform/codepage.h"
#include "platform/files.h"
#include "reader/command_bar.h"
#include "reader/reader_state.h"

void AppendJsonString(std::string* out, const std::string& text)
{
    *out += '"';
    for (unsigned char c : text) {
        if (c == '"' || c == '\\') {
            *out += '\\';
            *out += static_cast<char>(c);
        } else if (c < 0x20) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", c);
            *out += escape;
        } else {
            *out += static_cast<char>(c);
        }
    }
    *out += '"';
}

// A zero-terminated UTF-16 buffer of `units`; a buffer without terminator ends at its size.
static std::string Utf16Field(const char16_t* text, int units)
{
    std::u16string copy;
    // The copy stops at the first zero or after units, so even a full buffer with no terminator
    // reaches Utf16ToUtf8 terminated.
    for (int i = 0; i < units && text[i]; ++i) copy += text[i];
    return Utf16ToUtf8(copy.c_str());
}

// The JSON text being built; one object, one key per line.
typedef std::string Json;

static void Key(Json& j, const char* name)
{
    // StateJson starts the text with "{", so only the first key sees '{' last and every later key
    // gets a comma first. j must never be empty here.
    if (j.back() != '{') j += ",";
    j += "\n  ";
    AppendJsonString(&j, name);
    j += ": ";
}

static void Int(Json& j, const char* name, long long value)
{
    Key(j, name);
    j += std::to_string(value);
}

static void Text(Json& j, const char* name, const char16_t* text, int units)
{
    Key(j, name);
    AppendJsonString(&j, Utf16Field(text, units));
}

static void Colour(Json& j, const char* name, const Rgb& c)
{
    Key(j, name);
    // Each colour becomes an object of its three components, e.g. {"r": 255, "g": 0, "b": 0}.
    j += "{\"r\": " + std::to_string(c.r) + ", \"g\": " + std::to_string(c.g) + ", \"b\": " + std::to_string(c.b) + "}";
}

template <typename T> static std::string IntList(const T* values, int count)
{
    std::string list = "[";
    for (int i = 0; i < count; ++i) {
        if (i) list += ",";
        // The cast selects one to_string overload for any element type, so narrow or unsigned
        // arrays print as plain numbers.
        list += std::to_string(static_cast<long long>(values[i]));
    }
    return list + "]";
}

template <typename T> static void Ints(Json& j, const char* name, const T* values, int count)
{
    Key(j, name);
    j += IntList(values, count);
}

// Units comes from the array's element type, so each buffer is read only up to its own width.
template <int Units> static void Texts(Json& j, const char* name, const char16_t (*texts)[Units], int count)
{
    Key(j, name);
    j += "[";
    for (int i = 0; i < count; ++i) {
        if (i) j += ", ";
        AppendJsonString(&j, Utf16Field(texts[i], Units));
    }
    j += "]";
}

static std::string ScriptText()
{
    // No script, or a length of zero or less, gives an empty string and no decode.
    if (!es.script || es.scriptLength <= 0) return "";
    // The zeroed buffer has one unit per script byte plus a terminator, which Utf16ToUtf8 reads up
    // to.
    std::vector<char16_t> units(static_cast<size_t>(es.scriptLength) + 1);
    DeviceToUtf16(reinterpret_cast<const char*>(es.script), es.scriptLength, units.data(),
                  static_cast<int>(units.size()));
    return Utf16ToUtf8(units.data());
}

// Each group appends its keys in a fixed order, and StateJson calls the groups in a fixed order,
// so the files of two runs can be compared line by line.
static void Geometry(Json& j)
{
    Int(j, "commandBarShown", es.commandBarShown);
    Int(j, "topOffset", es.topOffset);
    Int(j, "screenWidth", es.screenWidth);
    Int(j, "screenHeight", es.screenHeight);
    Int(j, "surfaceWidth", es.surfaceWidth);
    Int(j, "surfaceHeight", es.surfaceHeight);
    Int(j, "scenarioWidth", es.scenarioWidth);
    Int(j, "scenarioHeight", es.scenarioHeight);
    Int(j, "rotated", es.rotated);
    Int(j, "rotationPivot", es.rotationPivot);
    Int(j, "displayDepth", es.displayDepth);
}

static void Colours(Json& j)
{
    Colour(j, "dimLow", es.dimLow);
    Colour(j, "dimHigh", es.dimHigh);
    Colour(j, "pageBackground", es.pageBackground);
    Colour(j, "lookBackBackground", es.lookBackBackground);
    Colour(j, "textColour", es.textColour);
    Colour(j, "lookBackTextColour", es.lookBackTextColour);
    Ints(j, "greyDimMap", es.greyDimMap, 4);
    Int(j, "greyText", es.greyText);
    Int(j, "greyLookBackText", es.greyLookBackText);
    Int(j, "greyPageBackground", es.greyPageBackground);
    Int(j, "greyLookBackBackground", es.greyLookBackBackground);
}

static void Modes(Json& j)
{
    Int(j, "displayMode", es.displayMode);
    Int(j, "lookBackMode", es.lookBackMode);
    Int(j, "replaying", es.replaying);
    Int(j, "pictureView", es.pictureView);
    Int(j, "choiceMenuActive", es.choiceMenuActive);
    Int(j, "lastStopCode", es.lastStopCode);
    Int(j, "recordPending", es.recordPending);
    Int(j, "clearPending", es.clearPending);
    Int(j, "currentGraphicSet", es.currentGraphicSet);
}

static void TextAndScript(Json& j)
{
    Int(j, "textWindowX", es.textWindowX);
    Int(j, "textWindowY", es.textWindowY);
    Int(j, "textWindowWidth", es.textWindowWidth);
    Int(j, "textWindowHeight", es.textWindowHeight);
    Int(j, "textY", es.textY);
    Int(j, "fontHeight", es.fontHeight);
    Key(j, "fontRecord");
    // Only the record's height is written, inside an object of its own.
    j += "{\"height\": " + std::to_string(es.fontRecord.height) + "}";
    Key(j, "script");
    AppendJsonString(&j, ScriptText());
    // scriptLength counts the script's device bytes, so it can differ from the length of the UTF-8
    // "script" above.
    Int(j, "scriptLength", es.scriptLength);
    Int(j, "scriptPos", es.scriptPos);
    Int(j, "savedPos", es.savedPos);
}

static void ChoicesAndHistory(Json& j)
{
    Texts(j, "choiceText", es.choiceText, ChoiceSlots);
    Texts(j, "choiceLabel", es.choiceLabel, ChoiceSlots);
    Texts(j, "variableLabel", es.variableLabel, ChoiceSlots);
    Int(j, "choiceCount", es.choiceCount);
    Int(j, "selectedChoice", es.selectedChoice);
    // choiceBoxY is written with one more entry than there are choice slots.
    Ints(j, "choiceBoxY", es.choiceBoxY, ChoiceSlots + 1);
    Ints(j, "historyPos", es.historyPos, HistoryCapacity);
    Ints(j, "historyFont", es.historyFont, HistoryCapacity);
    Int(j, "historyLength", es.historyLength);
    Int(j, "lookBackIndex", es.lookBackIndex);
    Text(j, "scenarioTitle", es.scenarioTitle, InfoTextUnits);
    Text(j, "scenarioAuthor", es.scenarioAuthor, InfoTextUnits);
    Text(j, "scenarioVersion", es.scenarioVersion, InfoTextUnits);
    Int(j, "cursorType", es.cursorType);
    Int(j, "cursorX", es.cursorX);
    Int(j, "cursorY", es.cursorY);
    Int(j, "cursorPhase", es.cursorPhase);
}

static void ScenarioFiles(Json& j)
{
    Text(j, "programDir", es.programDir, PathUnits);
    Key(j, "foundNames"); // the list lives only while a scenario is being chosen
    // The value is null when no list exists, and an empty array when a list exists but holds no
    // names.
    if (!es.foundNames) {
        j += "null";
    } else {
        j += "[";
        // The names end at the first empty slot, or after FoundNameSlots.
        for (int i = 0; i < FoundNameSlots && es.foundNames[i][0]; ++i) {
            if (i) j += ", ";
            AppendJsonString(&j, Utf16Field(es.foundNames[i], NameUnits));
        }
        j += "]";
    }
    Text(j, "scenarioName", es.scenarioName, NameUnits);
    Int(j, "isCompiled", es.isCompiled);
    Int(j, "configLevel", es.configLevel);
    Text(j, "savePath", es.savePath, PathUnits);
    Texts(j, "pictureName", es.pictureName, PictureSlots);
    Ints(j, "pictureX", es.pictureX, PictureSlots);
    Ints(j, "pictureY", es.pictureY, PictureSlots);
    Ints(j, "pictureTransparent", es.pictureTransparent, PictureSlots);
    Ints(j, "pictureKeyIndex", es.pictureKeyIndex, PictureSlots);
    Key(j, "graphicSet");
    j += "[";
    // graphicSet becomes an array of GraphicSetSlots inner arrays, each holding GraphicSetEntries
    // numbers.
    for (int i = 0; i < GraphicSetSlots; ++i) {
        if (i) j += ",";
        j += IntList(es.graphicSet[i], GraphicSetEntries);
    }
    j += "]";
    Ints(j, "bitmapInfo", es.bitmapInfo, static_cast<int>(sizeof es.bitmapInfo));
    Ints(j, "bmpFileHeader", es.bmpFileHeader, static_cast<int>(sizeof es.bmpFileHeader));
}

// The dialog on view, or the last one that was (a headless run's end cancels it): its
// caption, its list's rows and the one marked.
static void LastDialog(Json& j)
{
    // The dialog is read whether or not one is open, so the last one shown stays in the record.
    const Dialog& dialog = reader.dialog.dialog;
    Key(j, "dialog");
    j += std::string("{\"open\": ") + (reader.dialog.open ? "true" : "false") + ", \"caption\": ";
    // The caption is captionText when that is set, and otherwise the fixed caption.
    AppendJsonString(&j, Utf16ToUtf8(dialog.captionText.empty() ? dialog.caption : dialog.captionText.c_str()));
    j += ", \"items\": [";
    for (size_t i = 0; i < dialog.listItems.size(); ++i) {
        if (i) j += ", ";
        AppendJsonString(&j, Utf16ToUtf8(dialog.listItems[i].c_str()));
    }
    j += "], \"selection\": " + std::to_string(dialog.listSelection) + "}";
}

static void Shell(Json& j)
{
    Key(j, "menu");
    auto flag = [](int command) { return MenuItemEnabled(command) ? std::string("true") : std::string("false"); };
    // The three keys are fixed numeric strings paired with CmdSave, CmdLoad and CmdCompile, each
    // true or false as MenuItemEnabled reports.
    j += "{\"40012\": " + flag(CmdSave) + ", \"40148\": " + flag(CmdLoad) + ", \"40151\": " + flag(CmdCompile) + "}";
    Int(j, "lookBackButton", LookBackButtonState());
    Int(j, "autoRead", es.autoRead);
    Key(j, "note");
    // No note gives null rather than an empty string.
    if (CommandBarNote()) AppendJsonString(&j, Utf16ToUtf8(CommandBarNote()));
    else j += "null";
    LastDialog(j);
}

std::string StateJson()
{
    // The output is one object with each key on its own line after two spaces, as in {\n
    // "commandBarShown": ..., closed by a line holding "}".
    Json j = "{";
    Geometry(j);
    Colours(j);
    Modes(j);
    TextAndScript(j);
    ChoicesAndHistory(j);
    ScenarioFiles(j);
    Shell(j);
    return j + "\n}\n";
}

// The text is built in full first. The result is false when BeginFileReplace gives no file;
// otherwise it is whatever FinishFileReplace returns when given the write's result.
bool WriteStateJson(const std::string& path)
{
    std::string json = StateJson();
    PlatformFile* file = BeginFileReplace(path);
    return file && FinishFileReplace(file, path, FileWrite(file, json.data(), json.size()));
}
