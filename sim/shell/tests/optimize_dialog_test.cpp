// The "Optimization Setup" dialog as a user drives it: what it shows from the
// optimizer's settings, Advanced live only for the user method, OK storing
// the fields, Cancel storing none, Advanced reaching the optimizer library's
// own settings (our dopt32 shows them in a box) under the user method
// whatever method is chosen, and Help without a help file.
#include "platform/dialog_test.h"
#include "platform/msgbox.h"
#include "platform/window_test.h"
#include "sim/engine/optimizer.h"
#include "sim/model/sim_settings.h"
#include "sim/shell/optimize_dialog.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Gives each test empty window, dialog and message-box logs, known optimizer settings and a
// private configuration directory. A test queues a script of steps and then calls
// showOptimizeDialog, which returns once a step has closed the dialog. What the steps captured can
// be checked only after that call.
class OptimizeDialog : public ::testing::Test {
protected:
    void SetUp() override {
        resetWindowSystem();
        clearDialogLog();
        clearMessageBoxLog();
        // The process id keeps test programs running side by side apart. Tests of one process
        // share the name, since TearDown removes the directory.
        temp = std::string(::testing::TempDir()) + "optimize_dialog_" + std::to_string(getpid());
        std::system(("mkdir -p " + temp + "/dravel").c_str());
        std::ofstream(temp + "/dravel/dravel.ini") << "[Dravel]\r\nlibraryPath=" << DRAVEL_BIN_DIR << "\r\n";
        setenv("XDG_CONFIG_HOME", temp.c_str(), 1);
        // In order: error tolerance, iterations, method, perform flag and a last field these tests
        // leave at 0. CancelStoresNothing expects exactly these values back.
        optimizerSettings = {1e-6, 50, OPT_POWELL, 0, 0};
    }
    void TearDown() override {
        // optimizerSettings is global and outlives the fixture, so the values a test stored are
        // replaced here. The tolerance left behind is 1.0, not the 1e-6 of SetUp.
        optimizerSettings = {1.0, 50, OPT_POWELL, 0, 0};
        clearDialogLog();
        clearMessageBoxLog();
        resetWindowSystem();
        std::system(("rm -rf " + temp).c_str());
    }
    std::string temp;
};

// The step writes through the pointer when the script runs, not when it is queued, so the bool
// must outlive the dialog call.
DialogStep readEnabled(int id, bool* enabled) {
    return [id, enabled](HWND dialog) { *enabled = IsWindowEnabled(GetDlgItem(dialog, id)); };
}

// Needs the radio buttons' ids to be consecutive from Powell to the user method. It returns every
// checked button, so comparing with a one-element vector also proves that no second one is
// checked.
std::vector<int> checkedMethods(HWND dialog) {
    std::vector<int> checked;
    for (int id = IDC_OPT_POWELL; id <= IDC_OPT_USER_METHOD; id++)
        if (IsDlgButtonChecked(dialog, id) == BST_CHECKED) checked.push_back(id);
    return checked;
}

TEST_F(OptimizeDialog, ShowsTheSettings) {
    struct Case {
        int method;
        int checked;
        bool advanced;
    };
    const Case cases[] = {{OPT_POWELL, IDC_OPT_POWELL, false},
                          {OPT_FLETCHER_REEVES, IDC_OPT_FLETCHER_REEVES, false},
                          {OPT_USER, IDC_OPT_USER_METHOD, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.method);
        clearDialogLog();
        // The tolerance also pins the number format: 2.5e-7 must appear as "2.5e-07", with a
        // two-digit exponent.
        optimizerSettings = {2.5e-7, 75, c.method, 1, 0};
        std::string iterations, tolerance;
        std::vector<int> checked;
        // 9 is no button state, so the check below fails if the reading step did not run. For the
        // same reason advanced starts as the opposite of what is expected.
        UINT perform = 9;
        bool advanced = !c.advanced;
        int focus = 0;
        queueDialogScript({readItemText(IDC_OPT_MAX_ITERATIONS, &iterations),
                           readItemText(IDC_OPT_TOLERANCE, &tolerance),
                           [&](HWND dialog) {
                               checked = checkedMethods(dialog);
                               focus = GetDlgCtrlID(GetFocus());
                           },
                           readItemCheck(IDC_OPT_PERFORM, &perform), readEnabled(IDC_OPT_ADVANCED, &advanced),
                           clickItem(IDCANCEL)});
        EXPECT_EQ(showOptimizeDialog(), IDCANCEL);
        EXPECT_EQ(iterations, "75");
        EXPECT_EQ(tolerance, "2.5e-07");
        EXPECT_EQ(checked, std::vector<int>{c.checked});
        EXPECT_EQ(perform, BST_CHECKED);
        EXPECT_EQ(advanced, c.advanced);
        EXPECT_EQ(focus, IDC_OPT_MAX_ITERATIONS);
        ASSERT_EQ(dialogLog().size(), 1u);
        EXPECT_EQ(dialogLog()[0].name, "OPTIMIZE_DLG");
        EXPECT_EQ(dialogLog()[0].caption, "Optimization Setup");
    }
}

TEST_F(OptimizeDialog, AdvancedIsLiveOnlyForTheUserMethod) {
    // Each flag starts as the opposite of its expected value. The stored method stays Powell
    // throughout, so the button must follow the radio clicks and not optimizerSettings.
    bool afterUser = false, afterPolak = true, afterUserAgain = false;
    queueDialogScript({clickItem(IDC_OPT_USER_METHOD), readEnabled(IDC_OPT_ADVANCED, &afterUser),
                       clickItem(IDC_OPT_POLAK_RIBIERE), readEnabled(IDC_OPT_ADVANCED, &afterPolak),
                       clickItem(IDC_OPT_USER_METHOD), readEnabled(IDC_OPT_ADVANCED, &afterUserAgain),
                       clickItem(IDCANCEL)});
    showOptimizeDialog();
    EXPECT_TRUE(afterUser);
    EXPECT_FALSE(afterPolak);
    EXPECT_TRUE(afterUserAgain);
}

TEST_F(OptimizeDialog, OkStoresTheFields) {
    struct Case {
        int click;
        int method;
    };
    for (Case c : {Case{IDC_OPT_POWELL, OPT_POWELL}, Case{IDC_OPT_POLAK_RIBIERE, OPT_POLAK_RIBIERE},
                   Case{IDC_OPT_FLETCHER_REEVES, OPT_FLETCHER_REEVES}, Case{IDC_OPT_USER_METHOD, OPT_USER}}) {
        // Resetting before each pass keeps a pass from succeeding on the values the one before it
        // stored.
        optimizerSettings = {1e-6, 50, OPT_POLAK_RIBIERE, 0, 0};
        queueDialogScript({setItemText(IDC_OPT_MAX_ITERATIONS, "120"),
                           setItemText(IDC_OPT_TOLERANCE, "2*1e-4"), clickItem(c.click),
                           checkItem(IDC_OPT_PERFORM), clickItem(IDOK)});
        EXPECT_EQ(showOptimizeDialog(), IDOK);
        EXPECT_EQ(optimizerSettings.maxIterations, 120);
        EXPECT_DOUBLE_EQ(optimizerSettings.errorTolerance, 2e-4);
        EXPECT_EQ(optimizerSettings.method, c.method);
        EXPECT_EQ(optimizerSettings.performOptimization, 1);
    }
    // The last pass left the flag at 1, so a 0 afterwards can only come from the cleared box.
    queueDialogScript({checkItem(IDC_OPT_PERFORM, false), clickItem(IDOK)});
    showOptimizeDialog();
    EXPECT_EQ(optimizerSettings.performOptimization, 0);
}

// Cancel stores nothing; a method below the group (Newton-Raphson) opens as
// Powell and stays so, as every radio group of a field table does.
TEST_F(OptimizeDialog, CancelStoresNothing) {
    // Each entry differs from its SetUp value, so a field stored in spite of Cancel would show.
    queueDialogScript({setItemText(IDC_OPT_MAX_ITERATIONS, "9"), setItemText(IDC_OPT_TOLERANCE, "0.5"),
                       clickItem(IDC_OPT_USER_METHOD), checkItem(IDC_OPT_PERFORM), clickItem(IDCANCEL)});
    EXPECT_EQ(showOptimizeDialog(), IDCANCEL);
    EXPECT_EQ(optimizerSettings.maxIterations, 50);
    EXPECT_EQ(optimizerSettings.errorTolerance, 1e-6);
    EXPECT_EQ(optimizerSettings.method, OPT_POWELL);
    EXPECT_EQ(optimizerSettings.performOptimization, 0);
    optimizerSettings.method = OPT_NEWTON;
    std::vector<int> checked;
    queueDialogScript({[&](HWND dialog) { checked = checkedMethods(dialog); }, clickItem(IDCANCEL)});
    showOptimizeDialog();
    EXPECT_EQ(checked, std::vector<int>{IDC_OPT_POWELL});
    // The dialog was cancelled, yet the setting has changed: a method outside the group is
    // replaced in optimizerSettings itself on opening, without waiting for OK.
    EXPECT_EQ(optimizerSettings.method, OPT_POWELL);
}

// Advanced sends the library its setup event under the user method, and the
// method chosen before is back afterwards.
TEST_F(OptimizeDialog, AdvancedShowsTheLibrarysOwnSettings) {
    optimizerSettings.method = OPT_USER;
    // The library runs on the program's request interface, which this test
    // program links only when something here calls it.
    ASSERT_EQ(dravelRequest(REQ_GET_VERSION, nullptr, 0), DRAVEL_REQUEST_VERSION);
    // Gives the library parameters of the test's own, so that the box text below proves that they
    // come from the library.
    ASSERT_STREQ(sendOptimizerEvent(EVT_SAVE_DATA, 0, "step=0.5,shrink=0.25,sweeps=40"),
                 "step=0.5,shrink=0.25,sweeps=40");
    int methodDuring = 0;
    queueDialogScript({clickItem(IDC_OPT_ADVANCED), [&](HWND) { methodDuring = optimizerSettings.method; },
                       clickItem(IDCANCEL)});
    showOptimizeDialog();
    EXPECT_EQ(methodDuring, OPT_USER);
    ASSERT_EQ(messageBoxLog().size(), 1u);
    EXPECT_EQ(messageBoxLog()[0].text, "Compass search: step=0.5,shrink=0.25,sweeps=40");
    // Emptied so that a count of 1 further down proves a second box.
    clearMessageBoxLog();
    // Powell chosen: the button is greyed, but its event still goes out under the user method.
    optimizerSettings.method = OPT_POWELL;
    // A greyed button takes no user click, so its command goes straight to the dialog. SendMessage
    // returns only after the command is handled, so the next step sees the method already put
    // back.
    queueDialogScript({[&](HWND dialog) { SendMessage(dialog, WM_COMMAND, IDC_OPT_ADVANCED, 0); },
                       [&](HWND) { methodDuring = optimizerSettings.method; }, clickItem(IDCANCEL)});
    showOptimizeDialog();
    EXPECT_EQ(methodDuring, OPT_POWELL);
    ASSERT_EQ(messageBoxLog().size(), 1u);
    EXPECT_EQ(messageBoxLog()[0].text, "Compass search: step=0.5,shrink=0.25,sweeps=40");
    // The library keeps its parameters from one dialog to the next and TearDown resets only the
    // program's settings, so other values are sent here, again under the user method.
    optimizerSettings.method = OPT_USER;
    sendOptimizerEvent(EVT_SAVE_DATA, 0, "step=1,shrink=0.5,sweeps=1000");
}

TEST_F(OptimizeDialog, HelpWithoutAHelpFileSaysSo) {
    // The box does not end the dialog, so Cancel still has to close it.
    queueDialogScript({clickItem(IDC_OPT_HELP), clickItem(IDCANCEL)});
    showOptimizeDialog();
    ASSERT_EQ(messageBoxLog().size(), 1u);
    EXPECT_EQ(messageBoxLog()[0].text, "Can not find 'dravel.hlp'");
}

} // namespace
