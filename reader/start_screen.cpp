// The start screen and its folder browser: dialogs in the handheld's style, each a list;
// Up, Down and Return (or a double tap, or the pad) choose, Escape goes back.
#include "reader/start_screen.h"

#include <algorithm>
#include <cstdlib>

#include "platform/codepage.h"
#include "platform/files.h"
#include "platform/user_folders.h"
#include "platform/window.h"
#include "reader/reader_state.h"
#include "reader/resume_point.h"
#include "reader/settings_screen.h"
#include "scenario/discovery.h"
#include "scenario/story_summary.h"

#ifndef TAVOLIN_INSTALLED_EXAMPLES
// Left undefined, the candidate is "", and ExamplesFolder skips empty candidates, so only the
// other places are tried.
#define TAVOLIN_INSTALLED_EXAMPLES ""
#endif
#ifndef TAVOLIN_SOURCE_EXAMPLES
#define TAVOLIN_SOURCE_EXAMPLES ""
#endif

// Row paths that stand for the screen's own entries rather than a file; StartScreenEnded compares
// them by content against the chosen row's path.
const char* const FolderEntry = ":folder";
const char* const SettingsEntry = ":settings";
// Set by each OpenStartScreen; the folder browser and the settings screen's end use it to open a
// story or to reopen the start screen, so it is null until the start screen has opened once.
static StoryOpener storyOpener = nullptr;

// One screen follows another within one event: whichever ends last finishes it (the
// window's title, the story's problems shown).
static void ScreenFinishesEvent() { reader.dialog.eventFinishes = true; }

// A folder set in reader.start.examplesFolder wins as given; otherwise the first candidate that is
// non-empty and is a folder is returned as a full path.
std::string ExamplesFolder()
{
    if (!reader.start.examplesFolder.empty()) return reader.start.examplesFolder;
    // Beside an installed binary first, so that a moved installation finds its own.
    for (const std::string& folder : {ExecutableFolder() + "/../share/tavolin/examples",
                                      std::string(TAVOLIN_INSTALLED_EXAMPLES), std::string(TAVOLIN_SOURCE_EXAMPLES)})
        if (!folder.empty() && IsFolder(folder)) return FullPath(folder);
    // An empty result reaches AddFolderOfStories, which then adds nothing.
    return "";
}

static std::string FileStem(const std::string& path)
{
    // With no '/' in the path, rfind gives npos and npos + 1 wraps to 0, so the whole path is the
    // name; a scenario file name then loses its last four characters.
    std::string name = path.substr(path.rfind('/') + 1);
    return IsScenarioFileName(name) ? name.substr(0, name.size() - 4) : name;
}

// A row: "* " marks a story with a resume point (where those are kept), then its title.
static StartEntry EntryFor(const std::string& path)
{
    // The row shows the summary's title only when the summary was read and its title is not empty,
    // else the file's stem; the "* " mark needs a read summary too, since the resume point is
    // found by its fingerprint.
    StorySummary summary;
    bool read = ReadStorySummary(path, &summary);
    std::u16string title = read && !summary.title.empty() ? summary.title : Utf8ToUtf16(FileStem(path));
    bool resumes = read && reader.resume.enabled && FileExists(ResumePointPathFor(summary.fingerprint));
    return {path, (resumes ? u"* " : u"") + title};
}

// The scenario files a folder or file stands for: a folder's one story (or each of several).
static void AddStories(const std::string& path, std::vector<std::string>* stories)
{
    std::string story, error;
    if (!IsFolder(path)) {
        if (IsRegularFile(path) && IsScenarioFileName(path)) stories->push_back(path);
        return;
    }
    if (StoryWithoutWindow(path, &story, &error)) {
        if (!IsFolder(story)) stories->push_back(story);
        return;
    }
    std::vector<std::string> names;
    if (!ListFolder(path, &names)) return;
    for (const std::string& name : names)
        if (IsScenarioFileName(name)) stories->push_back(path + "/" + name);
}

static void AddFolderOfStories(const std::string& folder, std::vector<std::string>* stories)
{
    std::vector<std::string> names;
    // An empty folder name or one that cannot be listed adds nothing; names starting with '.' are
    // skipped below.
    if (folder.empty() || !ListFolder(folder, &names)) return;
    for (const std::string& name : names)
        if (name[0] != '.') AddStories(folder + "/" + name, stories);
}

std::vector<StartEntry> StartScreenEntries()
{
    // `seen` holds the full paths already listed, so the first occurrence wins and the recent
    // stories keep their place ahead of the same file found again in the stories or examples
    // folders.
    std::vector<std::string> stories, seen;
    for (const std::string& path : reader.start.recent)
        AddStories(path, &stories);
    std::string data = UserDataFolder();
    // With no user data folder, "" is passed and the folder is skipped.
    AddFolderOfStories(data.empty() ? "" : data + "/tavolin/stories", &stories);
    AddFolderOfStories(ExamplesFolder(), &stories);
    std::vector<StartEntry> entries;
    for (const std::string& path : stories) {
        // A path that FullPath cannot resolve (it returns "") is dropped.
        std::string full = FullPath(path);
        if (full.empty() || std::find(seen.begin(), seen.end(), full) != seen.end()) continue;
        seen.push_back(full);
        entries.push_back(EntryFor(full));
    }
    // The two fixed entries always close the list, even when no story was found.
    entries.push_back({FolderEntry, u"Open a folder..."});
    entries.push_back({SettingsEntry, u"Settings..."});
    return entries;
}

// ---- The folder browser ---------------------------------------------------------

std::vector<std::u16string> FolderRows(const std::string& folder, std::vector<std::string>* paths)
{
    std::vector<std::u16string> rows, files;
    std::vector<std::string> names, filePaths;
    paths->clear();
    // At the root the base is "", so children become "/name" and not "//name", and no ".." row is
    // offered.
    std::string base = folder == "/" ? "" : folder;
    if (!base.empty()) {
        rows.push_back(u"..");
        // The parent is everything before the last '/': "/home/x" gives "/home", while "/home"
        // gives "" and so "/".
        paths->push_back(base.substr(0, base.rfind('/')).empty() ? "/" : base.substr(0, base.rfind('/')));
    }
    // A folder that cannot be listed still shows its ".." row, so the reader can go back up.
    if (!ListFolder(folder, &names)) return rows;
    for (const std::string& name : names) {
        std::string path = base + "/" + name;
        if (name[0] == '.') continue;
        if (IsFolder(path)) {
            rows.push_back(Utf8ToUtf16(name + "/"));
            paths->push_back(path);
        } else if (IsScenarioFileName(name) && IsRegularFile(path)) {
            files.push_back(Utf8ToUtf16(name));
            filePaths.push_back(path);
        }
    }
    // A story's files come first: they are what the reader is looking for.
    size_t up = base.empty() ? 0 : 1;
    // Files go in right after ".." (index `up`), ahead of the folders gathered above, so the order
    // is "..", files, folders, and `paths` is shifted the same way to keep each row's index on its
    // path.
    rows.insert(rows.begin() + up, files.begin(), files.end());
    paths->insert(paths->begin() + up, filePaths.begin(), filePaths.end());
    return rows;
}

static void OpenFolderBrowser();

// The dialog is reset and rebuilt from reader.start.browserFolder; reader.start.rows is
// overwritten with the rows' paths, so the chosen list index is also an index into it.
static void LoadFolderDialog(Dialog* dialog)
{
    *dialog = Dialog{};
    dialog->caption = u"Open a folder";
    dialog->captionText = Utf8ToUtf16(reader.start.browserFolder);
    dialog->cx = 154;
    dialog->cy = 162; // the command bar stays in view above
    dialog->okInCaption = true;
    dialog->controls = {{ControlList, FolderListControl, u"", 3, 3, 148, 156}};
    dialog->listItems = FolderRows(reader.start.browserFolder, &reader.start.rows);
}

static void FolderDialogProc(Dialog* dialog, int kind, int control, int notification)
{
    if (kind == DialogOpened) {
        // An empty list leaves no selection (-1), which FolderBrowserEnded treats as going back.
        dialog->listSelection = dialog->listItems.empty() ? -1 : 0;
        SetDialogFocus(dialog, FolderListControl);
        return;
    }
    // Control 1 (the OK in the caption) and a double tap both take the selected row; control 2
    // ends without setting `chosen`.
    if (control == 1 || (control == FolderListControl && notification == ListDoubleClick)) {
        dialog->chosen = dialog->listSelection;
        EndDialog(dialog, 1);
    } else if (control == 2) {
        EndDialog(dialog, 2);
    }
}

static void FolderBrowserEnded(Dialog* dialog)
{
    // Closing the window or running out of input ends the program rather than going back to the
    // start screen.
    if (dialog->closeRequested || reader.start.inputEnded) {
        RequestQuit(0);
        return;
    }
    int row = dialog->chosen;
    if (row < 0 || row >= static_cast<int>(reader.start.rows.size())) {
        OpenStartScreen(storyOpener); // Escape: back to the start screen
        return;
    }
    std::string path = reader.start.rows[row];
    // A folder row, ".." included, reopens the browser there; anything else is a scenario file and
    // is opened without a restart.
    if (IsFolder(path)) {
        reader.start.browserFolder = path;
        OpenFolderBrowser();
    } else {
        storyOpener(path, false);
    }
}

static void OpenFolderBrowser()
{
    // A fresh dialog every time, so each folder shows its own rows and caption.
    Dialog dialog;
    LoadFolderDialog(&dialog);
    OpenDialog(dialog, FolderDialogProc, FolderBrowserEnded);
    ScreenFinishesEvent();
}

// ---- The start screen -----------------------------------------------------------

static void StartDialogProc(Dialog* dialog, int kind, int control, int notification)
{
    if (kind == DialogOpened) {
        // The first row is selected on opening, or none when the list is empty.
        dialog->listSelection = dialog->listItems.empty() ? -1 : 0;
        SetDialogFocus(dialog, StartListControl);
        return;
    }
    if (control == 1 || control == StartOverControl ||
        (control == StartListControl && notification == ListDoubleClick)) {
        dialog->chosen = dialog->listSelection;
        // "Start over" ends with its own result so that StartScreenEnded can ask the opener for a
        // restart; Open and a double tap end with 1.
        EndDialog(dialog, control == StartOverControl ? StartOverControl : 1);
    } else if (control == 2) {
        EndDialog(dialog, 2);
    }
}

static void StartScreenEnded(Dialog* dialog)
{
    int row = dialog->chosen;
    // Result 2 or a row outside reader.start.rows (no selection) quits, since there is nothing to
    // go back to.
    if (dialog->result == 2 || row < 0 || row >= static_cast<int>(reader.start.rows.size())) {
        RequestQuit(0); // nothing to read: closing the start screen ends the program
        return;
    }
    const std::string& path = reader.start.rows[row];
    if (path == FolderEntry) {
        // With HOME unset or not a folder the browser starts at the root.
        std::string home = std::getenv("HOME") ? std::getenv("HOME") : "";
        reader.start.browserFolder = IsFolder(home) ? FullPath(home) : "/";
        OpenFolderBrowser();
    } else if (path == SettingsEntry) {
        // When the settings screen ends, the start screen is opened anew, which lists its entries
        // again, unless the window was closed or input ended.
        OpenSettingsScreen([](Dialog* settings) {
            if (settings->closeRequested || reader.start.inputEnded) RequestQuit(0);
            else OpenStartScreen(storyOpener);
        });
        ScreenFinishesEvent();
    } else {
        // A story row opens with restart only when "Start over" ended the dialog.
        storyOpener(path, dialog->result == StartOverControl);
    }
}

void OpenStartScreen(StoryOpener open)
{
    storyOpener = open;
    std::vector<StartEntry> entries = StartScreenEntries();
    Dialog dialog;
    dialog.caption = u"Tavolin";
    dialog.cx = 154;
    dialog.cy = 162; // the command bar stays in view above
    dialog.okInCaption = true;
    dialog.controls = {{ControlList, StartListControl, u"", 3, 3, 148, 126},
                       {ControlText, -1, u"* continues where it was closed", 3, 132, 148, 10},
                       {ControlDefaultButton, 1, u"Open", 3, 144, 70, 15},
                       {ControlButton, StartOverControl, u"Start over", 81, 144, 70, 15}};
    // listItems and reader.start.rows are filled in the same order, so a selected index names its
    // path; the folder browser later overwrites reader.start.rows with its own rows.
    reader.start.rows.clear();
    for (const StartEntry& entry : entries) {
        dialog.listItems.push_back(entry.text);
        reader.start.rows.push_back(entry.path);
    }
    OpenDialog(dialog, StartDialogProc, StartScreenEnded);
    ScreenFinishesEvent();
}
