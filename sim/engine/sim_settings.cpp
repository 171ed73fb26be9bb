// The settings records and their resets. The template starts from the
// built-in profile; resetSimSettings touches only the fields a new or newly
// read diagram must not inherit, so the seed, the texts and the option
// bytes it does not name keep their values.
#include "sim/engine/sim_settings.h"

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
int8_t simStopCode = 0;

ImplicitSolverSettings implicitSolver = {0, 10, 1e-4, 1.0, 1e-7, 0};
OptimizerSettings optimizerSettings = {1.0, 50, 664, 0, 0};

void resetImplicitSolver() {
    implicitSolver.state = 0;
    implicitSolver.iterationLimit = 10;
    implicitSolver.tolerance = 1e-4;
}

void resetSimSettings() {
    simSettings.rangeStart = simProfile.start;
    simSettings.stepSize = simProfile.step;
    simSettings.rangeEnd = simProfile.end;
    simSettings.integrationMethod = simProfile.method;
    simSettings.realTime = 0;
    simSettings.maxStepSize = 1.0;
    simSettings.minStepSize = 1e-6;
    simSettings.maxTruncationError = 1e-5;
    simSettings.maxIterations = 5;
}
