// Page starts: where each page of the history began, and the whole state the newest
// page began with. Play records them as it runs; LookBack and Load read them back.
#include "engine/page_start.h"

#include <cstring>

#include "engine/text_window.h"

static constexpr int NewestPageLimit = HistoryCapacity - 1;

static void DropOldestPage()
{
    std::memmove(&es.historyPos[1], &es.historyPos[2], (NewestPageLimit - 1) * sizeof(es.historyPos[0]));
    std::memmove(&es.historyFont[1], &es.historyFont[2], (NewestPageLimit - 1) * sizeof(es.historyFont[0]));
    std::memmove(&es.historyWindow[1], &es.historyWindow[2], (NewestPageLimit - 1) * sizeof(es.historyWindow[0]));
    es.historyLength = NewestPageLimit - 1;
    if (es.lookBackIndex > 0) es.lookBackIndex--;
}

// A length from outside (a save file) must not lead past the table.
void KeepHistoryInTable()
{
    if (es.historyLength < 0) es.historyLength = 0;
    if (es.historyLength > NewestPageLimit) es.historyLength = NewestPageLimit;
}

// The fields a page start holds, copied between the state and a PageStart (same names in both).
template <typename From, typename To> static void CopyStartFields(const From& from, To* to)
{
    to->dimLow = from.dimLow;
    to->dimHigh = from.dimHigh;
    to->pageBackground = from.pageBackground;
    to->lookBackBackground = from.lookBackBackground;
    to->textColour = from.textColour;
    to->lookBackTextColour = from.lookBackTextColour;
    std::memcpy(to->greyDimMap, from.greyDimMap, sizeof to->greyDimMap);
    to->greyText = from.greyText;
    to->greyLookBackText = from.greyLookBackText;
    to->greyPageBackground = from.greyPageBackground;
    to->greyLookBackBackground = from.greyLookBackBackground;
    to->displayMode = from.displayMode;
    to->textWindowX = from.textWindowX;
    to->textWindowY = from.textWindowY;
    to->textWindowWidth = from.textWindowWidth;
    to->textWindowHeight = from.textWindowHeight;
    to->fontHeight = from.fontHeight;
    to->currentGraphicSet = from.currentGraphicSet;
    to->pictureFill = from.pictureFill;
    to->greyPictureFill = from.greyPictureFill;
    to->cursorX = from.cursorX;
    to->cursorY = from.cursorY;
    to->cursorType = from.cursorType;
    std::memcpy(to->variableLabel, from.variableLabel, sizeof to->variableLabel);
}

static void KeepPageStart(PageStart* start)
{
    start->scriptPos = es.scriptPos;
    CopyStartFields(es, start);
}

// picBuf is not drawn here: the caller draws the set on the fill it was drawn on.
void PutBackPageStart(const PageStart& start)
{
    CopyStartFields(start, &es);
    SetFontHeight(start.fontHeight);
}

void SetTextWindow(const int window[4])
{
    es.textWindowX = window[0];
    es.textWindowY = window[1];
    es.textWindowWidth = window[2];
    es.textWindowHeight = window[3];
}

void KeepTextWindow(int window[4])
{
    window[0] = es.textWindowX;
    window[1] = es.textWindowY;
    window[2] = es.textWindowWidth;
    window[3] = es.textWindowHeight;
}

void RecordPageStart()
{
    KeepHistoryInTable();
    // A full table keeps the recent pages: long stories lose their beginning, not their end.
    if (es.historyLength == NewestPageLimit) DropOldestPage();
    int k = ++es.historyLength;
    es.historyPos[k] = es.scriptPos;
    es.historyFont[k] = es.fontHeight;
    KeepTextWindow(es.historyWindow[k]);
    KeepPageStart(&es.newestStart);
    es.newestStartKnown = 1;
    es.pageRuns = 0;
    es.textBackAfterRun = 0;
    es.lookBackIndex = k;
    es.recordPending = 0;
}

