// The common dialogs on the dialog layer. The file dialog lists the folder
// it shows: "[..]" and the subfolders in brackets first, then the files its
// current filter lets through, both sorted. A double click on a folder, or
// OK with a folder's name typed, goes into it; OK with a file name ends the
// dialog with that file's full path (the default extension added to a name
// without one). Opening insists on an existing file when asked, saving asks
// before replacing one when asked.
#include "platform/common_dialogs.h"

#include "platform/dialogs.h"
#include "platform/msgbox.h"
#include "platform/paths.h"

#include <algorithm>
#include <cstdio>
#include <dirent.h>
#include <fnmatch.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// One choice in the filter box: the text shown, and its patterns separated by semicolons as
// matchesFilter reads them.
struct FilterPair {
    std::string description;
    std::string patterns;
};

// Walks the Win32 filter format, in which strings follow one another, each closed by a NUL, and an
// empty string ends the list. "Text\0*.txt\0\0" gives one pair: after "Text" the pointer moves 5
// characters to "*.txt", then 6 more to the closing NUL.
std::vector<FilterPair> parseFilter(const char* filter) {
    std::vector<FilterPair> pairs;
    if (!filter) return {{"All files", "*"}};
    while (*filter) {
        FilterPair p;
        p.description = filter;
        filter += p.description.size() + 1;
        // A description with no patterns after it is dropped.
        if (!*filter) break;
        p.patterns = filter;
        filter += p.patterns.size() + 1;
        pairs.push_back(p);
    }
    // The result always holds at least one pair. fillList indexes it without a check, and
    // runFileDialog clamps to its size less one.
    if (pairs.empty()) pairs.push_back({"All files", "*"});
    return pairs;
}

// stat follows symbolic links, so a link to a folder counts as a folder. A path that cannot be
// examined counts as neither folder nor file.
bool isDirectory(const std::string& path) {
    struct stat s;
    return stat(path.c_str(), &s) == 0 && S_ISDIR(s.st_mode);
}

bool isFile(const std::string& path) {
    struct stat s;
    return stat(path.c_str(), &s) == 0 && S_ISREG(s.st_mode);
}

// An absolute name replaces the folder, which lets a full path be typed into the edit. The root is
// treated apart so that "/" and "lab" give "/lab" and not "//lab".
std::string joined(const std::string& dir, const std::string& name) {
    if (!name.empty() && name[0] == '/') return name;
    return dir == "/" ? "/" + name : dir + "/" + name;
}

// Resolves links and "..", so going up from "/lab/pages" shows "/lab" instead of "/lab/pages/..".
// A path that cannot be resolved is returned as it came.
std::string normalized(const std::string& path) {
    char buffer[4096];
    if (realpath(path.c_str(), buffer)) return buffer;
    return path;
}

// The state of one running file dialog, which lives on the stack of runFileDialog. The filter
// counts from 0 here, while nFilterIndex in the caller's record counts from 1. The caller's record
// is written only when a file is accepted.
struct FileDialog {
    OPENFILENAME* ofn;
    bool save;
    std::vector<FilterPair> filters;
    std::string folder;
    int filter = 0;
};

// The dialog procedure is given no pointer of its own, so it finds its state here. The pointer is
// valid only while runFileDialog is inside DialogBox.
FileDialog* fileDialog = nullptr;

void fillList(HWND dialog) {
    FileDialog& d = *fileDialog;
    SetDlgItemText(dialog, IDC_FILE_FOLDER, d.folder.c_str());
    std::vector<std::string> dirs, files;
    // A folder that cannot be opened simply shows an empty list.
    if (DIR* dir = opendir(d.folder.c_str())) {
        while (dirent* e = readdir(dir)) {
            std::string name = e->d_name;
            // Only "." is left out. The entry ".." stays and becomes "[..]", the way up.
            if (name == ".") continue;
            if (isDirectory(joined(d.folder, name)))
                dirs.push_back("[" + name + "]");
            else if (matchesFilter(name, d.filters[size_t(d.filter)].patterns))
                files.push_back(name);
        }
        closedir(dir);
    }
    // The list box has no sorting style, so the order of adding is the order shown. The comparison
    // is by bytes, which puts "B" before "a".
    std::sort(dirs.begin(), dirs.end());
    std::sort(files.begin(), files.end());
    SendDlgItemMessage(dialog, IDC_FILE_LIST, LB_RESETCONTENT, 0, 0);
    for (const std::string& name : dirs)
        SendDlgItemMessage(dialog, IDC_FILE_LIST, LB_ADDSTRING, 0, LPARAM(name.c_str()));
    for (const std::string& name : files)
        SendDlgItemMessage(dialog, IDC_FILE_LIST, LB_ADDSTRING, 0, LPARAM(name.c_str()));
}

// The name in the edit taken: into a folder, or the dialog ends.
void accept(HWND dialog) {
    FileDialog& d = *fileDialog;
    char buffer[4096];
    GetDlgItemText(dialog, IDC_FILE_NAME, buffer, sizeof buffer);
    std::string name = mapSeparators(buffer);
    if (name.empty()) return;
    std::string path = joined(d.folder, name);
    // The folder test comes before the default extension is added; otherwise a typed "pages" could
    // become "pages.htm" and never be entered. The dialog stays open with the edit cleared.
    if (isDirectory(path)) {
        d.folder = normalized(path);
        SetDlgItemText(dialog, IDC_FILE_NAME, "");
        fillList(dialog);
        return;
    }
    // Only the last part of the path is searched for a dot: with the default "ini",
    // "/lab/v1.2/run" becomes "/lab/v1.2/run.ini" despite the dot in the folder's name.
    if (!d.ofn->defaultExt.empty() && fileNameOf(path).find('.') == std::string::npos)
        path += "." + d.ofn->defaultExt;
    std::string caption = d.ofn->title.empty() ? (d.save ? "Save As" : "Open") : d.ofn->title;
    // The checks come after the extension is added, so they look at the very path that would be
    // returned. Each refusal returns without EndDialog, leaving the dialog open with the typed
    // name for correction.
    if (!d.save && (d.ofn->Flags & OFN_FILEMUSTEXIST) && !isFile(path)) {
        MessageBox(dialog,
                   (name + "\nFile not found.\nPlease verify the correct file name was given.").c_str(),
                   caption.c_str(), MB_OK | MB_ICONWARNING);
        return;
    }
    if ((d.ofn->Flags & OFN_PATHMUSTEXIST) &&
        !isDirectory(directoryOf(path).empty() ? "." : directoryOf(path))) {
        MessageBox(dialog, (name + "\nPath does not exist.").c_str(), caption.c_str(),
                   MB_OK | MB_ICONWARNING);
        return;
    }
    // Any answer but Yes, closing the box included, goes back to the dialog.
    if (d.save && (d.ofn->Flags & OFN_OVERWRITEPROMPT) && isFile(path) &&
        MessageBox(dialog, (path + " already exists.\nDo you want to replace it?").c_str(), caption.c_str(),
                   MB_YESNO | MB_ICONWARNING) != IDYES)
        return;
    // The record is changed only here, after all checks, so a cancelled dialog leaves it as the
    // caller filled it.
    d.ofn->file = path;
    d.ofn->nFilterIndex = d.filter + 1;
    EndDialog(dialog, IDOK);
}

INT_PTR fileProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    FileDialog& d = *fileDialog;
    switch (message) {
    case WM_INITDIALOG:
        SetWindowText(dialog, (d.ofn->title.empty() ? (d.save ? "Save As" : "Open") : d.ofn->title).c_str());
        for (const FilterPair& p : d.filters)
            SendDlgItemMessage(dialog, IDC_FILE_FILTER, CB_ADDSTRING, 0, LPARAM(p.description.c_str()));
        SendDlgItemMessage(dialog, IDC_FILE_FILTER, CB_SETCURSEL, WPARAM(d.filter), 0);
        // Only the name part is shown, since the folder has its own line above. The filter must be
        // chosen before fillList, which is why the list comes last.
        SetDlgItemText(dialog, IDC_FILE_NAME, fileNameOf(d.ofn->file).c_str());
        fillList(dialog);
        return TRUE;
    case WM_COMMAND: {
        int id = LOWORD(wParam), code = HIWORD(wParam);
        if (id == IDOK)
            accept(dialog);
        else if (id == IDCANCEL)
            EndDialog(dialog, IDCANCEL);
        else if (id == IDC_FILE_FILTER && code == CBN_SELCHANGE) {
            d.filter = int(SendDlgItemMessage(dialog, IDC_FILE_FILTER, CB_GETCURSEL, 0, 0));
            // With nothing selected the combo box answers -1, which must not reach the index into
            // the filters.
            if (d.filter < 0) d.filter = 0;
            fillList(dialog);
        } else if (id == IDC_FILE_LIST && (code == LBN_SELCHANGE || code == LBN_DBLCLK)) {
            int index = int(SendDlgItemMessage(dialog, IDC_FILE_LIST, LB_GETCURSEL, 0, 0));
            // Starts as an empty string, so that with no selection the edit is cleared rather than
            // filled with stray bytes.
            char item[4096] = "";
            if (index >= 0)
                SendDlgItemMessage(dialog, IDC_FILE_LIST, LB_GETTEXT, WPARAM(index), LPARAM(item));
            std::string name = item;
            // Brackets mark a folder in the list only, so they come off before the name goes into
            // the edit: "[pages]" gives "pages". The length test keeps "[]" from becoming an empty
            // name.
            bool folder = name.size() > 2 && name.front() == '[' && name.back() == ']';
            if (folder) name = name.substr(1, name.size() - 2);
            SetDlgItemText(dialog, IDC_FILE_NAME, name.c_str());
            // A double click is OK on the name just placed in the edit, so folders and files take
            // the same path through accept.
            if (code == LBN_DBLCLK) accept(dialog);
        }
        return TRUE;
    }
    default:
        return FALSE;
    }
}

void registerFileTemplates() {
    DialogTemplate t;
    t.width = 220, t.height = 150;
    t.controls = {
        {DialogControlKind::Static, IDC_FILE_FOLDER, "", 6, 4, 208, 10, SS_NOPREFIX},
        {DialogControlKind::Static, -1, "File &name:", 6, 18, 50, 10},
        {DialogControlKind::Edit, IDC_FILE_NAME, "", 60, 16, 154, 12, WS_TABSTOP | ES_AUTOHSCROLL},
        {DialogControlKind::ListBox, IDC_FILE_LIST, "", 6, 32, 208, 80, WS_TABSTOP | LBS_NOTIFY},
        {DialogControlKind::Static, -1, "Files of &type:", 6, 118, 50, 10},
        {DialogControlKind::ComboBox, IDC_FILE_FILTER, "", 60, 116, 154, 60, WS_TABSTOP},
        {DialogControlKind::PushButton, IDOK, "OK", 110, 132, 50, 14, WS_TABSTOP | BS_DEFPUSHBUTTON},
        {DialogControlKind::PushButton, IDCANCEL, "Cancel", 164, 132, 50, 14, WS_TABSTOP},
    };
    // Both dialogs share one layout, so the same template is registered twice with only the
    // caption changed. The procedure sets the title again if the caller gave one.
    t.caption = "Open";
    registerDialogTemplate("FileOpen", t);
    t.caption = "Save As";
    registerDialogTemplate("FileSave", t);
}

BOOL runFileDialog(OPENFILENAME* ofn, bool save) {
    if (!ofn) return FALSE;
    registerFileTemplates();
    FileDialog d{ofn, save, parseFilter(ofn->lpstrFilter), "", 0};
    // Turns the 1-based index into a valid 0-based one. With two filters, 0 gives -1 and is raised
    // to 0, while 5 gives 4 and is lowered to 1.
    d.filter = std::clamp(ofn->nFilterIndex - 1, 0, int(d.filters.size()) - 1);
    // The starting folder is the caller's initialDir, else the folder of the file already in the
    // record, else the working directory, else the root.
    std::string start = ofn->initialDir.empty() ? directoryOf(ofn->file) : ofn->initialDir;
    char cwd[4096];
    if (start.empty()) start = getcwd(cwd, sizeof cwd) ? cwd : "/";
    d.folder = normalized(resolvePath(start.c_str()));
    // The previous state is put back afterwards, so a file dialog run from within another leaves
    // the outer one its own. The pointer is set before DialogBox because WM_INITDIALOG already
    // uses it.
    FileDialog* outer = fileDialog;
    fileDialog = &d;
    INT_PTR result = DialogBox(nullptr, save ? "FileSave" : "FileOpen", ofn->hwndOwner, fileProc);
    fileDialog = outer;
    return result == IDOK;
}

// Points at the working copy made by runOnWorkingCopy while the colour dialog runs, and is null
// otherwise.
CHOOSECOLOR* colorChoice = nullptr;

INT_PTR colorProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    if (message == WM_INITDIALOG) {
        SetDlgItemInt(dialog, IDC_COLOR_RED, GetRValue(colorChoice->rgbResult), FALSE);
        SetDlgItemInt(dialog, IDC_COLOR_GREEN, GetGValue(colorChoice->rgbResult), FALSE);
        SetDlgItemInt(dialog, IDC_COLOR_BLUE, GetBValue(colorChoice->rgbResult), FALSE);
        return TRUE;
    }
    if (message != WM_COMMAND) return FALSE;
    // Cancel ends the dialog and then leaves by the next line, as do commands from the edits, such
    // as a change of text.
    if (LOWORD(wParam) == IDCANCEL) EndDialog(dialog, IDCANCEL);
    if (LOWORD(wParam) != IDOK) return TRUE;
    // All three values are checked before any is stored. The ok flag tells a typed 0 from text
    // that is not a number, which would also read as 0.
    int parts[3];
    const int ids[3] = {IDC_COLOR_RED, IDC_COLOR_GREEN, IDC_COLOR_BLUE};
    for (int i = 0; i < 3; i++) {
        BOOL ok = FALSE;
        parts[i] = int(GetDlgItemInt(dialog, ids[i], &ok, FALSE));
        if (!ok || parts[i] > 255) {
            MessageBox(dialog, "Enter a whole number from 0 to 255.", "Color", MB_OK | MB_ICONWARNING);
            return TRUE;
        }
    }
    colorChoice->rgbResult = RGB(parts[0], parts[1], parts[2]);
    EndDialog(dialog, IDOK);
    return TRUE;
}

PRINTDLG* printSetup = nullptr;

INT_PTR printProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    if (message == WM_INITDIALOG) {
        SetDlgItemText(dialog, IDC_PRINT_FILE, printSetup->outputFile.c_str());
        // A record whose copies were never set, or are negative, starts at 1, the least that OK
        // accepts.
        SetDlgItemInt(dialog, IDC_PRINT_COPIES, UINT(std::max(1, printSetup->copies)), FALSE);
        return TRUE;
    }
    if (message != WM_COMMAND) return FALSE;
    if (LOWORD(wParam) == IDCANCEL) EndDialog(dialog, IDCANCEL);
    if (LOWORD(wParam) != IDOK) return TRUE;
    char file[4096];
    GetDlgItemText(dialog, IDC_PRINT_FILE, file, sizeof file);
    BOOL ok = FALSE;
    int copies = int(GetDlgItemInt(dialog, IDC_PRINT_COPIES, &ok, FALSE));
    // An empty file name, an unreadable number or a count outside 1 to 999 keeps the dialog open,
    // and the record is left alone.
    if (!*file || !ok || copies < 1 || copies > 999) {
        MessageBox(dialog, "Give a file to print to and from 1 to 999 copies.", "Print",
                   MB_OK | MB_ICONWARNING);
        return TRUE;
    }
    printSetup->outputFile = file;
    printSetup->copies = copies;
    EndDialog(dialog, IDOK);
    return TRUE;
}

// Runs a dialog whose procedure edits current, pointed at a copy of the
// record: the caller's record takes the copy only when the dialog ends with OK.
template <class Record>
BOOL runOnWorkingCopy(Record* record, Record*& current, const char* name, HWND owner, DLGPROC proc) {
    // The procedure has only the global to work through, so current is a reference to that global:
    // it is aimed at the copy for the length of DialogBox and then set back, whatever the result.
    Record working = *record;
    Record* outer = current;
    current = &working;
    INT_PTR result = DialogBox(nullptr, name, owner, proc);
    current = outer;
    if (result != IDOK) return FALSE;
    *record = working;
    return TRUE;
}

} // namespace

// Tries each pattern in turn until one fits. For "*.html;*.htm" the first ends at position 6, the
// second starts at 7, and finding no further semicolon ends the loop. An empty pattern list
// matches nothing.
bool matchesFilter(const std::string& fileName, const std::string& patterns) {
    size_t start = 0;
    while (start <= patterns.size()) {
        size_t end = patterns.find(';', start);
        std::string p = patterns.substr(start, end == std::string::npos ? std::string::npos : end - start);
        // On Windows "*.*" means every file, but fnmatch would insist on a dot and hide a name
        // like "README".
        if (p == "*.*") p = "*";
        // Empty patterns, as left by a closing semicolon, are passed over. Letter case is ignored.
        if (!p.empty() && fnmatch(p.c_str(), fileName.c_str(), FNM_CASEFOLD) == 0) return true;
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return false;
}

BOOL GetOpenFileName(OPENFILENAME* ofn) {
    return runFileDialog(ofn, false);
}

BOOL GetSaveFileName(OPENFILENAME* ofn) {
    return runFileDialog(ofn, true);
}

BOOL ChooseColor(CHOOSECOLOR* choose) {
    if (!choose) return FALSE;
    DialogTemplate t;
    t.caption = "Color";
    t.width = 120, t.height = 76;
    t.controls = {
        {DialogControlKind::Static, -1, "&Red:", 6, 8, 40, 10},
        {DialogControlKind::Edit, IDC_COLOR_RED, "", 50, 6, 60, 12, WS_TABSTOP},
        {DialogControlKind::Static, -1, "&Green:", 6, 24, 40, 10},
        {DialogControlKind::Edit, IDC_COLOR_GREEN, "", 50, 22, 60, 12, WS_TABSTOP},
        {DialogControlKind::Static, -1, "&Blue:", 6, 40, 40, 10},
        {DialogControlKind::Edit, IDC_COLOR_BLUE, "", 50, 38, 60, 12, WS_TABSTOP},
        {DialogControlKind::PushButton, IDOK, "OK", 6, 58, 50, 14, WS_TABSTOP | BS_DEFPUSHBUTTON},
        {DialogControlKind::PushButton, IDCANCEL, "Cancel", 62, 58, 50, 14, WS_TABSTOP},
    };
    // The template has to be registered before the call below, which finds it by this name.
    registerDialogTemplate("ChooseColor", t);
    return runOnWorkingCopy(choose, colorChoice, "ChooseColor", choose->hwndOwner, colorProc);
}

// Only collects the file and the number of copies into the record; nothing is printed here. The
// result is TRUE only after an accepted OK.
BOOL PrintDlg(PRINTDLG* print) {
    if (!print) return FALSE;
    DialogTemplate t;
    t.caption = "Print";
    t.width = 200, t.height = 60;
    t.controls = {
        {DialogControlKind::Static, -1, "Print to &file:", 6, 8, 50, 10},
        {DialogControlKind::Edit, IDC_PRINT_FILE, "", 60, 6, 134, 12, WS_TABSTOP | ES_AUTOHSCROLL},
        {DialogControlKind::Static, -1, "&Copies:", 6, 24, 50, 10},
        {DialogControlKind::Edit, IDC_PRINT_COPIES, "", 60, 22, 30, 12, WS_TABSTOP},
        {DialogControlKind::PushButton, IDOK, "OK", 90, 42, 50, 14, WS_TABSTOP | BS_DEFPUSHBUTTON},
        {DialogControlKind::PushButton, IDCANCEL, "Cancel", 144, 42, 50, 14, WS_TABSTOP},
    };
    registerDialogTemplate("Print", t);
    return runOnWorkingCopy(print, printSetup, "Print", print->hwndOwner, printProc);
}
