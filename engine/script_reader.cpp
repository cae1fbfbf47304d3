// The script reader: one line of device-code-page bytes at a time, as UTF-16.
#include "engine/script_reader.h"

#include "engine/engine_reports.h"
#include "state/engine_state.h"
#include "platform/codepage.h"

// Bytes a line keeps; the rest of a longer line is skipped up to its CR LF.
static constexpr int LineBytes = ScriptLineUnits - 1;

void MarkLinesRead(std::vector<uint8_t>* marks) { engineReports.lineMarks = marks; }

int ReadScriptLine(char16_t* out)
{
    char line[ScriptLineUnits];
    int kept = 0;
    const uint8_t* s = es.script;
    const int end = es.scriptLength;
    // A position from outside (a save file, a history entry) must not lead the scan astray.
    int p = es.scriptPos < 0 ? 0 : (es.scriptPos > end ? end : es.scriptPos);
    std::vector<uint8_t>* marks = engineReports.lineMarks;
    if (marks && p < static_cast<int>(marks->size())) (*marks)[p] = 1;
    while (p < end) {
        uint8_t b = s[p];
        bool hasNext = p + 1 < end;
        uint8_t c = b;
        int step = 1;
        if (b == 0x5C && hasNext && s[p + 1] == 0x6E) {
            c = 0x0A;
            step = 2;
        } else if (b == 0x0D && hasNext && s[p + 1] == 0x0A) {
            p += 2;
            break;
        }
        if (kept < LineBytes) line[kept++] = static_cast<char>(c);
        p += step;
    }
    line[kept] = 0;
    es.scriptPos = p;
    return DeviceToUtf16(line, kept + 1, out, ScriptLineUnits);
}
