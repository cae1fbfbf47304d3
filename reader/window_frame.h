// The window's picture: baseBmp at topOffset, the command bar over the top rows, and any
// open menu or modal dialog over that, as RGB rows (top first) of screenWidth x screenHeight.
#pragma once

#include <cstdint>
#include <vector>

void ComposeWindowFrame(std::vector<uint8_t>* rgb, int* width, int* height);
// Builds the frame and hands it to the front end.
void PresentWindowFrame();

// A modal dialog draws itself over the frame while it runs; null when none is open.
typedef void (*DialogPainter)(uint8_t* rgb, int width, int height);
void SetDialogPainter(DialogPainter painter);
// True while a modal dialog is open over the window.
bool DialogOnView();
