// The window's title follows the story's once the story has named itself (%at).
#pragma once

// "TITLE - Tavolin" once es.scenarioTitle is known, "Tavolin" before; changes the
// window's title only when that text changes.
void UpdateWindowTitle();
