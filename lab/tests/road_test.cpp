// The lab's road with the real simulator: the lab's forms as the program
// makes them, in a program folder holding the lab's setups, the exchange
// library and the real dravel32. Start runs the simulator hidden with the
// cluster tool's diagram; the veil goes and the clock counts; the gates
// are opened and closed by request through the model, the wafer moves
// in through the open gate, the pumped load lock's gauge falls; Stop and
// Continue reach the model over DDE; Quit ends the simulator and leaves
// no process behind.
#include "lab/ClockForm.h"
#include "lab/DLLConnect.h"
#include "lab/LabProgram.h"
#include "lab/MainForm.h"
#include "lab/SimEngine.h"
#include "lab/Utils.h"
#include "lab/controls/Gate.h"
#include "lab/controls/ManyShape.h"
#include "lab/controls/Pressure.h"
#include "lab/controls/WaferChamber.h"
#include "lab/tests/lab_environment.h"
#include "platform/forms/Application.h"
#include "platform/forms/FormsTest.h"
#include "platform/process.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <dirent.h>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;
using namespace labtest;

namespace {

// Serves the message loop in real time until done says so; false when the
// time ran out first.
template <class Done> bool serveUntil(Done done, int ms) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    MSG msg;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessage(&msg);
        }
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
    return true;
}

void serveFor(int ms) {
    serveUntil([] { return false; }, ms);
}

// Processes whose parent is this one.
std::vector<int> children() {
    std::vector<int> found;
    DIR* proc = opendir("/proc");
    while (dirent* e = proc ? readdir(proc) : nullptr) {
        int pid = std::atoi(e->d_name);
        if (pid <= 0) continue;
        std::ifstream status(std::string("/proc/") + e->d_name + "/status");
        std::string line;
        while (std::getline(status, line))
            if (line.rfind("PPid:", 0) == 0 && std::atoi(line.c_str() + 5) == getpid()) found.push_back(pid);
    }
    if (proc) closedir(proc);
    return found;
}

TPoint middleOf(const TRect& r) {
    return Point((r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

struct Tick {
    double input9;
    int passTo;
};

TEST(LabRoad, TheClusterToolRunsTheRealSimulatorFromStartToQuit) {
    std::string program = makeProgramFolder("road");
    std::string folder = fs::path(program).parent_path().string();
    fs::copy(BIN + "/setups", folder + "/setups", fs::copy_options::recursive);
    fs::copy_file(BIN + "/kestrova3.ini", folder + "/kestrova3.ini");
    SetProgramPath(program);
    resetWindowSystem();
    clearMessageBoxLog();
    clearProcessLog();
    int simulator = 0;
    {
        TApplication app;
        TMainForm* form = CreateLabForms(app);
        form->Show();
        EXPECT_EQ(form->Caption(), "kestrova3.2 - Cluster Tool");
        EXPECT_TRUE(form->ClusterToolPanel->Visible());
        EXPECT_FALSE(form->KestrovaPanel->Visible());
        ASSERT_NE(form->StoppedOverlay, nullptr);
        EXPECT_EQ(form->StoppedOverlay->Parent(), form->ClusterToolPanel);
        EXPECT_TRUE(form->StoppedOverlay->Visible());
        EXPECT_EQ(form->StoppedOverlay->BackColor(), clRed);
        EXPECT_TRUE(form->DLLConnect->LibraryBound());

        ClickControl(form->StartSimButton);
        ASSERT_TRUE(SimRunning) << "the run did not start"
                                << (messageBoxLog().empty() ? "" : ": " + messageBoxLog().back().text);
        ASSERT_FALSE(processLog().empty());
        const ProcessStart& start = processLog().back();
        EXPECT_EQ(start.argv, (std::vector<std::string>{folder + "/dravel32", "-nb", "-i", "-r",
                                                        folder + "/models/clustertool.dxm"}));
        EXPECT_EQ(start.showCommand, 0);
        simulator = form->DLLConnect->ViewerProcessId();
        EXPECT_GT(simulator, 0);
        EXPECT_EQ(form->StartSimButton->Caption(), "Restart");
        EXPECT_EQ(form->StartSimButton->Hint(), "Restart Simulation");
        EXPECT_EQ(form->StartSimItem->Caption(), "Restart");
        EXPECT_FALSE(form->StoppedOverlay->Visible());
        EXPECT_TRUE(form->StopSimButton->Enabled());
        EXPECT_FALSE(form->StartSimButton->Enabled());

        // The clock counts the model's time.
        ClickControl(form->StopWatchButton);
        ASSERT_TRUE(ClockForm && ClockForm->Visible());
        ASSERT_TRUE(serveUntil([&] { return form->DLLConnect->GetOutput(30) > 1.0; }, 15000))
            << "the model's time did not run";
        std::string shown = ClockForm->ClockTime->Caption();
        serveFor(700);
        EXPECT_NE(ClockForm->ClockTime->Caption(), shown);
        EXPECT_NE(ClockForm->ClockTime->Caption(), "0.0");

        std::vector<Tick> ticks;
        TNotifyEvent after = form->DLLConnect->AfterDravelCall;
        form->DLLConnect->AfterDravelCall = [&](TObject* sender) {
            ticks.push_back({form->DLLConnect->InputBuffer()[9 + 1], form->DLLConnect->LastPassToResult()});
            after(sender);
        };
        auto* outsideGate = dynamic_cast<TGate*>(form->FindComponent("Outside_LLGate"));
        auto* pumpGate = dynamic_cast<TGate*>(form->FindComponent("LLPumpGate"));
        auto* outside = dynamic_cast<TWaferChamber*>(form->FindComponent("OutsideChamber"));
        auto* loadLock = dynamic_cast<TWaferChamber*>(form->FindComponent("LLChamber"));
        auto* gauge = dynamic_cast<TPressure*>(form->FindComponent("LLChamberPressure"));
        ASSERT_TRUE(outsideGate && pumpGate && outside && loadLock && gauge);

        // The wafer comes in from outside through the opened gate.
        EXPECT_TRUE(outside->ShowWafer());
        EXPECT_FALSE(loadLock->ShowWafer());
        ClickControlAt(outsideGate, 12, 12);
        EXPECT_EQ(outsideGate->Request(), TGateRequest::grOpenRequest);
        ASSERT_TRUE(serveUntil([&] { return outsideGate->IsOpen(); }, 10000))
            << "the outer gate did not open";
        TPoint arrow = middleOf(outside->LeftArrowRect());
        ClickControlAt(outside, arrow.x, arrow.y);
        EXPECT_EQ(form->DLLConnect->GetInput(11), 1.0);
        ASSERT_TRUE(serveUntil([&] { return loadLock->ShowWafer(); }, 10000)) << "the wafer did not move";
        EXPECT_FALSE(outside->ShowWafer());
        ClickControlAt(outsideGate, 12, 38);
        ASSERT_TRUE(serveUntil([&] { return !outsideGate->IsOpen(); }, 10000))
            << "the outer gate did not close";

        // The load lock's pump gate: 2 on input 9 until the model took it.
        ticks.clear();
        double before = gauge->Value();
        EXPECT_GT(before, 700.0);
        ClickControlAt(pumpGate, 12, 12);
        EXPECT_EQ(pumpGate->Request(), TGateRequest::grOpenRequest);
        EXPECT_FALSE(pumpGate->IsOpen());
        ASSERT_TRUE(serveUntil([&] { return pumpGate->IsOpen(); }, 10000)) << "the pump gate did not open";
        ASSERT_TRUE(serveUntil([&] { return gauge->Value() < before / 2; }, 15000))
            << "the load lock stayed at " << gauge->Value();
        ASSERT_GE(ticks.size(), 2u);
        EXPECT_EQ(ticks.front().input9, 2.0);
        size_t taken = 0;
        while (taken < ticks.size() && ticks[taken].passTo != 0)
            EXPECT_EQ(ticks[taken++].input9, 2.0);
        ASSERT_LT(taken, ticks.size()) << "the model never took the request";
        for (size_t i = taken + 1; i < ticks.size(); i++)
            EXPECT_EQ(ticks[i].input9, 0.0) << "tick " << i;
        EXPECT_EQ(pumpGate->Request(), TGateRequest::grNoRequest);

        // Stop: the veil comes back and the model's time stands.
        ClickControl(form->StopSimButton);
        EXPECT_FALSE(SimRunning);
        EXPECT_TRUE(form->StoppedOverlay->Visible());
        EXPECT_TRUE(form->ContinueSimButton->Enabled());
        serveFor(600);
        double stoppedAt = form->DLLConnect->GetOutput(30);
        serveFor(600);
        EXPECT_EQ(form->DLLConnect->GetOutput(30), stoppedAt);
        ClickControl(form->ContinueSimButton);
        EXPECT_TRUE(SimRunning);
        ASSERT_TRUE(serveUntil([&] { return form->DLLConnect->GetOutput(30) > stoppedAt + 0.3; }, 10000))
            << "the run did not continue";

        // Quit.
        ClickControl(form->QuitButton);
        EXPECT_TRUE(app.Terminated());
    }
    // The application is gone: the simulator was told to exit and is reaped.
    EXPECT_NE(simulator, 0);
    EXPECT_NE(kill(simulator, 0), 0) << "the simulator " << simulator << " is still there";
    EXPECT_TRUE(children().empty());
    for (const MessageBoxEntry& box : messageBoxLog())
        ADD_FAILURE() << "box: " << box.caption << ": " << box.text;
    SetProgramPath(BIN + "/kestrova3");
    resetWindowSystem();
}

} // namespace
