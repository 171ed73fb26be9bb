// The settings reset touches only the fields a new or newly read diagram
// must not inherit, so the seed, the texts and the option bytes it does not
// name keep their values.
#include "sim/engine/settings_reset.h"

#include "sim/engine/exec_order.h"
#include "sim/model/heap.h"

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
