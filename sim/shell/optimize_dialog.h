// The "Optimization Setup" dialog (template OPTIMIZE_DLG): the optimizer's
// iteration limit, tolerance, method and Perform Optimization, through one
// field table over OptimizerSettings; its procedure optimizeDlg is an export
// (sim/dravel.h).
#pragma once

#include "platform/dialogs.h"
#include "sim/dravel.h"

// Control ids of the dialog.
enum OptimizeDialogId {
    IDC_OPT_MAX_ITERATIONS = 660,
    IDC_OPT_TOLERANCE = 661,
    IDC_OPT_PERFORM = 662,
    IDC_OPT_POWELL = 664,
    IDC_OPT_POLAK_RIBIERE = 665,
    IDC_OPT_FLETCHER_REEVES = 666,
    IDC_OPT_USER_METHOD = 667,
    IDC_OPT_ADVANCED = 1194,
    IDC_OPT_HELP = 9,
};

INT_PTR showOptimizeDialog(); // modal, owned by the frame: IDOK or IDCANCEL
