// Simulation settings: what resetSimSettings restores and what it keeps,
// the new-diagram copy of the template, and the method texts.
#include "sim/engine/exec_order.h"
#include "sim/engine/settings_reset.h"
#include "sim/model/lists.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

TEST(SimSettings, ResetRestoresLimitsAndKeepsSeedTextsAndOptions) {
    // The profile is global, so it is saved here and put back on the last line for the tests that
    // follow.
    SimProfile savedProfile = simProfile;
    // The checks below show the order of the fields: range start, step size, range end, method.
    simProfile = {0.5, 0.02, 3.0, INTEG_RK4};
    // Each field that reset must restore first gets a value other than the expected one, so a
    // field it skipped would fail its check.
    simSettings.rangeStart = 9;
    simSettings.stepSize = 9;
    simSettings.rangeEnd = 9;
    simSettings.integrationMethod = INTEG_EULER;
    simSettings.realTime = 1;
    simSettings.maxStepSize = 9;
    simSettings.minStepSize = 9;
    simSettings.maxTruncationError = 9;
    simSettings.maxIterations = 9;
    simSettings.randomSeed = 42;
    simSettings.autoRestart = 1;
    std::strcpy(simSettings.title, "kept");
    optimizeMode = 1;
    int dummy = 0;
    // The lists keep the address of a local variable, so the reset must have emptied them before
    // this test returns.
    addListMember(&executionList, &dummy);
    addListMember(&integratorList, &dummy);

    resetSimSettings();
    EXPECT_EQ(simSettings.rangeStart, 0.5);
    EXPECT_EQ(simSettings.stepSize, 0.02);
    EXPECT_EQ(simSettings.rangeEnd, 3.0);
    EXPECT_EQ(simSettings.integrationMethod, INTEG_RK4);
    EXPECT_EQ(simSettings.realTime, 0);
    // The step and error limits do not come from the profile; they are fixed values of the reset
    // itself.
    EXPECT_EQ(simSettings.maxStepSize, 1.0);
    EXPECT_EQ(simSettings.minStepSize, 1e-6);
    EXPECT_EQ(simSettings.maxTruncationError, 1e-5);
    EXPECT_EQ(simSettings.maxIterations, 5);
    EXPECT_EQ(optimizeMode, 0);
    EXPECT_EQ(simSettings.randomSeed, 42);
    EXPECT_EQ(simSettings.autoRestart, 1);
    EXPECT_EQ(std::string(simSettings.title), "kept");
    EXPECT_EQ(executionList.curSize, 0u);
    EXPECT_EQ(integratorList.curSize, 0u);
    EXPECT_FALSE(hasPreparedRun());
    simProfile = savedProfile;
}

TEST(SimSettings, ANewDiagramStartsFromTheTemplate) {
    SimProfile savedProfile = simProfile;
    simProfile = {0.0, 0.01, 1.0, INTEG_RK2};
    initSimSettings();
    // The template's limits differ on purpose from those a reset gives, 5.0 against 1.0 and 0.05
    // against 1e-5, which lets the checks below tell the two steps apart.
    EXPECT_EQ(simSettingsTemplate.maxStepSize, 5.0);
    EXPECT_EQ(simSettingsTemplate.maxTruncationError, 0.05);
    EXPECT_EQ(simSettingsTemplate.displayStep, 0.01);
    // A reset alone keeps the seed, the restart option and the title, so finding them cleared
    // afterwards proves that the template was copied over the live settings.
    simSettings.randomSeed = 7;
    simSettings.autoRestart = 1;
    std::strcpy(simSettings.title, "old");
    newDiagramSimSettings();
    EXPECT_EQ(simSettings.randomSeed, 0);
    EXPECT_EQ(simSettings.autoRestart, 0);
    EXPECT_EQ(std::string(simSettings.title), "");
    EXPECT_EQ(simSettings.maxStepSize, 1.0); // then reset
    EXPECT_EQ(simSettings.maxTruncationError, 1e-5);
    EXPECT_EQ(simSettings.version, 2.0f);
    simProfile = savedProfile;
}

TEST(SimSettings, MethodTexts) {
    struct Case {
        int code;
        const char* name;
        const char* label;
    };
    // The codes are written as plain numbers, so renumbering the methods fails here. In the labels
    // the ampersand marks the access key, and the texts are compared exactly, including the space
    // that ends the Bulirsh-Stoer label.
    const Case cases[] = {
        {170, "Euler", "Eu&ler"},
        {171, "Trapezoidal", "&Trapezoidal"},
        {172, "RK2", "Runge Kutta &2nd order"},
        {173, "RK4", "Runge Kutta &4th order"},
        {174, "Adaptive RK5", "Adaptive Runge Kutta &5th order"},
        {175, "Adaptive Bulirsh-Stoer", "Adaptive &Bulirsh-Stoer "},
        {176, "Backward Euler (Stiff)", "&Backward Euler (Stiff)"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(std::string(integrationMethodName(c.code)), c.name);
        EXPECT_EQ(std::string(integrationMethodLabel(c.code)), c.label);
    }
    // The codes just below and just above the table give null. They are compared directly because
    // a std::string must not be built from a null pointer.
    EXPECT_EQ(integrationMethodName(169), nullptr);
    EXPECT_EQ(integrationMethodLabel(177), nullptr);
}
