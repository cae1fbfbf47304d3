// The command bar in the window's top rows: the "File" menu (menu 104 with its "System"
// submenu), the LookBack check button (40149), the help, OK and close buttons.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/bar_commands.h"

constexpr int CommandBarHeight = 26;

void CreateCommandBar();                 // sets es.commandBar
void ShowCommandBar(bool shown);
void SetLookBackButtonState(int state);  // 4 enabled, 6 pressed and enabled
int LookBackButtonState();
void EnableMenuItem(int command, bool enabled);
bool MenuItemEnabled(int command);

// What the bar asks of the reader once it has taken an event, in order.
enum BarRequestKind {
    BarMenuOpening,   // a menu is opening: run the enabling rules
    BarCommandChosen, // a menu item or a button with a command identifier
    BarHelpPressed,   // the help button
    BarClosePressed,  // the close button
};
struct BarRequest {
    int kind;
    int command;
};
struct BarRequests {
    static constexpr int Capacity = 4;
    int count = 0;
    BarRequest items[Capacity];
};

// The bar sees the pen and the keys before the reader's rules (as a child window would):
// taps in its rows, and everything while one of its menus is open. True when it took the
// event; what it asks for then is in *out. `phase` is a PenPhase, x and y window pixels.
bool CommandBarTakesKey(bool down, int key, BarRequests* out);
bool CommandBarTakesPen(int phase, int x, int y, BarRequests* out);

// Parts of the bar that carry no command identifier, for CommandBarItemRect.
enum BarPart {
    BarFileTitle = -1,
    BarHelpButton = -2,
    BarCloseButton = -3,
};

// Where a bar part, button or menu item is in the window, right and bottom exclusive.
// Menu items are found only while their menu is open. False when not on view.
bool CommandBarItemRect(int command, int* left, int* top, int* right, int* bottom);
// The texts of the items of menu `level` (0 "File", 1 "System"), a separator's null;
// empty for a menu that does not exist.
std::vector<const char16_t*> MenuItemTexts(int level);
// Where item `item` of the open menu `level` draws its text, right and bottom exclusive.
// False when that menu is not open.
bool MenuItemTextRect(int level, int item, int* left, int* top, int* right, int* bottom);
// 0 while no menu is open, 1 with the "File" menu open, 2 with its "System" submenu too.
int OpenMenuDepth();

// A short note in the bar's free middle ("Screenshot saved", "Auto"), or null for none.
// The text must outlive the note (a literal). The window clears it at the next key or tap.
void SetCommandBarNote(const char16_t* text);
const char16_t* CommandBarNote();
// The Menu key (a gamepad's Start): opens the File menu with its first item marked.
// While a menu is open the key closes every menu instead.
void OpenFileMenuByKey(BarRequests* out);

// Draws the bar (when shown) and any open menu over the window frame (RGB, rows top first).
void DrawCommandBar(uint8_t* rgb, int width, int height);
