// A small player for the page history and choice tests: surfaces, a story in memory, and
// the play, LookBack and choice steps as the window procedure sequences them.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/choices.h"
#include "state/engine_state.h"
#include "engine/interpreter.h"
#include "engine/page_history.h"
#include "platform/text.h"
#include "render/composition.h"
#include "engine/graphic_sets.h"
#include "render/pictures.h"
#include "render/surfaces.h"
#include "tests/test_support.h"

namespace history_test {

constexpr int SurfaceW = 96;
constexpr int SurfaceH = 128;

// Fresh state with the four surfaces of a W x H display; depth 2 is the grey path.
inline void MakePlayer(int depth = 2, int w = SurfaceW, int h = SurfaceH)
{
    InitEngineState();
    UseFixedMetricsText(true);
    MakeTestSurfaces(w, h, depth);
    for (auto& set : es.graphicSet)
        for (int& entry : set) entry = -1;
}

// The story's lines, each ending with CR LF as the script files have them.
inline std::string Script(const std::vector<std::string>& lines)
{
    std::string s;
    for (const std::string& line : lines) s += line + "\r\n";
    return s;
}

// Loads the script and starts it as the loaders and display set-up do.
inline void LoadStory(const std::vector<std::string>& lines)
{
    SetTestScript(Script(lines));
    ResetScript();
    DrawGraphicSet(0);
    CopyPictureToScreen();
    es.lastStopCode = 2;
}

// Byte offset of the line that follows the first line equal to `line`.
inline int After(const std::vector<std::string>& lines, const std::string& line)
{
    int pos = 0;
    for (const std::string& l : lines) {
        pos += static_cast<int>(l.size()) + 2;
        if (l == line) return pos;
    }
    ADD_FAILURE() << "no line " << line;
    return -1;
}

// Byte offset of the first line equal to `line`.
inline int At(const std::vector<std::string>& lines, const std::string& line)
{
    int pos = 0;
    for (const std::string& l : lines) {
        if (l == line) return pos;
        pos += static_cast<int>(l.size()) + 2;
    }
    ADD_FAILURE() << "no line " << line;
    return -1;
}

// One story step (the Down key outside menus and LookBack); a choice stop shows the menu.
inline int Play()
{
    if (es.pictureView) {
        ComposeScreen();
        ApplyTextMask(0, 0, es.surfaceWidth - 1, es.surfaceHeight - 1);
        es.pictureView = 0;
    }
    int code = RunScript();
    es.lastStopCode = code;
    if (code == StopPictureAlone) {
        es.pictureView = 1;
        CopyPictureToScreen();
    }
    if (code == StopChoices) {
        es.choiceMenuActive = 1;
        LayoutChoices(es.selectedChoice);
    }
    return code;
}

inline void PlaySteps(int n)
{
    for (int i = 0; i < n; i++) Play();
}

// Confirms the selected choice and steps on from its label.
inline int Choose(int index)
{
    es.selectedChoice = index;
    es.choiceMenuActive = 0;
    SelectChoice(index);
    return Play();
}

inline void EnterLookBack()
{
    es.lookBackMode = 1;
    LookBackStep(LookBackEnter);
    LookBackStep(LookBackBack);
}

inline void LeaveLookBack()
{
    es.lookBackMode = 0;
    LookBackStep(LookBackLeave);
}

inline std::vector<uint8_t> BaseFrame()
{
    int bits = GreyPath() ? 2 : 24;
    int64_t bytes = SurfaceBytes(es.screenWidth, es.screenHeight, bits);
    return std::vector<uint8_t>(es.baseBits, es.baseBits + bytes);
}

inline std::vector<int> History()
{
    return std::vector<int>(es.historyPos + 1, es.historyPos + 1 + es.historyLength);
}

inline int ScreenLevel(int x, int y) { return ReadLevel(es.baseBits, es.screenWidth, es.screenHeight, x, y); }

inline bool MaskHasInk()
{
    for (int y = 0; y < es.surfaceHeight; y++)
        for (int x = 0; x < es.surfaceWidth; x++)
            if (ReadLevel(es.textBits, es.surfaceWidth, es.surfaceHeight, x, y) == 0) return true;
    return false;
}

// Rows of the text mask that hold ink: first and last, or -1 when there is none.
inline void InkRows(int* first, int* last, int* firstColumn)
{
    *first = *last = *firstColumn = -1;
    for (int y = 0; y < es.surfaceHeight; y++)
        for (int x = 0; x < es.surfaceWidth; x++) {
            if (ReadLevel(es.textBits, es.surfaceWidth, es.surfaceHeight, x, y) != 0) continue;
            if (*first < 0) *first = y;
            *last = y;
            if (*firstColumn < 0 || x < *firstColumn) *firstColumn = x;
        }
}

} // namespace history_test
