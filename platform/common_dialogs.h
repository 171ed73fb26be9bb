// The common dialogs: choosing a file to open or a name to save under,
// choosing a colour, and setting up a print job. Each is a modal dialog of
// the dialog layer, from a template of its own ("FileOpen", "FileSave",
// "ChooseColor", "Print"), so a test drives it with dialog scripts by the
// control ids below. Every one returns FALSE when cancelled and leaves the
// caller's record as it was.
#pragma once

#include "platform/gdi.h"
#include "platform/window.h"

#include <string>

// Control ids of the dialogs.
constexpr int IDC_FILE_NAME = 1152;   // the file name edit
constexpr int IDC_FILE_LIST = 1120;   // directories ("[name]") and the files the filter lets through
constexpr int IDC_FILE_FILTER = 1136; // the filter combo box
constexpr int IDC_FILE_FOLDER = 1088; // the folder shown, a static text
constexpr int IDC_COLOR_RED = 706;    // edits of the three components, 0 to 255
constexpr int IDC_COLOR_GREEN = 707;
constexpr int IDC_COLOR_BLUE = 708;
constexpr int IDC_PRINT_FILE = 1153;   // the PDF file the job goes to
constexpr int IDC_PRINT_COPIES = 1154; // number of copies

constexpr DWORD OFN_OVERWRITEPROMPT = 0x00000002; // Save: asks before a file is replaced
constexpr DWORD OFN_PATHMUSTEXIST = 0x00000800;
constexpr DWORD OFN_FILEMUSTEXIST = 0x00001000; // Open: only an existing file is taken

struct OPENFILENAME {
    HWND hwndOwner = nullptr;
    // Pairs of description and patterns, each NUL-ended, the list ended by one
    // more NUL: "Diagrams\0*.dxm\0All files\0*.*\0\0". Null: every file.
    const char* lpstrFilter = nullptr;
    int nFilterIndex = 1;   // 1-based pair chosen at first, and on return
    std::string file;       // in: proposed name; out: the full path chosen
    std::string initialDir; // "" for the current directory
    std::string title;      // "" for "Open" or "Save As"
    std::string defaultExt; // added to a name typed without one ("dxm")
    DWORD Flags = 0;        // OFN_*
};
BOOL GetOpenFileName(OPENFILENAME* ofn);
BOOL GetSaveFileName(OPENFILENAME* ofn);
// Whether a file name matches one of the patterns of a filter ("*.ini;*.txt"),
// without regard to case.
bool matchesFilter(const std::string& fileName, const std::string& patterns);

struct CHOOSECOLOR {
    HWND hwndOwner = nullptr;
    COLORREF rgbResult = 0; // in: the colour shown at first; out: the one chosen
};
BOOL ChooseColor(CHOOSECOLOR* choose);

struct PRINTDLG {
    HWND hwndOwner = nullptr;
    std::string outputFile; // in and out: the PDF file of the job
    int copies = 1;
};
BOOL PrintDlg(PRINTDLG* print);
