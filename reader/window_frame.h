// The window's picture: baseBmp at topOffset, the command bar over the top rows, and any
// open menu or dialog over that, as RGB rows (top first) of screenWidth x screenHeight.
#pragma once

#include <cstdint>
#include <vector>

void ComposeWindowFrame(std::vector<uint8_t>* rgb, int* width, int* height);
// Builds the frame and hands it to the front end.
void PresentWindowFrame();
