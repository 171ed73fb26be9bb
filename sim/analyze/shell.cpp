// The add-on's shell: its load, the exports the simulator calls (init,
// command dispatch, events), its own modal dialogs (dBox), the About box
// and the Preferences. Every entry point runs on the simulator's
// user-interface thread; a command runs to completion inside analyzeCmd.
//
// Command dispatch, in order: the simulator's version (request 9, version
// times ten in the low 16 bits) and letter (request 26, low byte); About
// whatever the version; anything else refused with the version message
// unless the version is 2.0b or later in the 2.0 line; refused while a run
// is in progress; the wait cursor; then the table. An id the add-on does
// not act on answers 0, so the simulator says it is not implemented.
#include "sim/analyze/shell.h"
#include "sim/analyze/addon_state.h"
#include "sim/analyze/linearize.h"
#include "sim/analyze/number_text.h"
#include "sim/analyze/templates.h"

#include "platform/profile.h"

#include <algorithm>
#include <cstdio>
#include <dlfcn.h>

namespace {

constexpr int EVT_PLOT_FREED = 253;
constexpr int EVT_ANALYZE_SELECT = 256;

enum AnalyzeCommand {
    CMD_LINEARIZE = 206,
    CMD_LIN_REF_POINT = 234,
    CMD_ANALYZE_ABOUT = 245,
    CMD_ANALYZE_PREFERENCES = 246,
    CMD_PICK_ANALYSIS_BLOCK = 254,
};

constexpr int REQUIRED_VERSION = 20;
constexpr signed char REQUIRED_LETTER = 'b';

__attribute__((constructor)) void onLoad() {
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&onLoad), &info)) addonModule = HINSTANCE(info.dli_fbase);
    registerAddonTemplates();
}

// The top-level window holding the keyboard focus.
HWND focusTopLevel() {
    HWND w = GetFocus();
    while (w && (GetWindowLong(w, GWL_STYLE) & WS_CHILD))
        w = GetParent(w);
    return w;
}

void readRadioGroup(HWND dialog, UnitChoice* choice) {
    for (int id = choice->first; id < choice->first + choice->count; id++)
        if (IsDlgButtonChecked(dialog, id) == BST_CHECKED) choice->selected = id;
}

void checkRadioGroup(HWND dialog, const UnitChoice& choice) {
    CheckRadioButton(dialog, choice.first, choice.first + choice.count - 1, choice.selected);
}

void saveUnitSettings() {
    const struct {
        const char* key;
        int value;
    } keys[] = {{"phaseUnits", phaseUnits.selected},
                {"magUnits", magnitudeUnits.selected},
                {"freqUnits", frequencyUnits.selected}};
    for (const auto& k : keys) {
        char text[16];
        std::snprintf(text, sizeof text, "%d", k.value);
        WritePrivateProfileString("Dravel", k.key, text, "dravel.ini");
    }
}

void readPreferences(HWND dialog) {
    numeratorThreshold = getDlgNumber(dialog, 200);
    denominatorThreshold = getDlgNumber(dialog, 201);
    BOOL translated = FALSE;
    UINT digits = GetDlgItemInt(dialog, 203, &translated, FALSE);
    displayPrecision = std::clamp(translated ? int(std::min(digits, 100u)) : 0, DISPLAY_PRECISION_MIN,
                                  DISPLAY_PRECISION_MAX);
    readRadioGroup(dialog, &phaseUnits);
    readRadioGroup(dialog, &magnitudeUnits);
    readRadioGroup(dialog, &frequencyUnits);
    saveUnitSettings();
}

// A simulator of the 2.0 line from 2.0b on.
bool versionAccepted(int version, signed char letter) {
    return version == REQUIRED_VERSION && letter >= REQUIRED_LETTER;
}

} // namespace

ADDON_EXPORT INT_PTR dBox(const char* templateName, DLGPROC proc) {
    // A program that reset its dialog layer since the load gets them again.
    if (!findDialogTemplate(templateName)) registerAddonTemplates();
    HWND owner = focusTopLevel();
    return DialogBox(addonModule, templateName, owner ? owner : mainWindow, proc);
}

ADDON_EXPORT INT_PTR analyzeAbout(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    if (message == WM_INITDIALOG) {
        SetDlgItemText(dialog, 100, "Dravel/32  Version 2.0c");
        return TRUE;
    }
    if (message == WM_COMMAND && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)) {
        EndDialog(dialog, LOWORD(wParam));
        return TRUE;
    }
    return FALSE;
}

ADDON_EXPORT INT_PTR prefDlgFun(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
    case WM_INITDIALOG:
        setDlgNumber(dialog, 200, numeratorThreshold);
        setDlgNumber(dialog, 201, denominatorThreshold);
        SetDlgItemInt(dialog, 203, UINT(displayPrecision), FALSE);
        checkRadioGroup(dialog, frequencyUnits);
        checkRadioGroup(dialog, phaseUnits);
        checkRadioGroup(dialog, magnitudeUnits);
        SetFocus(GetDlgItem(dialog, 203));
        SendDlgItemMessage(dialog, 203, EM_SETSEL, 0, -1);
        return FALSE;
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK) {
            readPreferences(dialog);
            EndDialog(dialog, IDOK);
            return TRUE;
        }
        if (LOWORD(wParam) == IDCANCEL) {
            EndDialog(dialog, IDCANCEL);
            return TRUE;
        }
        return FALSE;
    default:
        return FALSE;
    }
}

ADDON_EXPORT int analyzeInit(HWND frame) {
    mainWindow = frame;
    return 0;
}

ADDON_EXPORT int analyzeCmd(int id) {
    id &= 0xFFFF;
    const int version = int(dravelRequest(REQ_GET_VERSION, nullptr, 0) & 0xFFFF);
    const auto letter = static_cast<signed char>(dravelRequest(REQ_GET_VERSION_LETTER, nullptr, 0) & 0xFF);
    if (id == CMD_ANALYZE_ABOUT) {
        dBox(BANNER_TEMPLATE, analyzeAbout);
        return 1;
    }
    if (!versionAccepted(version, letter)) {
        winMsg("Analyze requires version %s%c of Dravel but you've got version %d.%d%c", "2.0",
               REQUIRED_LETTER, version / 10, version % 10, letter);
        return 1;
    }
    const bool known = id == CMD_LINEARIZE || id == CMD_LIN_REF_POINT || id == CMD_ANALYZE_PREFERENCES ||
                       id == CMD_PICK_ANALYSIS_BLOCK;
    // Linearizing evaluates the blocks under the run: nothing starts until it ends.
    if (known && dravelRequest(REQ_IS_RUNNING, nullptr, 0)) return 1;
    setWaitCursor(1);
    switch (id) {
    case CMD_LINEARIZE:
        linearizeCmd(1);
        return 1;
    case CMD_LIN_REF_POINT:
    case CMD_PICK_ANALYSIS_BLOCK:
        SendMessage(mainWindow, WM_COMMAND, WPARAM(id), 0);
        return 1;
    case CMD_ANALYZE_PREFERENCES:
        dBox(PREFERENCES_TEMPLATE, prefDlgFun);
        return 1;
    default:
        return 0;
    }
}

ADDON_EXPORT int analyzeEvent(int code, void* block, int) {
    if (code == EVT_PLOT_FREED && block) {
        for (Node** plot : {&bodePhasePlot, &bodeMagnitudePlot, &nyquistPlot, &rootLocusPlot})
            if (*plot == block) {
                *plot = nullptr;
                break;
            }
    } else if (code == EVT_ANALYZE_SELECT && !block) {
        resetCompensator();
    }
    return 0;
}

// The simulator's matrix product and decomposition, exported again under
// their own names as the add-on's interface lists them.
using MatMulX = void (*)(MATRIX*, const MATRIX*, const MATRIX*, int, int, int, int);
using SingularValueDecomp = int (*)(MATRIX*, MATRIX*, MATRIX*);

template <class F> static F programExport(const char* name) {
    return reinterpret_cast<F>(dlsym(RTLD_DEFAULT, name));
}

ADDON_EXPORT void matMulX(MATRIX* c, const MATRIX* a, const MATRIX* b, int rows, int inner, int inner2,
                          int cols) {
    static auto f = programExport<MatMulX>("matMulX");
    if (f && f != &matMulX) f(c, a, b, rows, inner, inner2, cols);
}

ADDON_EXPORT int singularValueDecomp(MATRIX* a, MATRIX* b, MATRIX* x) {
    static auto f = programExport<SingularValueDecomp>("singularValueDecomp");
    return f && f != &singularValueDecomp ? f(a, b, x) : 0;
}
