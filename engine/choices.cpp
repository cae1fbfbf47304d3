// Choice menus: the offered choices as boxes below the page's text, and selecting one.
#include "engine/choices.h"

#include "engine/interpreter.h"
#include "engine/page_start.h"
#include "engine/text_window.h"
#include "render/choice_box.h"

// The first box begins this many rows above where the next text block would begin.
static constexpr int FirstBoxRaise = 11;

void LayoutChoices(int selected)
{
    int count = es.choiceCount < ChoiceSlots ? es.choiceCount : ChoiceSlots;
    es.choiceBoxY[0] = es.textWindowY + es.textY - FirstBoxRaise;
    for (int i = 0; i < count; i++) {
        int height = DrawChoiceBox(es.choiceText[i], es.textWindowX, es.choiceBoxY[i], es.textWindowWidth,
                                   i == selected ? 1 : 0);
        es.choiceBoxY[i + 1] = es.choiceBoxY[i] + height;
    }
}

void SelectChoice(int index)
{
    if (index < 0 || index >= ChoiceSlots) return;
    JumpToLabel(es.choiceLabel[index]);
    DrawTextBlock(nullptr);
    // The page at the label is a new page whatever the page before ended with.
    RecordPageStart();
    es.screenChanged = 1;
}
