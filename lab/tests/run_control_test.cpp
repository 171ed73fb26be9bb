// The main form's side of a setup and a run: the panel of each family, the
// engine each simulation file gets, the caption, the history question of
// a Start, the message for a family no map handles (once a run), the
// clock and the stop watch.
#include "lab/CVDStateForm.h"
#include "lab/ClockForm.h"
#include "lab/DLLConnect.h"
#include "lab/Dravel.h"
#include "lab/Excel.h"
#include "lab/LabProgram.h"
#include "lab/MainForm.h"
#include "lab/StopWatchForm.h"
#include "lab/TeacherKitForm.h"
#include "lab/Utils.h"
#include "lab/controls/ManyShape.h"
#include "lab/tests/lab_environment.h"
#include "platform/forms/Application.h"
#include "platform/forms/FormsTest.h"
#include "platform/process.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;
using namespace labtest;

namespace {

// Each test gets a throwaway program folder with one setup in it and the lab's real forms built
// over it. Open writes the setup, points the program path at the folder and only then makes the
// forms, because making them already loads the setup. The tests click buttons or call the exchange
// directly and read back captions, panels and the message box log. The program path, the run flag,
// the test clock and the form pointers are global, so SetUp and TearDown bring shared state back
// to a known point around each test.
class RunControlTest : public ::testing::Test {
protected:
    void SetUp() override {
        resetWindowSystem();
        clearMessageBoxLog();
        clearProcessLog();
        setTestClock(1000);
    }
    void TearDown() override {
        app.reset();
        // Tests raise this flag by hand without a simulator, so it has to be lowered here or the
        // next test would begin in a running state.
        SimRunning = false;
        SetProgramPath(BIN + "/kestrova3");
        resetWindowSystem();
    }
    // The lab in a program folder named program, with one setup.
    void open(const std::string& name, const std::string& setupText,
              const std::string& programName = "kestrova3") {
        // A test may call open several times; the previous application and its forms must be gone
        // before the program path moves to another folder.
        app.reset();
        std::string path = makeProgramFolder("run");
        std::string folder = fs::path(path).parent_path().string() + "/";
        fs::create_directories(folder + "sims");
        writeFile(folder + "sims/run.dxm.bak",
                  "N.1=\"Compound\"\nn=\"DXin1\"\nN.2=\"gain\"\nn=\"In\"\nI.2.i1=1.o1\n");
        // Only the file name is exchanged, the folder stays. The caption is built from this name:
        // "lab" gives "lab.2 - Vacuum", "kestrova3" gives "kestrova3.2 - Vacuum".
        path = folder + programName;
        writeFile(folder + "setups/" + name + ".ini", setupText);
        SetProgramPath(path);
        app = std::make_unique<TApplication>();
        form = CreateLabForms(*app);
        form->Show();
    }
    std::unique_ptr<TApplication> app;
    // Set by open and usable only while app lives; after app.reset() it points at a form that is
    // gone.
    TMainForm* form = nullptr;
};

// The family name has to match exactly: another case or a trailing blank already falls through to
// TopPanel.
TEST_F(RunControlTest, EachFamilyHasItsPanel) {
    open("Vacuum", "[Setup]\nDerivedFrom=Gas Flow\n");
    struct Case {
        const char* family;
        TWinControl* panel;
    } cases[] = {
        {"Vacuum", form->KestrovaPanel},          {"Gas Flow", form->KestrovaPanel},
        {"Heat Transfer", form->KestrovaPanel},   {"Chem Reaction", form->KestrovaPanel},
        {"Cluster Tool", form->ClusterToolPanel}, {"cluster tool", form->TopPanel},
        {"Cluster Tool ", form->TopPanel},        {"Anything", form->TopPanel},
    };
    for (const Case& c : cases)
        EXPECT_EQ(form->GetSetupPanel(c.family), c.panel) << c.family;
    // The family is the file's DerivedFrom, read again at every call.
    EXPECT_EQ(form->GetParentSetup(), "Gas Flow");
    // Without an argument the panel follows GetParentSetup, here "Gas Flow", although the setup
    // itself is called "Vacuum".
    EXPECT_EQ(form->GetSetupPanel(), form->KestrovaPanel);
    EXPECT_TRUE(form->KestrovaPanel->Visible());
    EXPECT_FALSE(form->ClusterToolPanel->Visible());
    writeFile(GetSetupFileName("Vacuum"), "[Setup]\nDerivedFrom=Cluster Tool\n");
    EXPECT_EQ(form->GetParentSetup(), "Cluster Tool");
    // With no DerivedFrom key in the file, a setup counts as its own family, hence "Vacuum".
    writeFile(GetSetupFileName("Vacuum"), "[External]\n");
    EXPECT_EQ(form->GetParentSetup(), "Vacuum");
}

// The choice looks at the file name alone. The .bak after .dxm does no harm, while the upper case
// RUN.DXM gets no engine.
TEST_F(RunControlTest, TheSimulationFileChoosesTheEngineAndTheCaptionNamesTheSetup) {
    struct Case {
        const char* file;
        const char* engine;
    } cases[] = {
        {"sims/run.dxm.bak", "TDravel"},
        {"models/vacuum.dxm", "TDravel"},
        {"models/RUN.DXM", ""},
        {"book.xls", "TExcel"},
        {"model.mdl", ""},
        {"", ""},
    };
    for (const Case& c : cases) {
        app.reset();
        // The engine is chosen while the setup loads, so each row needs a fresh set of forms.
        open("Vacuum", std::string("[External]\nSimViewer=dravel32\nSimFile=") + c.file + "\n", "lab");
        // A file no engine handles leaves CurrentEngine null, which the table writes as an empty
        // name.
        std::string engine = form->CurrentEngine ? form->CurrentEngine->ClassName() : "";
        EXPECT_EQ(engine, c.engine) << c.file;
        EXPECT_EQ(form->Caption(), "lab.2 - Vacuum");
        // The veil moves to the family's panel even when there is no engine, so a setup that
        // cannot run still shows as stopped.
        EXPECT_EQ(form->StoppedOverlay->Parent(), form->KestrovaPanel) << c.file;
        EXPECT_TRUE(form->StoppedOverlay->Visible()) << c.file;
    }
    // A simulator's engine knows the diagram's variables and has its error time taken.
    app.reset();
    open("Cluster Tool", "[External]\nSimViewer=dravel32\nSimFile=models/clustertool.dxm\n");
    auto* dravel = dynamic_cast<TDravel*>(form->CurrentEngine.get());
    ASSERT_NE(dravel, nullptr);
    EXPECT_EQ(dravel->LastErrorTime, 0);
    // A viewer name without a folder is looked up beside the program.
    EXPECT_EQ(dravel->ViewerPath, fs::path(ProgramPath()).parent_path().string() + "/dravel32");
    EXPECT_EQ(dravel->FindInput("LL Pump Gate").Index, 9) << dravel->Inputs.size();
    EXPECT_TRUE(dravel->HasOutput(30));
    EXPECT_TRUE(messageBoxLog().empty()) << messageBoxLog()[0].text;
}

TEST_F(RunControlTest, AStartAfterARecordedRunAsksBeforeTheHistoryGoes) {
    // The viewer does not exist on purpose: answering Yes goes all the way through the start
    // without launching a process.
    open("Vacuum", "[External]\nSimViewer=missing-viewer\nSimFile=models/vacuum.dxm\n");
    EXPECT_FALSE(form->HistoryChanged);
    form->HistoryChanged = true;
    auto history = form->CurrentHistory;
    // The answer has to be queued before the click, since the box is answered while the click is
    // still being handled.
    queueMessageBoxAnswers({IDNO});
    ClickControl(form->StartSimButton);
    ASSERT_EQ(messageBoxLog().size(), 1u);
    EXPECT_EQ(messageBoxLog()[0].text,
              "Current history will be erased.  Do you wish to continue? If no, changes "
              "will be made upon restart of simulation.");
    EXPECT_EQ(messageBoxLog()[0].caption, "Confirmation");
    // No: nothing starts and the buttons keep their state.
    EXPECT_EQ(form->CurrentHistory, history);
    EXPECT_EQ(form->StartSimButton->Caption(), "Start");
    EXPECT_TRUE(form->StartSimButton->Enabled());
    queueMessageBoxAnswers({IDYES});
    ClickControl(form->StartSimButton);
    // The history is replaced before the viewer is looked for, so it is gone even though this
    // start then fails.
    EXPECT_NE(form->CurrentHistory, history);
    EXPECT_FALSE(form->HistoryChanged);
    // The viewer is missing: said, and the run is not going.
    EXPECT_EQ(messageBoxLog().back().text, "Dravel viewer " + fs::path(ProgramPath()).parent_path().string() +
                                               "/missing-viewer not found.");
    EXPECT_FALSE(SimRunning);
    EXPECT_EQ(form->StartSimButton->Caption(), "Restart");
    EXPECT_TRUE(form->StoppedOverlay->Visible());
    // A setup loaded while the history has steps replaces it without asking.
    clearMessageBoxLog();
    form->HistoryChanged = true;
    LoadSetup("Vacuum");
    EXPECT_TRUE(messageBoxLog().empty());
    EXPECT_FALSE(form->HistoryChanged);
}

TEST_F(RunControlTest, AFamilyNoMapHandlesIsToldOnceARun) {
    open("Mystery", "[Setup]\nDerivedFrom=Mystery\n[External]\nSimFile=models/vacuum.dxm\n");
    ASSERT_NE(dynamic_cast<TDravel*>(form->CurrentEngine.get()), nullptr);
    // A run marked going whose stop cannot be delivered (no simulator).
    SimRunning = true;
    // Three exchanges with one box in the log show that the message is held back after the first
    // tick and does not return on each one.
    for (int tick = 0; tick < 3; tick++)
        form->DLLConnect->Exchange();
    EXPECT_TRUE(SimRunning);
    ASSERT_EQ(messageBoxLog().size(), 1u);
    EXPECT_EQ(messageBoxLog()[0].text,
              "The Dravel input/output variables are not defined for this setup.  The "
              "application code must be modified before this setup can be used.");
}

TEST_F(RunControlTest, TheClockShowsTheModelsTimeWithOneDecimal) {
    open("Vacuum", "");
    ASSERT_NE(ClockForm, nullptr);
    EXPECT_EQ(ClockForm->Caption(), "Sim Time");
    EXPECT_EQ(ClockForm->ClockTime->Caption(), "0.0");
    struct Case {
        double time;
        const char* shown;
    } cases[] = {{12.345, "12.3"}, {0, "0.0"}, {12.25, "12.2"}, {99999.96, "100000.0"}, {-1.5, "-1.5"}};
    // 12.25 is exact in binary, so it is a true tie and goes to the even digit, 12.2. 99999.96
    // rounds up and gains a digit.
    for (const Case& c : cases) {
        ClockForm->UpdateClock(c.time);
        EXPECT_EQ(ClockForm->ClockTime->Caption(), c.shown) << c.time;
    }
    // Updating the time never brings the clock up; the button does that.
    EXPECT_FALSE(ClockForm->Visible());
    ClickControl(form->StopWatchButton);
    EXPECT_TRUE(ClockForm->Visible());
}

TEST_F(RunControlTest, TheStopWatchCountsToTheMomentOfStopAndPastAnHour) {
    open("Vacuum", "");
    TStopWatchForm* watch = StopWatchForm;
    ASSERT_NE(watch, nullptr);
    EXPECT_EQ(watch->ElapsedTime->Caption(), "00:00");
    EXPECT_FALSE(watch->StopButton->Enabled());
    watch->Show();
    watch->StartWatch();
    EXPECT_EQ(watch->StartButton->Caption(), "Restart");
    EXPECT_FALSE(watch->StartButton->Enabled());
    AdvanceClock(65000, 100);
    EXPECT_EQ(watch->ElapsedTime->Caption(), "01:05");
    watch->StopWatch();
    watch->ContinueWatch();
    AdvanceClock(10000, 100);
    // Continue adds to what was counted before the stop: 65 s and 10 s make 01:15.
    EXPECT_EQ(watch->ElapsedTime->Caption(), "01:15");
    // Within the second after the last tick: the stop counts it.
    AdvanceClock(900, 900);
    watch->StopWatch();
    // 65000 + 10000 + 900 ms. The caption stays at 01:15 because the unfinished second is dropped.
    EXPECT_EQ(watch->Elapsed(), 75900);
    AdvanceClock(5000, 100);
    EXPECT_EQ(watch->ElapsedTime->Caption(), "01:15");
    watch->StartWatch();
    EXPECT_EQ(watch->ElapsedTime->Caption(), "00:00");
    struct Case {
        double ms;
        const char* text;
    } cases[] = {
        {0, "00:00"}, {59999, "00:59"}, {3600000, "60:00"}, {4530000, "75:30"}, {6000000 * 10, "1000:00"}};
    // Minutes are not folded into hours: 4530000 ms is 75 minutes and 30 seconds, shown as 75:30.
    // Parts of a second are cut off, so 59999 ms is still 00:59.
    for (const Case& c : cases)
        EXPECT_EQ(TStopWatchForm::FormatElapsed(c.ms), c.text) << c.ms;
    // The run control restarts, continues and stops it while it is shown.
    watch->StopWatch();
    open("Vacuum", "[External]\nSimViewer=missing\nSimFile=models/vacuum.dxm\n");
    // The second open made new forms, so the global is used here; watch still points at the old
    // one.
    StopWatchForm->Show();
    ClickControl(form->StartSimButton);
    // A disabled start button means the watch is counting. It follows the click even though the
    // viewer is missing.
    EXPECT_FALSE(StopWatchForm->StartButton->Enabled());
    form->StopSim();
    EXPECT_TRUE(StopWatchForm->StartButton->Enabled());
}

TEST_F(RunControlTest, FormsNotYetMadeAreToleratedWhileTheDefaultSetupIsShown) {
    std::string path = makeProgramFolder("few_forms");
    std::string folder = fs::path(path).parent_path().string() + "/";
    writeFile(folder + "setups/Cluster Tool.ini",
              "[External]\nSimViewer=dravel32\nSimFile=models/clustertool.dxm\n");
    SetProgramPath(path);
    app = std::make_unique<TApplication>();
    app->CreateForm(form);
    // Expects null globals, so forms destroyed with an earlier test's application must not leave
    // their pointers behind.
    ASSERT_EQ(ClockForm, nullptr);
    ASSERT_EQ(CVDStateForm, nullptr);
    // Making the teacher kit loads the default setup, at a moment when the main form exists but
    // the clock and CVDStateForm do not.
    app->CreateForm(TeacherKitForm);
    EXPECT_EQ(form->Caption(), "kestrova3.2 - Cluster Tool");
    EXPECT_TRUE(form->ClusterToolPanel->Visible());
    form->Show();
    // With the run marked as going, the exchange and the stop watch button both meet a clock form
    // that is null; neither may fail or open a box.
    SimRunning = true;
    form->DLLConnect->Exchange();
    ClickControl(form->StopWatchButton);
    EXPECT_TRUE(messageBoxLog().empty());
}

} // namespace
