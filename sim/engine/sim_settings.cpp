// The settings records and their resets. The template starts from the
// built-in profile; resetSimSettings touches only the fields a new or newly
// read diagram must not inherit, so the seed, the texts and the option
// bytes it does not name keep their values.
#include "sim/engine/sim_settings.h"

#include "sim/engine/exec_order.h"
#include "sim/model/heap.h"

SimProfile simProfile = {0.0, 0.01, 1.0, INTEG_RK2};

static SimSettings templateFromProfile() {
    SimSettings s{};
    s.rangeStart = simProfile.start;
    s.stepSize = simProfile.step;
    s.rangeEnd = simProfile.end;
    s.currentTime = simProfile.start;
    s.minStepSize = 1e-6;
    s.maxStepSize = 5.0;
    s.displayStep = simProfile.step;
    s.maxTruncationError = 0.05;
    s.maxIterations = 5;
    s.integrationMethod = simProfile.method;
    s.version = 2.0f;
    return s;
}

SimSettings simSettingsTemplate = templateFromProfile();
SimSettings simSettings = simSettingsTemplate;
int32_t simStopCode = 0;
uint8_t optimizeMode = 0;

ImplicitSolverSettings implicitSolver = {0, 10, 1e-4, 1.0, 1e-7, 0};
OptimizerSettings optimizerSettings = {1.0, 50, 664, 0, 0};

// Indexed by code - INTEG_EULER: status-bar text, dialog text.
static const char* const methodTexts[][2] = {
    {"Euler", "Eu&ler"},
    {"Trapezoidal", "&Trapezoidal"},
    {"RK2", "Runge Kutta &2nd order"},
    {"RK4", "Runge Kutta &4th order"},
    {"Adaptive RK5", "Adaptive Runge Kutta &5th order"},
    {"Adaptive Bulirsh-Stoer", "Adaptive &Bulirsh-Stoer "},
    {"Backward Euler (Stiff)", "&Backward Euler (Stiff)"},
};

static const char* methodText(int code, int column) {
    if (code < INTEG_EULER || code > INTEG_BACKWARD_EULER) return nullptr;
    return methodTexts[code - INTEG_EULER][column];
}

const char* integrationMethodName(int code) {
    return methodText(code, 0);
}
const char* integrationMethodLabel(int code) {
    return methodText(code, 1);
}

void resetImplicitSolver() {
    implicitSolver.state = 0;
    implicitSolver.iterationLimit = 10;
    implicitSolver.tolerance = 1e-4;
}

void initSimSettings() {
    simSettingsTemplate = templateFromProfile();
    simSettings = simSettingsTemplate;
}

// The diagram's top-level compound and the client window's state belong to
// the program, not to a diagram: they stay.
void newDiagramSimSettings() {
    if (simSettings.comment != simSettingsTemplate.comment) gfree(simSettings.comment);
    Node* top = simSettings.topCompound;
    uint8_t editor[2] = {simSettings.editorState[0], simSettings.editorState[1]};
    simSettings = simSettingsTemplate;
    simSettings.topCompound = top;
    simSettings.editorState[0] = editor[0];
    simSettings.editorState[1] = editor[1];
    resetSimSettings();
}

void resetSimSettings() {
    clearPreparedRun();
    simSettings.rangeStart = simProfile.start;
    simSettings.stepSize = simProfile.step;
    simSettings.rangeEnd = simProfile.end;
    simSettings.integrationMethod = simProfile.method;
    simSettings.realTime = 0;
    simSettings.maxStepSize = 1.0;
    simSettings.minStepSize = 1e-6;
    simSettings.maxTruncationError = 1e-5;
    simSettings.maxIterations = 5;
    optimizeMode = 0;
}
