// The window's title from the story's.
#include "reader/window_title.h"

#include <string>

#include "platform/codepage.h"
#include "platform/window.h"
#include "reader/reader_state.h"
#include "state/engine_state.h"

void UpdateWindowTitle()
{
    // Checked after every event: the code-page conversion runs only when %at changed it.
    if (reader.storyTitle != es.scenarioTitle) {
        reader.storyTitle = es.scenarioTitle;
        reader.title = reader.storyTitle.empty() ? "Tavolin" : Utf16ToUtf8(es.scenarioTitle) + " - Tavolin";
    }
    if (reader.title != WindowTitle()) SetWindowTitle(reader.title);
}
