// Line-break opportunities by the Unicode rules, computed from each character's break
// class, without libunibreak: the browser build has no libunibreak, and its layout must
// break exactly where the desktop's does. The classes carry libunibreak's numbering, so a
// class taken from its table on the desktop means the same here.
#pragma once

#include <cstdint>

// Break classes, numbered as libunibreak numbers them.
enum BreakClass : uint8_t {
    BreakUndefined,
    BreakOP, BreakCL, BreakCP, BreakQU, BreakGL, BreakNS, BreakEX, BreakSY, BreakIS, BreakPR,
    BreakPO, BreakNU, BreakAL, BreakHL, BreakID, BreakIN, BreakHY, BreakBA, BreakBB, BreakB2,
    BreakZW, BreakCM, BreakWJ, BreakH2, BreakH3, BreakJL, BreakJV, BreakJT, BreakRI,
    BreakAI, BreakBK, BreakCB, BreakCJ, BreakCR, BreakLF, BreakNL, BreakSA, BreakSG, BreakSP,
    BreakXX,
};

// What lies after each character, with libunibreak's values.
enum BreakOpportunity : char {
    BreakMust = 0,   // a mandatory break (and after the last character)
    BreakAllow = 1,
    BreakNo = 2,
};

// The class of a character as libunibreak's default table (no language) gives it.
// Desktop only: it reads libunibreak's table.
BreakClass NativeBreakClass(char32_t c);

// breaks[i] gets the opportunity after text[i], for classes[i] the class of text[i]
// (as NativeBreakClass gives it): the same values libunibreak's set_linebreaks_utf32 gives
// for the same text with no language.
void ComputeLineBreaks(const BreakClass* classes, int n, char* breaks);
