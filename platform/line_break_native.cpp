// The break class of a character from libunibreak's own table, so that classes handed to
// ComputeLineBreaks on the desktop are the very ones libunibreak would use.
#include "platform/line_break.h"

#include <linebreak.h>
extern "C" {
#include <linebreakdef.h>   // a C header with no C++ guard of its own
}

// The classes cross the interface as numbers: ours must be libunibreak's.
constexpr bool Same(int ours, int theirs) { return ours == theirs; }
static_assert(Same(BreakUndefined, LBP_Undefined));
static_assert(Same(BreakOP, LBP_OP));
static_assert(Same(BreakCL, LBP_CL));
static_assert(Same(BreakCP, LBP_CP));
static_assert(Same(BreakQU, LBP_QU));
static_assert(Same(BreakGL, LBP_GL));
static_assert(Same(BreakNS, LBP_NS));
static_assert(Same(BreakEX, LBP_EX));
static_assert(Same(BreakSY, LBP_SY));
static_assert(Same(BreakIS, LBP_IS));
static_assert(Same(BreakPR, LBP_PR));
static_assert(Same(BreakPO, LBP_PO));
static_assert(Same(BreakNU, LBP_NU));
static_assert(Same(BreakAL, LBP_AL));
static_assert(Same(BreakHL, LBP_HL));
static_assert(Same(BreakID, LBP_ID));
static_assert(Same(BreakIN, LBP_IN));
static_assert(Same(BreakHY, LBP_HY));
static_assert(Same(BreakBA, LBP_BA));
static_assert(Same(BreakBB, LBP_BB));
static_assert(Same(BreakB2, LBP_B2));
static_assert(Same(BreakZW, LBP_ZW));
static_assert(Same(BreakCM, LBP_CM));
static_assert(Same(BreakWJ, LBP_WJ));
static_assert(Same(BreakH2, LBP_H2));
static_assert(Same(BreakH3, LBP_H3));
static_assert(Same(BreakJL, LBP_JL));
static_assert(Same(BreakJV, LBP_JV));
static_assert(Same(BreakJT, LBP_JT));
static_assert(Same(BreakRI, LBP_RI));
static_assert(Same(BreakAI, LBP_AI));
static_assert(Same(BreakBK, LBP_BK));
static_assert(Same(BreakCB, LBP_CB));
static_assert(Same(BreakCJ, LBP_CJ));
static_assert(Same(BreakCR, LBP_CR));
static_assert(Same(BreakLF, LBP_LF));
static_assert(Same(BreakNL, LBP_NL));
static_assert(Same(BreakSA, LBP_SA));
static_assert(Same(BreakSG, LBP_SG));
static_assert(Same(BreakSP, LBP_SP));
static_assert(Same(BreakXX, LBP_XX));
static_assert(Same(BreakMust, LINEBREAK_MUSTBREAK));
static_assert(Same(BreakAllow, LINEBREAK_ALLOWBREAK));
static_assert(Same(BreakNo, LINEBREAK_NOBREAK));

// The table's ranges are sorted and disjoint; it ends with an entry of class LBP_Undefined.
static int DefaultTableSize()
{
    static const int size = [] {
        int n = 0;
        while (lb_prop_default[n].prop != LBP_Undefined) ++n;
        return n;
    }();
    return size;
}

BreakClass NativeBreakClass(char32_t c)
{
    int lo = 0, hi = DefaultTableSize() - 1;
    while (lo <= hi) {
        int mid = lo + (hi - lo) / 2;
        const LineBreakProperties& range = lb_prop_default[mid];
        if (c < range.start) {
            hi = mid - 1;
        } else if (c > range.end) {
            lo = mid + 1;
        } else {
            return static_cast<BreakClass>(range.prop);
        }
    }
    return BreakXX;   // libunibreak's class for a character its table does not list
}
