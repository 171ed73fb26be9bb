// The settings records and their resets. The template starts from the
// built-in profile; resetSimSettings touches only the fields a new or newly
// read diagram must not inherit, so the seed, the texts and the option
// bytes it does not name keep their values.
#include "sim/model/sim_settings.h"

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

ImplicitSolverSettings implicitSolver = {0, 10, 1e-4, 1.0, 1e-7, 0};
OptimizerSettings optimizerSettings = {1.0, 50, 664, 0, 0};
uint8_t& optimizeMode = optimizerSettings.performOptimization;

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
