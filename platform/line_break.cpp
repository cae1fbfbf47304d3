// Line-break opportunities from break classes alone: the pair-table method of the Unicode
// line-breaking rules, as libunibreak applies it when no language is given. Pure C++ with
// no library beneath it, so the browser build lays out text as the desktop does.
#include "platform/line_break.h"

namespace {

// What the pair table says about the place between the current class (row) and the next
// character's class (column):
//   '_' a break is allowed;
//   '%' a break is allowed only after spaces;
//   '^' no break, even after spaces;
//   '#' a combining mark: a break only after spaces; the mark then stands for itself in
//       the next pair (libunibreak does so even without spaces, where the rules would
//       have it take the class of the character it marks);
//   '@' a combining mark: no break; without spaces the mark takes the class before it.
// The rows OP to JT are libunibreak's, probed pair by pair (and held equal to it by the
// differential test). libunibreak cannot lay out a regional indicator at all (it stops on
// an assertion), so their row and column follow the rules instead: they pair into flags,
// a break allowed between two flags, not inside one (ComputeLineBreaks counts the pairs),
// and otherwise break as around an ideograph.
constexpr int kPairClasses = BreakRI;   // OP .. RI, numbered from 1
const char kPairTable[kPairClasses][kPairClasses + 1] = {
    //OP  QU  NS  SY  PR  NU  HL  IN  BA  B2  CM  H2  JL  JT
    // CL  CP  GL  EX  IS  PO  AL  ID  HY  BB  ZW  WJ  H3  JV  RI
    "^^^^^^^^^^^^^^^^^^^^^@^^^^^^^",   // OP
    "_^^%%^^^^%%_____%%__^#^______",   // CL
    "_^^%%^^^^%%%%%__%%__^#^______",   // CP
    "^^^%%%^^^%%%%%%%%%%%^#^%%%%%%",   // QU
    "%^^%%%^^^%%%%%%%%%%%^#^%%%%%%",   // GL
    "_^^%%%^^^_______%%__^#^______",   // NS
    "_^^%%%^^^_______%%__^#^______",   // EX
    "_^^%%%^^^__%____%%__^#^______",   // SY
    "_^^%%%^^^__%%%__%%__^#^______",   // IS
    "%^^%%%^^^__%%%%_%%__^#^%%%%%_",   // PR
    "%^^%%%^^^__%%%__%%__^#^______",   // PO
    "%^^%%%^^^%%%%%_%%%__^#^______",   // NU
    "%^^%%%^^^__%%%_%%%__^#^______",   // AL
    "%^^%%%^^^__%%%_%%%__^#^______",   // HL
    "_^^%%%^^^_%____%%%__^#^______",   // ID
    "_^^%%%^^^______%%%__^#^______",   // IN
    "_^^%_%^^^__%____%%__^#^______",   // HY
    "_^^%_%^^^_______%%__^#^______",   // BA
    "%^^%%%^^^%%%%%%%%%%%^#^%%%%%%",   // BB
    "_^^%%%^^^_______%%_^^#^______",   // B2
    "____________________^________",   // ZW
    "%^^%%%^^^__%%%_%%%__^#^______",   // CM
    "%^^%%%^^^%%%%%%%%%%%^#^%%%%%%",   // WJ
    "_^^%%%^^^_%____%%%__^#^___%%_",   // H2
    "_^^%%%^^^_%____%%%__^#^____%_",   // H3
    "_^^%%%^^^_%____%%%__^#^%%%%__",   // JL
    "_^^%%%^^^_%____%%%__^#^___%%_",   // JV
    "_^^%%%^^^_%____%%%__^#^____%_",   // JT
    "_^^%%%^^^_______%%__^#^_____%",   // RI
};

// The classes the pair table does not hold, resolved as libunibreak resolves them when no
// language is given: ambiguous, South-East Asian, surrogate and unknown characters break
// as letters, conditional Japanese starters as ideographs.
BreakClass ResolveClass(BreakClass c)
{
    switch (c) {
    case BreakAI: case BreakSA: case BreakSG: case BreakXX: case BreakUndefined:
        return BreakAL;
    case BreakCJ:
        return BreakID;
    default:
        return c > BreakXX ? BreakAL : c;
    }
}

// Where the scan stands: the class that decides the next break, and whether the character
// just before the next one is a space. A space that opens the text does not count as one,
// a space that opens a line after a mandatory break does: libunibreak has it so.
struct BreakScan {
    BreakClass current;
    bool afterSpace;
};

// The class a line starts with: a line feed or next line ends it at once, a space glues
// to what follows, a contingent break acts as break-after.
BreakClass LineStartClass(BreakClass c)
{
    c = ResolveClass(c);
    switch (c) {
    case BreakLF: case BreakNL: return BreakBK;
    case BreakSP: return BreakWJ;
    case BreakCB: return BreakBA;
    default: return c;
    }
}

// The classes the pair table does not decide: ends of lines, spaces and contingent breaks
// (a break before one is always allowed, even after a word joiner). Returns -1 when the
// table decides.
int SimpleBreak(BreakScan& scan, BreakClass next)
{
    if (scan.current == BreakBK || (scan.current == BreakCR && next != BreakLF)) {
        scan.current = LineStartClass(next);
        return BreakMust;
    }
    switch (next) {
    case BreakSP:
        return BreakNo;
    case BreakBK: case BreakLF: case BreakNL:
        scan.current = BreakBK;
        return BreakNo;
    case BreakCR:
        scan.current = BreakCR;
        return BreakNo;
    case BreakCB:
        scan.current = BreakBA;
        return BreakAllow;
    default:
        return -1;
    }
}

char TableBreak(BreakScan& scan, BreakClass next)
{
    char rule = kPairTable[scan.current - 1][next - 1];
    char result = BreakNo;
    switch (rule) {
    case '_':
        result = BreakAllow;
        break;
    case '%': case '#':
        result = scan.afterSpace ? BreakAllow : BreakNo;
        break;
    case '@':
        if (!scan.afterSpace) return BreakNo;   // the mark joins the character before it
        break;
    default:
        break;
    }
    scan.current = next;
    return result;
}

}  // namespace

void ComputeLineBreaks(const BreakClass* classes, int n, char* breaks)
{
    if (n <= 0) return;
    BreakScan scan{LineStartClass(classes[0]), false};
    int regionalRun = scan.current == BreakRI ? 1 : 0;   // regional indicators in a row so far
    for (int i = 1; i < n; ++i) {
        BreakClass next = ResolveClass(classes[i]);
        bool betweenFlags = scan.current == BreakRI && next == BreakRI && regionalRun % 2 == 0;
        int simple = SimpleBreak(scan, next);
        char result = simple >= 0 ? static_cast<char>(simple) : TableBreak(scan, next);
        breaks[i - 1] = betweenFlags ? BreakAllow : result;
        regionalRun = next == BreakRI ? regionalRun + 1 : 0;
        scan.afterSpace = next == BreakSP;
    }
    breaks[n - 1] = BreakMust;
}
