// The cluster tool's map: what each control sends before an exchange, what
// each output shows after it, requests held until the model took them,
// the chamber arrows' move codes, the reset, and the CVD state window's
// bars, pressure and lamp.
#include "lab/CVDStateForm.h"
#include "lab/Cluster.h"
#include "lab/DLLConnect.h"
#include "lab/LabProgram.h"
#include "lab/MainForm.h"
#include "lab/controls/Gate.h"
#include "lab/controls/ManyShape.h"
#include "lab/controls/Pressure.h"
#include "lab/controls/RealRange.h"
#include "lab/controls/Switch.h"
#include "lab/controls/ThrottleValve.h"
#include "lab/controls/Valve.h"
#include "lab/controls/WaferChamber.h"
#include "lab/tests/fakegeneral/fake_general.h"
#include "lab/tests/lab_environment.h"
#include "platform/forms/Application.h"
#include "platform/forms/BarSeries.h"
#include "platform/forms/Chart.h"
#include "platform/forms/Edit.h"
#include "platform/forms/FormsTest.h"
#include "platform/forms/Label.h"
#include "platform/forms/SpinEdit.h"
#include "platform/library.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

using namespace labtest;

namespace {

// Heap allocations made while counting is on, in any test of this program.
std::atomic<bool> countingAllocations{false};
// Atomic because the operators below serve the whole program, whichever thread allocates.
std::atomic<long> allocationCount{0};

} // namespace

#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

// Replaces the global operator for the whole test program and counts calls only while
// countingAllocations is set. Memory that code takes from malloc directly is not counted.
void* operator new(size_t size) {
    if (countingAllocations.load(std::memory_order_relaxed)) {
        allocationCount.fetch_add(1);
    }
    // malloc(0) may return null, which would look like a failure here, so a request for 0 bytes
    // asks for 1.
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p); // NOLINT: operator new above takes its memory from malloc
}
// The sized form has to release memory the same way as the plain one; free needs no size.
void operator delete(void* p, size_t) noexcept {
    std::free(p);
}

namespace {

// Fetches the state block of the fake exchange library through its exported function. It is the
// block the link's own calls work on, so a test can set outputs there and read back what was sent.
// Returns null when the export is not found, which SetUp turns into a failure.
FakeGeneralState* fake() {
    auto get = reinterpret_cast<FakeGeneralState* (*)()>(
        GetProcAddress(LoadLibrary(FAKE_GENERAL), "fakeGeneralState"));
    return get ? get() : nullptr;
}

// Each test gets a fresh application with the lab's forms, linked to the fake model. A test works
// the controls, calls tick, and then looks at sent for what reached the model or at the controls
// for what came back.
class ClusterTest : public ::testing::Test {
protected:
    void SetUp() override {
        resetWindowSystem();
        clearMessageBoxLog();
        setTestClock(1000);
        state = fake();
        ASSERT_NE(state, nullptr);
        // The fake's state outlives a single test, so outputs left by the one before are wiped.
        std::fill(std::begin(state->outputs), std::end(state->outputs), 0.0);
        // A result of 1 means the model has not taken the inputs, so requests stay pending. Tests
        // set 0 where the model is to accept them.
        state->passToResult = 1;
        app = std::make_unique<TApplication>();
        form = CreateLabForms(*app);
        form->Show();
        link = form->DLLConnect;
        link->SetLibraryName(FAKE_GENERAL);
        // As while a run goes on: the veil takes no clicks from the controls.
        form->StoppedOverlay->Hide();
    }
    void TearDown() override {
        // Destroys the application and its forms before the window system they use is reset. form
        // and link are plain pointers and must not be used after this.
        app.reset();
        resetWindowSystem();
    }
    // Finds a component of the main form by name and type. ASSERT cannot be used in a function
    // that returns a value, so a missing name or a wrong type is recorded as a failure and null
    // goes back to the caller.
    template <typename T> T* named(const char* name) {
        T* c = dynamic_cast<T*>(form->FindComponent(name));
        EXPECT_NE(c, nullptr) << name;
        return c;
    }
    // One tick as the link runs it, with the model answering outputs.
    void tick(std::initializer_list<std::pair<int, double>> outputs = {}) {
        // Output i lies in element i + 1 of the library's buffer. Outputs not listed keep their
        // values from earlier ticks.
        for (auto [index, value] : outputs)
            state->outputs[index + 1] = value;
        // The order matters: the controls' states must be in the link's inputs before the
        // exchange, and the outputs can be shown only once it has fetched them.
        SendClusterInputs();
        link->Exchange();
        DisplayClusterOutputs();
    }
    // What the model received for an input in the last exchange, with the same shift by one as the
    // outputs.
    double sent(int index) const { return state->lastInputs[index + 1]; }
    FakeGeneralState* state = nullptr;
    std::unique_ptr<TApplication> app;
    TMainForm* form = nullptr;
    TDLLConnect* link = nullptr;
};

TEST_F(ClusterTest, TheStateWordShowsEachValveAndGate) {
    tick({{0, 529}}); // bits 0, 4 and 9
    EXPECT_TRUE(named<TValve>("CVDSilaneValve")->Down());
    for (const char* up : {"CVDNitrogenValve", "CWHNitrogenValve", "LLNitrogenValve"})
        EXPECT_FALSE(named<TValve>(up)->Down()) << up;
    for (const char* open : {"CWH_CVDGate", "Outside_LLGate"})
        EXPECT_TRUE(named<TGate>(open)->IsOpen()) << open;
    for (const char* closed : {"LL_CWHGate", "CVDPumpGate", "CWHPumpGate", "LLPumpGate"})
        EXPECT_FALSE(named<TGate>(closed)->IsOpen()) << closed;
    struct Bit {
        const char* gate;
        int bit;
    } bits[] = {{"CWH_CVDGate", 4}, {"LL_CWHGate", 5}, {"CVDPumpGate", 6},
                {"CWHPumpGate", 7}, {"LLPumpGate", 8}, {"Outside_LLGate", 9}};
    for (const Bit& b : bits) {
        // Each tick replaces the whole state word, so just this one bit is set: for bit 4 the word
        // is 16.
        tick({{0, double(1 << b.bit)}});
        EXPECT_TRUE(named<TGate>(b.gate)->IsOpen()) << b.gate;
    }
    // 14 = 2 + 4 + 8 sets bits 1 to 3, the three nitrogen valves. Bit 0 is now clear, so the
    // silane valve goes back up.
    tick({{0, 14}});
    EXPECT_FALSE(named<TValve>("CVDSilaneValve")->Down());
    for (const char* down : {"CVDNitrogenValve", "CWHNitrogenValve", "LLNitrogenValve"})
        EXPECT_TRUE(named<TValve>(down)->Down()) << down;
}

TEST_F(ClusterTest, TheOutputsGoToTheGaugesTheWaferAndTheThickness) {
    tick({{1, 1e-3}, {2, 2e-2}, {3, 300}, {4, 4e-6}, {5, 5e-5}, {6, 6e-4}, {8, 2}, {11, 12.34}, {9, 600}});
    const std::pair<const char*, double> gauges[] = {
        {"CVDChamberPressure", 1e-3}, {"CWHChamberPressure", 2e-2}, {"LLChamberPressure", 300},
        {"CVDPumpPressure", 4e-6},    {"CWHPumpPressure", 5e-5},    {"LLPumpPressure", 6e-4}};
    for (const auto& [name, value] : gauges)
        EXPECT_EQ(named<TPressure>(name)->Value(), value) << name;
    EXPECT_EQ(named<TLabel>("SiThickness")->Caption(), "12.3");
    const char* chambers[] = {"OutsideChamber", "LLChamber", "CWHChamber", "CVDChamber"};
    // The position has one bit per chamber: 1, 2, 4 and 8. A sum such as 6 or a plain 0 matches no
    // chamber and hides the wafer everywhere; 8.9 loses its fraction and counts as 8.
    struct Case {
        double position;
        int shown; // index into chambers, -1 for none
    } cases[] = {{1, 0}, {2, 1}, {4, 2}, {8, 3}, {6, -1}, {0, -1}, {8.9, 3}};
    for (const Case& c : cases) {
        tick({{8, c.position}});
        for (int i = 0; i < 4; i++)
            EXPECT_EQ(named<TWaferChamber>(chambers[i])->ShowWafer(), i == c.shown)
                << c.position << chambers[i];
    }
    // Red sits in the low byte, then green, then blue. At 600 red and green have reached 255.
    // Negative parts are not raised to 0 but keep their low eight bits: at -1000, -129 becomes
    // 127, -510 becomes 2 and -255 becomes 1.
    struct Colour {
        double t;
        TColor colour;
    } colours[] = {{0, TColor(127)},
                   {250, TColor(191 | 128 << 8 | 64 << 16)},
                   {600, TColor(0xFF | 0xFF << 8 | 153 << 16)},
                   {-1000, TColor((-129 & 0xFF) | (-510 & 0xFF) << 8 | (-255 & 0xFF) << 16)}};
    for (const Colour& c : colours) {
        EXPECT_EQ(ClusterWaferColor(c.t), c.colour) << c.t;
        tick({{9, c.t}});
        EXPECT_EQ(named<TWaferChamber>("CVDChamber")->WaferColor(), c.colour) << c.t;
    }
}

// The exchange runs on a timer while the model goes: once the texts it shows
// have been drawn, a tick whose values all change (pressures, the state
// word, the wafer's place and colour, the thickness) redraws the gauges and
// the chambers without a heap allocation.
TEST_F(ClusterTest, ATickOfChangingValuesAllocatesNothing) {
    // The model's outputs at step t, as the fixture's tick sets them.
    auto publish = [&](int t) {
        // The factor runs from 1.0 to 1.8 and differs from one step to the next; every fifth step
        // also changes the power of ten. For g = 1, step 0 gives 1.1e-3 and step 1 gives 1.2e-6.
        for (int g = 1; g <= 6; g++)
            state->outputs[g + 1] = (1 + (t + g) % 9 / 10.0) * (t % 5 == 0 ? 1e-3 : 1e-6);
        // Runs through 0, 257, 514 and 771, which switches bits 0, 1, 8 and 9, so valves and gates
        // both change.
        state->outputs[0 + 1] = double(t % 4 * 257);
        state->outputs[8 + 1] = double(1 << (t % 4));
        state->outputs[9 + 1] = double(t * 70);
        state->outputs[10 + 1] = 0.1 * t;
        state->outputs[11 + 1] = 0.1 * t;
    };
    // An uncounted round through the same ten steps, so that the texts of the counted round have
    // all been shown before.
    for (int t = 0; t < 10; t++) {
        publish(t);
        tick();
    }
    long counted = 0;
    for (int t = 0; t < 10; t++) {
        publish(t);
        // Publishing stays outside the counted stretch, and counting stops right after the tick,
        // so only the work of the exchange and the display is measured.
        allocationCount = 0;
        countingAllocations = true;
        tick();
        countingAllocations = false;
        counted += allocationCount;
    }
    EXPECT_EQ(counted, 0);
    // Step 9 gives 0.9: the counted ticks really did update the display.
    EXPECT_EQ(named<TLabel>("SiThickness")->Caption(), "0.9");
}

TEST_F(ClusterTest, ARequestIsSentUntilTheModelTookItAndTheGateOpensOnItsBit) {
    auto* gate = named<TGate>("LL_CWHGate");
    ClickControlAt(gate, 12, 12);
    EXPECT_EQ(gate->Request(), TGateRequest::grOpenRequest);
    tick();
    // An open request goes out as 2. It is sent again on the next tick because the fake still
    // answers 1.
    EXPECT_EQ(sent(6), 2.0);
    tick();
    EXPECT_EQ(sent(6), 2.0);
    EXPECT_FALSE(gate->IsOpen());
    // The model now takes the inputs, which clears the request. The gate itself stays closed until
    // the state word carries its bit 5.
    state->passToResult = 0;
    tick();
    EXPECT_EQ(gate->Request(), TGateRequest::grNoRequest);
    state->passToResult = 1;
    tick({{0, 1 << 5}});
    EXPECT_EQ(sent(6), 0.0);
    EXPECT_TRUE(gate->IsOpen());
    // A close request goes out as 1.
    ClickControlAt(gate, 12, 38);
    tick();
    EXPECT_EQ(sent(6), 1.0);
    // The nitrogen vent: 1 to open, 2 to close.
    auto* valve = named<TValve>("CVDNitrogenValve");
    ClickControl(valve);
    tick();
    EXPECT_EQ(sent(2), 1.0);
    // The request is taken and bit 1 reports the valve open in the same tick. The next click
    // therefore starts from an open valve and asks to close it.
    state->passToResult = 0;
    tick({{0, 2}});
    state->passToResult = 1;
    EXPECT_TRUE(valve->Down());
    ClickControl(valve);
    tick();
    EXPECT_EQ(sent(2), 2.0);
}

TEST_F(ClusterTest, TheThrottleTheSilaneFlowAndTheLampAreSent) {
    named<TThrottleValve>("CVDThrottleValve")->SetValue(120);
    named<TSpinEdit>("CVDMFCEdit")->SetValue(35);
    ASSERT_NE(CVDStateForm, nullptr);
    CVDStateForm->Power->SetValue(300);
    tick();
    EXPECT_EQ(sent(0), 120.0);
    EXPECT_EQ(named<TEdit>("CVDThrottleValveConductance")->Text(), "120");
    EXPECT_EQ(sent(13), 35.0);
    // The power is already set to 300, but it is sent only while the lamp switch is on.
    EXPECT_EQ(sent(12), 0.0); // the lamp is off
    CVDStateForm->PowerSwitch->SetSwitchValue(TSwitchValue::On);
    tick();
    EXPECT_EQ(sent(12), 300.0);
    named<TSpinEdit>("CVDMFCEdit")->SetValue(0);
    tick();
    EXPECT_EQ(sent(13), 0.0);
}

TEST_F(ClusterTest, TheChamberArrowsSetTheMoveCodeAndTheResetClearsIt) {
    // Each arrow has a power of two of its own, rising from the outside inwards: 1 and 2 between
    // the outside and the load lock, 4 and 8 for the next step, 16 and 32 for the last. A new move
    // replaces the code and is not added to it: after 1, the second row sends 4, not 5.
    struct Case {
        const char* chamber;
        bool left;
        double code;
    } cases[] = {{"OutsideChamber", true, 1}, {"LLChamber", true, 4},   {"CWHChamber", true, 16},
                 {"LLChamber", false, 2},     {"CWHChamber", false, 8}, {"CVDChamber", false, 32}};
    for (const Case& c : cases) {
        auto* chamber = named<TWaferChamber>(c.chamber);
        ASSERT_TRUE(c.left ? bool(chamber->OnGoLeft) : bool(chamber->OnGoRight)) << c.chamber;
        if (c.left)
            TClusterCallbacks::ChamberGoLeft(chamber);
        else
            TClusterCallbacks::ChamberGoRight(chamber);
        tick();
        EXPECT_EQ(sent(11), c.code) << c.chamber;
    }
    // The two ends of the row have no neighbour on that side, so no handler is set there.
    EXPECT_FALSE(named<TWaferChamber>("OutsideChamber")->OnGoRight);
    EXPECT_FALSE(named<TWaferChamber>("CVDChamber")->OnGoLeft);
    // V1 is not one of the chambers, so the call changes nothing and the 32 of the last case is
    // sent again.
    TClusterCallbacks::ChamberGoLeft(form->V1);
    tick();
    EXPECT_EQ(sent(11), 32.0);
    // The reset puts everything into its start state, the move code too.
    tick({{0, 1023}, {11, 50}});
    named<TThrottleValve>("CVDThrottleValve")->SetValue(80);
    CVDStateForm->Show();
    CVDStateForm->PowerSwitch->SetSwitchValue(TSwitchValue::On);
    ResetClusterInputs();
    // Read from the link itself, since no exchange has run after the reset.
    EXPECT_EQ(link->GetInput(11), 0.0);
    EXPECT_FALSE(named<TValve>("LLNitrogenValve")->Down());
    EXPECT_FALSE(named<TGate>("LLPumpGate")->IsOpen());
    EXPECT_EQ(named<TLabel>("SiThickness")->Caption(), "0");
    EXPECT_EQ(named<TThrottleValve>("CVDThrottleValve")->Value(), 0);
    EXPECT_FALSE(CVDStateForm->Visible());
    EXPECT_EQ(CVDStateForm->PowerSwitch->SwitchValue(), TSwitchValue::Off);
    EXPECT_EQ(CVDStateForm->Power->Value(), 0);
}

TEST_F(ClusterTest, TheCVDStateWindowShowsBarsAndPressureWhileItIsShown) {
    TCVDStateForm* cvd = CVDStateForm;
    ASSERT_NE(cvd, nullptr);
    EXPECT_EQ(cvd->Caption(), "Wafer Heating and PolySi Growth");
    tick({{9, 400}, {10, 12.5}, {11, 100}, {1, 5}});
    EXPECT_EQ(cvd->TempSeries->Count(), 0); // hidden: nothing shown
    ClickControl(named<TControl>("CVDStateButton"));
    ASSERT_TRUE(cvd->Visible());
    auto* heater = named<TControl>("CVDHeaterOn");
    // The window opens 15 pixels to the right of the heater and 15 above its top, converted from
    // the panel's coordinates to the screen's.
    TPoint corner = form->ClusterToolPanel->ClientToScreen(
        Point(heater->Left() + heater->Width() + 15, heater->Top() - 15));
    EXPECT_EQ(cvd->Left(), corner.x);
    EXPECT_EQ(cvd->Top(), corner.y);
    // No new outputs are given; the values from the tick made while the window was hidden are
    // still in the fake and appear now.
    tick();
    ASSERT_EQ(cvd->TempSeries->Count(), 1);
    EXPECT_EQ(cvd->TempSeries->YValue(0), 400);
    EXPECT_EQ(cvd->GrowthSeries->YValue(0), 12); // halves to even
    EXPECT_EQ(cvd->ThicknessSeries->YValue(0), 100);
    EXPECT_EQ(cvd->CVDPressure->Text(), "5.0E+0");
    tick({{10, 13.5}, {1, 0.0123}});
    // A tick replaces the bar instead of adding another. 13.5 rounds to 14 as 12.5 rounded to 12,
    // each to the even neighbour.
    EXPECT_EQ(cvd->GrowthSeries->Count(), 1);
    EXPECT_EQ(cvd->GrowthSeries->YValue(0), 14);
    EXPECT_EQ(cvd->CVDPressure->Text(), "1.2E-2");
    // Fixed axes, marks shown.
    EXPECT_FALSE(cvd->TempChart->LeftAxis().Automatic());
    EXPECT_EQ(cvd->TempChart->LeftAxis().Maximum(), 1000);
    EXPECT_EQ(cvd->ThicknessChart->LeftAxis().Maximum(), 12000);
    EXPECT_TRUE(cvd->TempSeries->MarksVisible());
    // The lamp switch shows the heater; switching it off zeroes the power.
    cvd->Power->SetValue(250);
    ClickControlAt(cvd->PowerSwitch, 2, 5);
    EXPECT_EQ(cvd->PowerSwitch->SwitchValue(), TSwitchValue::On);
    EXPECT_TRUE(heater->Visible());
    // The left end of the switch turns the lamp on, the right end turns it off.
    ClickControlAt(cvd->PowerSwitch, cvd->PowerSwitch->Width() - 2, 5);
    EXPECT_FALSE(heater->Visible());
    EXPECT_EQ(cvd->Power->Value(), 0);
    ClickControl(cvd->OkButton);
    EXPECT_FALSE(cvd->Visible());
}

TEST_F(ClusterTest, NothingIsDoneBeforeTheMapIsBound) {
    // Undoes the binding made for this form. Every call below must then return without touching
    // the link or the controls.
    ReleaseCluster(form);
    state->outputs[1] = 0;
    link->SetInput(11, 5);
    ResetClusterInputs();
    SendClusterInputs();
    DisplayClusterOutputs();
    TClusterCallbacks::ChamberGoLeft(form->FindComponent("OutsideChamber"));
    // Neither the reset, which would have put 0 here, nor the arrow, which would have put 1, has
    // reached the input.
    EXPECT_EQ(link->GetInput(11), 5.0);
    // The gauge keeps its starting value. Had the outputs been displayed, it would show the 0 from
    // SetUp.
    EXPECT_EQ(named<TPressure>("CWHChamberPressure")->Value(), 760);
}

} // namespace
