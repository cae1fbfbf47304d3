// The command bar: drawn over the window's top rows, it takes the pen in those rows,
// and takes the pen and the keys everywhere while one of its menus is open.
#include "reader/command_bar.h"

#include <algorithm>

#include "state/engine_state.h"
#include "platform/window.h"
#include "reader/reader_state.h"
#include "platform/text.h"
#include "reader/resources.h"
#include "reader/ui_paint.h"

// One row of a pop-up menu. A null text marks a separator, which the arrow keys skip and which can
// never be chosen. A submenu index of 0 or more opens that menu instead of asking for `command`.
struct MenuEntry {
    const char16_t* text; // null for a separator
    int command;
    int submenu; // index into menus, or -1
};

// Item 3 ("System") is the only entry with a submenu. MenuRect places the submenu beside index 3
// directly, so moving this entry means changing MenuRect as well.
static const MenuEntry fileMenu[] = {
    {BarCommandById(CmdSave)->text, CmdSave, -1},   {BarCommandById(CmdLoad)->text, CmdLoad, -1},
    {nullptr, 0, -1},                               {u"System", 0, 1},
    {nullptr, 0, -1},                               {BarCommandById(CmdAbout)->text, CmdAbout, -1},
    {BarCommandById(CmdEnd)->text, CmdEnd, -1},
};
static const MenuEntry systemMenu[] = {
    {BarCommandById(CmdCompile)->text, CmdCompile, -1},
};

struct MenuDef {
    const MenuEntry* entries;
    int count;
    int minWidth; // the handheld's width; wider when an item's text needs it
};
// The counts must match the arrays' lengths (7 and 1). A menu's index is also its open depth minus
// one, so level 0 is File and level 1 is System.
static const MenuDef menus[2] = {{fileMenu, 7, 100}, {systemMenu, 1, 124}};
constexpr int MenuCount = 2;

constexpr int MenuItemHeight = 18;
constexpr int MenuSeparatorHeight = 8;
constexpr int MenuBorder = 3;
// An item's text sits this far in from the item's left and right (the submenu arrow's room).
constexpr int MenuTextLeft = 14, MenuTextRight = 12;

// A reference into the shared reader state, so every function here reads and writes the one bar
// record.
static CommandBarRecord& bar = reader.bar;

void CreateCommandBar()
{
    es.commandBar = 1;
    bar = CommandBarRecord{}; // the menus are measured again: the font may have changed since
}

// Showing the bar changes nothing here. Hiding it closes any open menu and drops a half-done
// button press and the pen capture, so a stroke begun before the bar vanished cannot go on to
// press a button.
void ShowCommandBar(bool shown)
{
    if (shown) return;
    bar.menuDepth = 0;
    bar.press = ButtonPress{};
    bar.penCaptured = false;
}

void SetLookBackButtonState(int state) { bar.lookBackState = state; }
int LookBackButtonState() { return bar.lookBackState; }

// Updates the command's slot in place, or else appends a new slot. Once all 16 slots hold other
// commands, a new command is dropped, and MenuItemEnabled keeps reporting it as enabled.
void EnableMenuItem(int command, bool enabled)
{
    for (int i = 0; i < bar.enableSlotCount; i++)
        if (bar.enableSlots[i].command == command) {
            bar.enableSlots[i].enabled = enabled;
            return;
        }
    if (bar.enableSlotCount < 16) bar.enableSlots[bar.enableSlotCount++] = {command, enabled};
}

// A command with no slot counts as enabled, so the only items greyed are those turned off through
// EnableMenuItem.
bool MenuItemEnabled(int command)
{
    for (int i = 0; i < bar.enableSlotCount; i++)
        if (bar.enableSlots[i].command == command) return bar.enableSlots[i].enabled;
    return true;
}

int OpenMenuDepth() { return bar.menuDepth; }

void SetCommandBarNote(const char16_t* text)
{
    if (bar.note == text) return;
    bar.note = text;
    MarkFrameChanged();
}

const char16_t* CommandBarNote() { return bar.note; }

// ---- Geometry -------------------------------------------------------------------

static Rect PartRect(int part)
{
    // The right-hand parts are placed from the screen width, so they follow the width currently
    // set. For example, at width 240 the close button spans 218 to 238 and OK spans 192 to 216.
    int w = es.screenWidth;
    switch (part) {
    case BarFileTitle: return {2, 3, 38, 23};
    case CmdLookBack: return {46, 2, 98, 24};
    case BarHelpButton: return {w - 70, 3, w - 50, 23};
    case CmdOk: return {w - 48, 3, w - 24, 23};
    case BarCloseButton: return {w - 22, 3, w - 2, 23};
    }
    return {0, 0, 0, 0};
}

static const int barParts[] = {BarFileTitle, CmdLookBack, BarHelpButton, CmdOk, BarCloseButton};

// Returns 0 when no part is under the point, and BarPen passes that 0 on to TrackButtonPress as
// "no part".
static int PartAt(int x, int y)
{
    for (int part : barParts)
        if (RectContains(PartRect(part), x, y)) return part;
    return 0;
}

// The width is cached in bar.menuWidths on first use, so it reflects the font current at that
// moment; CreateCommandBar's reset is what makes it measure again. The result is the larger of
// minWidth and the widest text plus its 14+12 margins and 2×3 border. For example, a 90-pixel text
// gives 90+26+6 = 122, which beats File's 100.
static int MenuWidth(int level)
{
    int& width = bar.menuWidths[level];
    if (width > 0) return width;
    width = menus[level].minWidth;
    for (int i = 0; i < menus[level].count; i++)
        if (const char16_t* text = menus[level].entries[i].text)
            width = std::max(width, UiTextWidth(text) + MenuTextLeft + MenuTextRight + 2 * MenuBorder);
    return width;
}

static int EntryHeight(const MenuEntry& entry) { return entry.text ? MenuItemHeight : MenuSeparatorHeight; }

// Adds both borders, 18 per item and 8 per separator. The File menu's five items and two
// separators give 6+90+16 = 112.
static int MenuHeight(int level)
{
    int h = 2 * MenuBorder;
    for (int i = 0; i < menus[level].count; i++) h += EntryHeight(menus[level].entries[i]);
    return h;
}

// Walks the entries above `item`, adding each one's height. File's item 3 therefore starts
// 3+18+18+8 = 47 below the menu's top.
static Rect ItemRectIn(const Rect& menu, int level, int item)
{
    int y = menu.top + MenuBorder;
    for (int i = 0; i < item; i++) y += EntryHeight(menus[level].entries[i]);
    return {menu.left + MenuBorder, y, menu.right - MenuBorder, y + EntryHeight(menus[level].entries[item])};
}

static Rect TextRectIn(const Rect& item) { return {item.left + MenuTextLeft, item.top + 3, item.right - MenuTextRight, item.bottom}; }

// File hangs from the bar's last row, overlapping its shadow line by one pixel. System overlaps
// File's right edge by 4, is pushed left when it would pass the screen's right edge, and never
// starts left of 0. Its top aligns its border with the System item. For example, on a 240-wide
// screen File spans 2..102, and a 124-wide System starts at 98 and ends at 222.
static Rect MenuRect(int level)
{
    Rect file = {2, CommandBarHeight - 1, 2 + MenuWidth(0), CommandBarHeight - 1 + MenuHeight(0)};
    if (level == 0) return file;
    Rect parent = ItemRectIn(file, 0, 3);
    int width = MenuWidth(1);
    int left = file.right - 4;
    if (left + width > es.screenWidth) left = es.screenWidth - width;
    if (left < 0) left = 0;
    int top = parent.top - MenuBorder;
    return {left, top, left + width, top + MenuHeight(1)};
}

// Checks the deepest open menu first, since System can overlap File. A point on a menu's border
// but on no item still counts as on that menu, with item -1.
static bool MenuItemAt(int x, int y, int* level, int* item)
{
    for (int l = bar.menuDepth - 1; l >= 0; l--) {
        Rect menu = MenuRect(l);
        if (!RectContains(menu, x, y)) continue;
        *level = l;
        *item = -1;
        for (int i = 0; i < menus[l].count; i++)
            if (RectContains(ItemRectIn(menu, l, i), x, y)) *item = i;
        return true;
    }
    return false;
}

// Bar parts match only while the bar is shown, and menu items are searched only when no part
// matched, and only over open levels. Command 0 asks for the submenu item (System); separators
// also carry command 0 but are excluded by their null text. On failure the outputs are all zero.
bool CommandBarItemRect(int command, int* left, int* top, int* right, int* bottom)
{
    Rect r = {0, 0, 0, 0};
    bool found = false;
    for (int part : barParts)
        if (part == command && es.commandBarShown) {
            r = PartRect(part);
            found = true;
        }
    for (int l = 0; l < bar.menuDepth && !found; l++)
        for (int i = 0; i < menus[l].count; i++) {
            const MenuEntry& entry = menus[l].entries[i];
            if (entry.text && (entry.command == command || (command == 0 && entry.submenu >= 0))) {
                r = ItemRectIn(MenuRect(l), l, i);
                found = true;
            }
        }
    *left = r.left;
    *top = r.top;
    *right = r.right;
    *bottom = r.bottom;
    return found;
}

std::vector<const char16_t*> MenuItemTexts(int level)
{
    std::vector<const char16_t*> texts;
    if (level < 0 || level >= MenuCount) return texts;
    for (int i = 0; i < menus[level].count; i++) texts.push_back(menus[level].entries[i].text);
    return texts;
}

bool MenuItemTextRect(int level, int item, int* left, int* top, int* right, int* bottom)
{
    // Checks `level` against menuDepth rather than MenuCount, so it fails for a menu that exists
    // but is closed.
    if (level < 0 || level >= bar.menuDepth || item < 0 || item >= menus[level].count) return false;
    Rect r = TextRectIn(ItemRectIn(MenuRect(level), level, item));
    *left = r.left;
    *top = r.top;
    *right = r.right;
    *bottom = r.bottom;
    return true;
}

// ---- Menu behaviour -------------------------------------------------------------

static void Request(BarRequests* out, int kind, int command = 0)
{
    // Requests beyond Capacity are dropped without notice.
    if (out->count < BarRequests::Capacity) out->items[out->count++] = {kind, command};
}

static void CloseMenus()
{
    bar.menuDepth = 0;
    // Clearing both highlights means the next opening starts with nothing marked unless the opener
    // sets one.
    bar.highlight[0] = bar.highlight[1] = -1;
    MarkFrameChanged();
}

// The enabling rules run before the pop-up is used: the request is carried out as soon
// as the bar has taken the event.
static void OpenMenu(int level, BarRequests* out)
{
    Request(out, BarMenuOpening);
    // Depth becomes level+1, so opening level 1 keeps File open beneath it, and opening level 0
    // closes System.
    bar.menuDepth = level + 1;
    bar.highlight[level] = -1;
    MarkFrameChanged();
}

// A separator is never selectable. A submenu item always is, whatever the enable slots say, and
// any other item is selectable as MenuItemEnabled reports.
static bool Selectable(int level, int item)
{
    const MenuEntry& entry = menus[level].entries[item];
    return entry.text && (entry.submenu >= 0 || MenuItemEnabled(entry.command));
}

// Hovering over System in File opens the submenu at once. Moving to any other File item, or to
// File's border (item -1), closes it. Hovering inside the submenu leaves File unchanged. Hover
// does not check Selectable, so a disabled item can still be highlighted.
static void Hover(int level, int item, BarRequests* out)
{
    bar.highlight[level] = item;
    if (level == 0) {
        bool onSubmenu = item >= 0 && menus[0].entries[item].submenu >= 0;
        if (onSubmenu && bar.menuDepth < 2) OpenMenu(1, out);
        if (!onSubmenu && bar.menuDepth == 2) bar.menuDepth = 1;
    }
    MarkFrameChanged();
}

// A disabled item or item -1 does nothing, and the menu stays open. The submenu item opens System
// if it is not already open and marks System's first item. Any other item closes every menu before
// its command is requested, so the reader acts with no menu on view.
static void Choose(int level, int item, BarRequests* out)
{
    if (item < 0 || !Selectable(level, item)) return;
    const MenuEntry& entry = menus[level].entries[item];
    if (entry.submenu >= 0) {
        if (bar.menuDepth < 2) OpenMenu(entry.submenu, out);
        bar.highlight[1] = 0;
        return;
    }
    CloseMenus();
    Request(out, BarCommandChosen, entry.command);
}

// Wraps around and skips separators. With nothing marked, Down starts at item 0 and Up at the last
// item. For example, Down from Load (1) lands on the separator at 2 and goes on to System (3). The
// try count limits the search to one lap.
static void MoveHighlight(int level, int step)
{
    int count = menus[level].count;
    int item = bar.highlight[level];
    if (item < 0) item = step > 0 ? -1 : count;
    for (int tries = 0; tries < count; tries++) {
        item = (item + step + count) % count;
        if (menus[level].entries[item].text) break;
    }
    bar.highlight[level] = item;
}

// Unlike a tap on the title, opening by key marks item 0, so the arrow keys and Return work at
// once.
void OpenFileMenuByKey(BarRequests* out)
{
    OpenMenu(0, out);
    bar.highlight[0] = 0;
}

// Keys act on the deepest open menu. Right opens System only from its own File item, Left in
// System closes just the submenu, and Return on System opens it rather than choosing anything.
static void MenuKey(int key, BarRequests* out)
{
    int level = bar.menuDepth - 1;
    switch (key) {
    case KeyUp:
    case KeyDown: MoveHighlight(level, key == KeyDown ? 1 : -1); break;
    case KeyRight:
        if (level == 0 && bar.highlight[0] >= 0 && menus[0].entries[bar.highlight[0]].submenu >= 0)
            Choose(0, bar.highlight[0], out);
        break;
    case KeyLeft:
        if (level == 1) bar.menuDepth = 1;
        break;
    case KeyEscape: CloseMenus(); break; // the whole menu, and the key goes no further
    case KeySpace:
    case KeyReturn:
    case KeyAction: Choose(level, bar.highlight[level], out); break;
    case KeyMenu: CloseMenus(); break;
    }
    MarkFrameChanged();
}

// Pen down captures the pen and marks the item under it without choosing it, and lifting chooses
// the item under the pen. A lift on the File title leaves the menu open, which is how a plain tap
// on "File" opens the menu and keeps it. A lift anywhere else off the menu closes it.
static void MenuPen(int phase, int x, int y, BarRequests* out)
{
    int level = -1, item = -1;
    bool onMenu = MenuItemAt(x, y, &level, &item);
    bool onTitle = RectContains(PartRect(BarFileTitle), x, y);
    if (phase == PenPhaseDown) {
        bar.penCaptured = true;
        if (onMenu) Hover(level, item, out);
        else CloseMenus(); // a tap outside, the title included, closes the menu and goes no further
        return;
    }
    if (phase == PenPhaseMove) {
        if (onMenu) Hover(level, item, out);
        return;
    }
    bar.penCaptured = false;
    if (onMenu) Choose(level, item, out);
    else if (!onTitle) CloseMenus();
}

// ---- Bar buttons ----------------------------------------------------------------

static void PressPart(int part, BarRequests* out)
{
    switch (part) {
    case CmdLookBack:
        // A check button flips its own look; the reader then sets it in line with LookBack.
        bar.lookBackState = bar.lookBackState == 6 ? 4 : 6;
        // The command is requested on every press; the reader decides what LookBack does.
        Request(out, BarCommandChosen, CmdLookBack);
        break;
    case BarHelpButton: Request(out, BarHelpPressed); break;
    case CmdOk: Request(out, BarCommandChosen, CmdOk); break;
    case BarCloseButton: Request(out, BarClosePressed); break;
    }
}

// A pen down on the title opens File straight away and tracks no button press. The other buttons
// act only when TrackButtonPress reports a press at pen up.
static void BarPen(int phase, int x, int y, BarRequests* out)
{
    int part = PartAt(x, y);
    if (phase == PenPhaseDown) {
        bar.penCaptured = true;
        if (part == BarFileTitle) {
            OpenMenu(0, out);
            return;
        }
        TrackButtonPress(&bar.press, PenPhaseDown, part);
    } else if (phase == PenPhaseMove) {
        TrackButtonPress(&bar.press, PenPhaseMove, part);
    } else {
        bar.penCaptured = false;
        int pressed = TrackButtonPress(&bar.press, PenPhaseUp, part);
        MarkFrameChanged();
        if (pressed != 0) PressPart(pressed, out);
        return;
    }
    MarkFrameChanged();
}

// Any key down clears the note first, even a key the bar then lets through. With no menu open,
// only the key recorded as having closed one is taken, and Escape is the only key recorded. A key
// up of that key clears the record. While a menu is open, every key is taken.
bool CommandBarTakesKey(bool down, int key, BarRequests* out)
{
    if (!es.commandBar) return false;
    if (down) {
        SetCommandBarNote(nullptr);
        // A held key that closed the menu repeats; the repeats belong to the menu too.
        if (bar.menuDepth == 0) return key == bar.closingKey;
        if (key == KeyEscape) bar.closingKey = key;
        MenuKey(key, out);
        return true;
    }
    if (key == bar.closingKey) bar.closingKey = 0;
    return bar.menuDepth > 0;
}

bool CommandBarTakesPen(int phase, int x, int y, BarRequests* out)
{
    if (!es.commandBar) return false;
    if (phase == PenPhaseDown) SetCommandBarNote(nullptr);
    // While a menu is open, every pen event goes to it, anywhere in the window. Otherwise a stroke
    // belongs to the bar only if it began in the bar's rows, and penCaptured lets its moves and
    // lift follow even outside those rows.
    if (bar.menuDepth > 0) {
        MenuPen(phase, x, y, out);
        return true;
    }
    // The bar owns the rows above baseBmp, and only while it is shown.
    if (phase == PenPhaseDown && (!es.commandBarShown || y >= es.topOffset)) return false;
    if (phase != PenPhaseDown && !bar.penCaptured) return false;
    BarPen(phase, x, y, out);
    return true;
}

// ---- Drawing --------------------------------------------------------------------

static void DrawCross(const Frame& frame, const Rect& r)
{
    // Draws two diagonals, each two pixels thick and eight long, crossing at the rect's centre.
    int cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
    for (int i = -4; i < 4; i++)
        for (int t = 0; t < 2; t++) {
            PutPixel(frame, cx + i + t, cy + i, InkColour);
            PutPixel(frame, cx - i - 1 + t, cy + i, InkColour);
        }
}

static void DrawButtonFace(const Frame& frame, int part)
{
    Rect r = PartRect(part);
    // Bit 2 of the state means checked, so 6 draws pushed in and 4 draws flat. Checked or pressed
    // draws a sunken edge and shifts the label one pixel right and down.
    bool checked = part == CmdLookBack && (bar.lookBackState & 2);
    bool down = ButtonShownDown(bar.press, part);
    if (checked) FillChecked(frame, {r.left + 1, r.top + 1, r.right - 1, r.bottom - 1});
    if (checked || down) DrawEdge(frame, r, false);
    int shift = (checked || down) ? 1 : 0;
    Rect label = {r.left + shift, r.top + 4 + shift, r.right + shift, r.bottom};
    switch (part) {
    case CmdLookBack: {
        // RGB at three bytes a pixel, sized for an ImageSize-square bitmap.
        uint8_t image[ImageSize * ImageSize * 3];
        LoadLookBackBitmap(image);
        DrawImage(frame, image, ImageSize, ImageSize, 3, r.left + 4 + shift, r.top + 3 + shift);
        DrawUiText(frame, LoadStringResource(LookBackLabelString),
                   {r.left + 23 + shift, label.top, r.right, label.bottom}, 0, InkColour);
        break;
    }
    case BarHelpButton: DrawUiText(frame, u"?", label, TextCentre, InkColour); break;
    case CmdOk: DrawUiText(frame, u"OK", label, TextCentre, InkColour); break;
    case BarCloseButton: DrawCross(frame, {r.left + shift, r.top + shift, r.right + shift, r.bottom + shift}); break;
    }
}

static void DrawSubmenuArrow(const Frame& frame, const Rect& item, Colour8 colour)
{
    // A right-pointing triangle four columns wide, 7, 5, 3 and 1 pixels tall, starting 10 in from
    // the item's right edge.
    int x = item.right - 10, cy = (item.top + item.bottom) / 2;
    for (int i = 0; i < 4; i++)
        for (int y = cy - 3 + i; y <= cy + 3 - i; y++) PutPixel(frame, x + i, y, colour);
}

static void DrawMenu(const Frame& frame, int level)
{
    Rect menu = MenuRect(level);
    DrawRaisedPanel(frame, menu);
    for (int i = 0; i < menus[level].count; i++) {
        const MenuEntry& entry = menus[level].entries[i];
        Rect item = ItemRectIn(menu, level, i);
        // A separator is a shadow line over a highlight line through the middle of its 8-pixel
        // row.
        if (!entry.text) {
            int y = (item.top + item.bottom) / 2 - 1;
            FillRect(frame, {item.left + 1, y, item.right - 1, y + 1}, ShadowColour);
            FillRect(frame, {item.left + 1, y + 1, item.right - 1, y + 2}, HighlightColour);
            continue;
        }
        bool lit = bar.highlight[level] == i;
        bool enabled = entry.submenu >= 0 || MenuItemEnabled(entry.command);
        if (lit) FillRect(frame, item, SelectionColour);
        Rect text = TextRectIn(item);
        Colour8 ink = lit ? HighlightColour : InkColour;
        // A disabled item is greyed unless it is highlighted. When highlighted, it uses the shadow
        // colour on the selection fill instead.
        if (!enabled && !lit) DrawGreyedText(frame, entry.text, text, 0);
        else DrawUiText(frame, entry.text, text, 0, enabled ? ink : ShadowColour);
        if (entry.submenu >= 0) DrawSubmenuArrow(frame, item, ink);
    }
}

// The note sits between the LookBack button and the help button, wrapped onto two lines when long.
static void DrawNote(const Frame& frame)
{
    if (!bar.note) return;
    int left = PartRect(CmdLookBack).right + 2, right = PartRect(BarHelpButton).left - 2;
    // A context with no pixels is used only to measure: TextDraw with TextMeasure gives the height
    // the wrapped note needs, and that height centres it in the 26-pixel bar. For example, a
    // height of 24 puts the top at 1.
    DrawingContext measure{nullptr, 0, 0, UiFontHeight};
    int height = TextDraw(&measure, bar.note, left, 0, right, CommandBarHeight, TextCentre | TextWordBreak | TextMeasure);
    int top = (CommandBarHeight - height) / 2;
    DrawUiText(frame, bar.note, {left, top, right, top + height}, TextCentre, InkColour);
}

void DrawCommandBar(uint8_t* rgb, int width, int height)
{
    if (!es.commandBar || !es.commandBarShown) return;
    Frame frame{rgb, width, height};
    FillRect(frame, {0, 0, width, CommandBarHeight}, FaceColour);
    FillRect(frame, {0, 0, width, 1}, HighlightColour);
    FillRect(frame, {0, CommandBarHeight - 1, width, CommandBarHeight}, ShadowColour);

    Rect title = PartRect(BarFileTitle);
    // The File title shows inverted for as long as any menu is open.
    if (bar.menuDepth > 0) FillRect(frame, title, SelectionColour);
    DrawUiText(frame, u"File", {title.left, title.top + 4, title.right, title.bottom}, TextCentre,
               bar.menuDepth > 0 ? HighlightColour : InkColour);
    for (int part : barParts)
        if (part != BarFileTitle) DrawButtonFace(frame, part);
    DrawNote(frame);
    // Menus are drawn last, so they lie over the bar and the rows below it.
    for (int level = 0; level < bar.menuDepth; level++) DrawMenu(frame, level);
}
