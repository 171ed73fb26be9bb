// The "Optimization Setup" dialog. Its fields are one table over the
// process-wide OptimizerSettings, so OK stores straight into the settings
// and Cancel leaves them as they were (but for a method below the group's
// first button, which opening the dialog makes Powell, as every radio
// group's table does). "&Advanced..." is live only while "User Method" is
// the chosen button; it hands the outside library its own settings dialog.
#include "sim/shell/optimize_dialog.h"

#include "sim/engine/optimizer.h"
#include "sim/model/sim_settings.h"
#include "sim/shell/dialog_fields.h"
#include "sim/shell/help.h"
#include "sim/shell/startup.h"
#include "sim/shell/status_bar.h"

#include <cstddef>

namespace {

constexpr const char* OPTIMIZE_TEMPLATE = "OPTIMIZE_DLG";

const DlgField optimizeFields[] = {
    {DLGF_INT, IDC_OPT_MAX_ITERATIONS, offsetof(OptimizerSettings, maxIterations), 0},
    {DLGF_DOUBLE, IDC_OPT_TOLERANCE, offsetof(OptimizerSettings, errorTolerance), 0},
    {DLGF_INT, IDC_OPT_POWELL, offsetof(OptimizerSettings, method), 0},
    {DLGF_INT, IDC_OPT_POLAK_RIBIERE, offsetof(OptimizerSettings, method), 0},
    {DLGF_INT, IDC_OPT_FLETCHER_REEVES, offsetof(OptimizerSettings, method), 0},
    {DLGF_INT, IDC_OPT_USER_METHOD, offsetof(OptimizerSettings, method), 0},
    {DLGF_CHECK, IDC_OPT_PERFORM, offsetof(OptimizerSettings, performOptimization), 0},
    {0, 0, 0, 0},
};

DialogTemplate optimizeTemplate() {
    using K = DialogControlKind;
    DialogTemplate t;
    t.caption = "Optimization Setup";
    t.x = 40;
    t.y = 40;
    t.width = 200;
    t.height = 126;
    t.style = DS_MODALFRAME;
    t.controls = {
        {K::Static, -1, "Max Iterations:", 8, 10, 60, 10},
        {K::Edit, IDC_OPT_MAX_ITERATIONS, "", 72, 8, 50, 12, ES_AUTOHSCROLL | WS_TABSTOP | WS_GROUP},
        {K::Static, -1, "Error Tolerance:", 8, 28, 60, 10},
        {K::Edit, IDC_OPT_TOLERANCE, "", 72, 26, 50, 12, ES_AUTOHSCROLL | WS_TABSTOP | WS_GROUP},
        {K::GroupBox, -1, "Method", 8, 44, 114, 60},
        {K::RadioButton, IDC_OPT_POWELL, "Powell", 14, 54, 100, 10, WS_TABSTOP | WS_GROUP},
        {K::RadioButton, IDC_OPT_POLAK_RIBIERE, "Polak Ribiere", 14, 66, 100, 10},
        {K::RadioButton, IDC_OPT_FLETCHER_REEVES, "Fletcher Reeves", 14, 78, 100, 10},
        {K::RadioButton, IDC_OPT_USER_METHOD, "User Method", 14, 90, 100, 10},
        {K::CheckBox, IDC_OPT_PERFORM, "Perform Optimization", 8, 110, 114, 10, WS_TABSTOP | WS_GROUP},
        {K::PushButton, IDOK, "&OK", 136, 8, 56, 14, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP},
        {K::PushButton, IDCANCEL, "&Cancel", 136, 26, 56, 14, WS_TABSTOP},
        {K::PushButton, IDC_OPT_ADVANCED, "&Advanced...", 136, 44, 56, 14, WS_TABSTOP},
        {K::PushButton, IDC_OPT_HELP, "&Help", 136, 62, 56, 14, WS_TABSTOP},
    };
    return t;
}

void enableAdvanced(HWND dialog, bool enable) {
    EnableWindow(GetDlgItem(dialog, IDC_OPT_ADVANCED), enable ? TRUE : FALSE);
}

// The library's settings are asked for under its own method, whatever is chosen.
void advanced() {
    int method = optimizerSettings.method;
    optimizerSettings.method = OPT_USER;
    sendOptimizerEvent(EVT_OPTIMIZER_SETUP, 0, nullptr);
    optimizerSettings.method = method;
}

} // namespace

INT_PTR optimizeDlg(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
    case WM_INITDIALOG:
        setDlgFields(dialog, optimizeFields, &optimizerSettings);
        enableAdvanced(dialog, optimizerSettings.method == OPT_USER);
        return FALSE; // the table gave the first field the focus
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDC_OPT_POWELL:
        case IDC_OPT_POLAK_RIBIERE:
        case IDC_OPT_FLETCHER_REEVES:
        case IDC_OPT_USER_METHOD:
            if (HIWORD(wParam) != BN_CLICKED) return FALSE;
            enableAdvanced(dialog, LOWORD(wParam) == IDC_OPT_USER_METHOD);
            return TRUE;
        case IDC_OPT_ADVANCED:
            advanced();
            return TRUE;
        case IDC_OPT_HELP:
            helpCommand(HELP_KEY, "Performing global optimization");
            return TRUE;
        case IDOK:
            getDlgFields(dialog, optimizeFields, &optimizerSettings);
            updateStatusBar();
            EndDialog(dialog, IDOK);
            return TRUE;
        case IDCANCEL:
            EndDialog(dialog, IDCANCEL);
            return TRUE;
        }
        return FALSE;
    }
    return FALSE;
}

INT_PTR showOptimizeDialog() {
    if (!findDialogTemplate(OPTIMIZE_TEMPLATE)) registerDialogTemplate(OPTIMIZE_TEMPLATE, optimizeTemplate());
    return DialogBox(nullptr, OPTIMIZE_TEMPLATE, getFrameWindow(), optimizeDlg);
}
