// The window's title from the story's.
#include "shell/window_title.h"

#include <string>

#include "state/engine_state.h"
#include "platform/codepage.h"
#include "platform/window.h"

void UpdateWindowTitle()
{
    std::string title = "Tavolin";
    // With a story title "Tale" this gives "Tale - Tavolin"; otherwise just "Tavolin".
    if (es.scenarioTitle[0]) title = Utf16ToUtf8(es.scenarioTitle) + " - " + title;
    // The title is set only when it differs from the window's current one.
    if (title != WindowTitle()) SetWindowTitle(title);
}
