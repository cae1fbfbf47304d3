// The "Version Info" dialog: the scenario's title, version and author, and the player's line.
#pragma once

#include <cstdint>

#include "platform/window.h"

struct Dialog;

constexpr int InfoTitleControl = 1058;
constexpr int InfoVersionControl = 1059;
constexpr int InfoAuthorControl = 1060;

void ShowInfoDialog(Window window);

// Dialog 105 with its resource texts, ready to run.
void LoadInfoDialog(Dialog* dialog);
bool InfoDialogProc(Dialog* dialog, int message, uintptr_t wParam, intptr_t lParam);
