// The command bar in the window's top rows: the "File" menu (menu 104 with its "System"
// submenu), the LookBack check button (40149), the help, OK and close buttons.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/window.h"

constexpr int CommandBarHeight = 26;

// Command identifiers of the menu and the toolbar.
enum CommandId {
    CmdOk = 1,
    CmdEnd = 40002,
    CmdSave = 40012,
    CmdAbout = 40029,
    CmdLoad = 40148,
    CmdLookBack = 40149,
    CmdCompile = 40151,
};

void CreateCommandBar();                 // sets es.commandBar
void ShowCommandBar(bool shown);
void SetLookBackButtonState(int state);  // 4 enabled, 6 pressed and enabled
int LookBackButtonState();
void EnableMenuItem(int command, bool enabled);
bool MenuItemEnabled(int command);

// The bar sees pen and key messages before the main window's rules (like a child
// window would): taps in its rows, and everything while one of its menus is open.
// Returns true when it took the message; it then sends MsgMenuPopup, MsgCommand or
// MsgHelp to the window itself.
bool CommandBarTakesMessage(Window window, int message, uintptr_t wParam, intptr_t lParam);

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
void OpenFileMenuByKey(Window window);

// Draws the bar (when shown) and any open menu over the window frame (RGB, rows top first).
void DrawCommandBar(uint8_t* rgb, int width, int height);
