// The window's title from the story's.
#include "reader/window_title.h"

#include <string>

#include "state/engine_state.h"
#include "platform/codepage.h"
#include "platform/window.h"

void UpdateWindowTitle()
{
    // Checked after every message: the code-page conversion runs only when %at changed it.
    static std::u16string storyTitle;
    static std::string title = "Tavolin";
    if (storyTitle != es.scenarioTitle) {
        storyTitle = es.scenarioTitle;
        title = storyTitle.empty() ? "Tavolin" : Utf16ToUtf8(es.scenarioTitle) + " - Tavolin";
    }
    if (title != WindowTitle()) SetWindowTitle(title);
}
