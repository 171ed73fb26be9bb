// The link component: the index range of the two buffers, the order of an
// exchange and its handlers, the reset on call, the timer taking Enabled
// and Interval at the end of an exchange, binding the exchange library
// (from the program folder, with the two messages of a failed bind, and no
// call while none is bound), and the run commands: the four texts over
// DDE to "Dravel"/"ControlLink", the simulator started from an argument
// list when no server answers a go, never twice while it lives, and ended
// when the exit cannot be delivered.
#include "lab/DLLConnect.h"
#include "lab/Dravel.h"
#include "lab/MainForm.h"
#include "lab/Utils.h"
#include "lab/tests/fakegeneral/fake_general.h"
#include "lab/tests/lab_environment.h"
#include "platform/clipboard_formats.h"
#include "platform/dde.h"
#include "platform/forms/Application.h"
#include "platform/forms/Exception.h"
#include "platform/forms/FormsTest.h"
#include "platform/forms/Timer.h"
#include "platform/library.h"
#include "platform/process.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace labtest;

namespace {

FakeGeneralState* fake() {
    HMODULE library = LoadLibrary(FAKE_GENERAL);
    auto get = reinterpret_cast<FakeGeneralState* (*)()>(GetProcAddress(library, "fakeGeneralState"));
    return get ? get() : nullptr;
}

class LinkTest : public ::testing::Test {
protected:
    void SetUp() override {
        resetWindowSystem();
        clearMessageBoxLog();
        clearProcessLog();
        setTestClock(1000);
        state = fake();
        ASSERT_NE(state, nullptr);
        state->callCount = 0;
        state->passToResult = 1;
        state->passFromResult = 0;
        link = std::make_unique<TDLLConnect>(nullptr);
    }
    void TearDown() override {
        link.reset();
        resetWindowSystem();
    }
    std::vector<std::string> calls() const {
        return std::vector<std::string>(state->calls, state->calls + state->callCount);
    }
    FakeGeneralState* state = nullptr;
    std::unique_ptr<TDLLConnect> link;
};

TEST_F(LinkTest, AnIndexOutsideZeroTo120IsRefusedWithTheMessage) {
    link->SetLibraryName(FAKE_GENERAL);
    for (int bad : {121, -1, 1000}) {
        try {
            link->GetOutput(bad);
            ADD_FAILURE() << bad;
        } catch (const Exception& e) {
            EXPECT_STREQ(e.what(), "You have indexed an invalid element, enter 0-120");
        }
        EXPECT_THROW(link->SetInput(bad, 1), Exception);
    }
    // Value i lies in element i + 1 of the buffers the library sees.
    state->outputs[121] = 7.5;
    state->outputs[1] = 2.5;
    link->Exchange();
    EXPECT_EQ(link->GetOutput(120), 7.5);
    EXPECT_EQ(link->GetOutput(0), 2.5);
    link->SetInput(120, 4);
    link->SetInput(0, 3);
    link->Exchange();
    EXPECT_EQ(state->lastInputs[121], 4.0);
    EXPECT_EQ(state->lastInputs[1], 3.0);
    EXPECT_EQ(state->lastInputs[0], 0.0);
}

TEST_F(LinkTest, AnExchangeRunsItsHandlersAroundTheTwoCallsAndResetsOnCall) {
    link->SetLibraryName(FAKE_GENERAL);
    state->callCount = 0;
    std::vector<std::string> order;
    link->BeforeDravelCall = [&](TObject* sender) {
        EXPECT_EQ(sender, link.get());
        order.push_back("before with " + std::to_string(state->callCount) + " calls");
    };
    link->AfterDravelCall = [&](TObject*) {
        order.push_back("after with " + std::to_string(state->callCount) +
                        " calls, input 5 = " + std::to_string(int(link->GetInput(5))));
    };
    link->SetResetOnCall(true);
    link->SetInput(5, 9);
    link->Exchange();
    EXPECT_EQ(calls(), (std::vector<std::string>{"PassToDravel", "PassFromDravel"}));
    EXPECT_EQ(state->lastInputs[6], 9.0); // the model saw it once
    EXPECT_EQ(order, (std::vector<std::string>{"before with 0 calls", "after with 2 calls, input 5 = 0"}));
    link->Exchange();
    EXPECT_EQ(state->lastInputs[6], 0.0);
    state->passToResult = 0;
    state->passFromResult = 1;
    link->Exchange();
    EXPECT_EQ(link->LastPassToResult(), 0);
    EXPECT_EQ(link->LastPassFromResult(), 1);
}

TEST_F(LinkTest, TheTimerExchangesEvery100msAndTakesEnabledAtTheEndOfAnExchange) {
    link->SetLibraryName(FAKE_GENERAL);
    state->callCount = 0;
    int before = 0, after = 0;
    link->BeforeDravelCall = [&](TObject*) {
        if (++before == 3) link->SetEnabled(false);
    };
    link->AfterDravelCall = [&](TObject*) { after++; };
    AdvanceClock(250);
    EXPECT_EQ(before, 2);
    AdvanceClock(100);
    // Disabled inside the third: that exchange still completes, then the timer stops.
    EXPECT_EQ(before, 3);
    EXPECT_EQ(after, 3);
    EXPECT_EQ(state->callCount, 6);
    EXPECT_FALSE(link->Timer()->Enabled());
    AdvanceClock(500);
    EXPECT_EQ(before, 3);
}

TEST_F(LinkTest, NoLibraryCallWhileNoLibraryIsBound) {
    int handlers = 0;
    link->BeforeDravelCall = [&](TObject*) { handlers++; };
    link->AfterDravelCall = [&](TObject*) { handlers++; };
    EXPECT_FALSE(link->LibraryBound());
    link->Exchange();
    EXPECT_EQ(state->callCount, 0);
    EXPECT_EQ(handlers, 2);
    EXPECT_EQ(link->LastPassToResult(), -1);
}

TEST_F(LinkTest, ABindThatFailsSaysWhyAndKeepsThePreviousLibrary) {
    link->SetLibraryName(FAKE_GENERAL);
    struct Case {
        std::string name;
        const char* message;
    } cases[] = {
        {"/no/such/folder/general.dll", "Unable to Load the DLL"},
        {"missing-general.dll", "Unable to Load the DLL"},
        {std::string(1100, 'x'), "Unable to Load the DLL"},
        // A library without the three entry points.
        {BIN + "/libclusterlogic.so",
         "Could not load the DLL functions.  You have an old DLL or a missing DLL."},
    };
    for (const Case& c : cases) {
        try {
            link->SetLibraryName(c.name);
            ADD_FAILURE() << c.name;
        } catch (const Exception& e) {
            EXPECT_STREQ(e.what(), c.message) << c.name;
        }
        EXPECT_EQ(link->LibraryName(), FAKE_GENERAL);
        EXPECT_TRUE(link->LibraryBound());
    }
}

TEST_F(LinkTest, ABareLibraryNameLoadsFromTheProgramFolderAndAFormOwnerGetsInitDLL) {
    std::string program = makeProgramFolder("bare_name");
    fs::copy_file(FAKE_GENERAL, fs::path(program).parent_path() / "libfake.so");
    SetProgramPath(program);
    TApplication app;
    TMainForm* form = nullptr;
    app.CreateForm(form);
    state->callCount = 0;
    TDLLConnect owned(form);
    owned.SetLibraryName("fake.dll");
    EXPECT_EQ(owned.LibraryName(), "fake.dll");
    // The copy is another library: this one saw no call.
    EXPECT_EQ(state->callCount, 0);
    // Never from the current folder: a name that exists only there does not load.
    fs::path here = fs::current_path();
    fs::current_path(fs::path(program).parent_path());
    SetProgramPath(BIN + "/kestrova3");
    EXPECT_THROW(owned.SetLibraryName("fake.dll"), Exception);
    fs::current_path(here);
    owned.SetLibraryName(FAKE_GENERAL);
    EXPECT_EQ(calls(), std::vector<std::string>{"InitDLL"});
    EXPECT_EQ(state->owner, form->Handle());
}

// A DDE server of this test under "Dravel", accepting "ControlLink".
std::vector<std::string> executed;
bool acceptExecutes = true;

HDDEDATA server(UINT type, UINT, HCONV, HSZ, HSZ, HDDEDATA data, ULONG_PTR, ULONG_PTR) {
    if (type == XTYP_CONNECT) return reinterpret_cast<HDDEDATA>(1);
    if (type == XTYP_EXECUTE) {
        char text[64] = {};
        DdeGetData(data, reinterpret_cast<BYTE*>(text), sizeof text - 1, 0);
        executed.push_back(text);
        return reinterpret_cast<HDDEDATA>(uintptr_t(acceptExecutes ? DDE_FACK : DDE_FNOTPROCESSED));
    }
    return nullptr;
}

// What the lab's own simulator, the DDE peer serving "Dravel", was told.
std::string peerLog(int pid) {
    DWORD instance = 0;
    if (DdeInitialize(&instance, server, APPCMD_CLIENTONLY, 0) != DMLERR_NO_ERROR) return "no instance";
    HSZ service = DdeCreateStringHandle(instance, "Dravel", CP_WINANSI);
    HSZ topic = DdeCreateStringHandle(instance, "ControlLink", CP_WINANSI);
    HSZ item = DdeCreateStringHandle(instance, "log", CP_WINANSI);
    std::string text = "no conversation";
    if (HCONV conv = DdeConnectToProcess(instance, service, topic, pid)) {
        HDDEDATA data = DdeClientTransaction(nullptr, 0, conv, item, CF_TEXT, XTYP_REQUEST, 2500, nullptr);
        text = "no answer";
        if (data) {
            std::vector<BYTE> bytes(DdeGetData(data, nullptr, 0, 0));
            DdeGetData(data, bytes.data(), DWORD(bytes.size()), 0);
            text.assign(bytes.begin(), bytes.end());
            text = text.c_str();
            DdeFreeDataHandle(data);
        }
        DdeDisconnect(conv);
    }
    for (HSZ h : {item, topic, service})
        DdeFreeStringHandle(instance, h);
    DdeUninitialize(instance);
    return text;
}

// The run commands go to the ControlLink topic of the simulator the lab
// started, never to another server of the service: a simulator of another
// lab, or one the user runs, hears nothing of them.
TEST_F(LinkTest, TheRunCommandsGoOverDdeToTheLabsOwnSimulatorOnly) {
    DWORD instance = 0;
    ASSERT_EQ(DdeInitialize(&instance, server, APPCLASS_STANDARD, 0), DMLERR_NO_ERROR);
    HSZ service = DdeCreateStringHandle(instance, "Dravel", CP_WINANSI);
    ASSERT_TRUE(DdeNameService(instance, service, nullptr, DNS_REGISTER));
    executed.clear();
    for (int code : {2, 3, 4})
        EXPECT_FALSE(link->Command(code)) << code;
    std::string folder = scratchFolder("own simulator");
    fs::copy_file(DDE_PEER, folder + "/Dravel");
    std::string viewer = folder + "/viewer";
    writeFile(viewer, "#!/bin/sh\nexec \"" + folder + "/Dravel\" ControlLink\n");
    fs::permissions(viewer, fs::perms::owner_all);
    link->SetDravelViewer(viewer);
    link->SetDravelFile("/m.dxm");
    link->SetServiceWait(10000);
    ASSERT_TRUE(link->Command(1)); // starts it
    int pid = link->ViewerProcessId();
    ASSERT_GT(pid, 0);
    EXPECT_TRUE(link->Command(1));
    EXPECT_TRUE(link->Command(2));
    EXPECT_TRUE(link->Command(3));
    EXPECT_FALSE(link->Command(5));
    EXPECT_EQ(peerLog(pid), "exec Simulate.Go\\0\nexec Simulate.Stop\\0\nexec Simulate.Continue\\0\n");
    EXPECT_TRUE(link->Command(4));
    EXPECT_EQ(link->ViewerProcessId(), 0);
    EXPECT_TRUE(executed.empty()) << executed.size() << " commands reached the other server";
    DdeNameService(instance, service, nullptr, DNS_UNREGISTER);
    DdeFreeStringHandle(instance, service);
    DdeUninitialize(instance);
}

TEST_F(LinkTest, WithoutAServerOnlyGoStartsTheSimulatorOnceAndExitEndsIt) {
    for (int code : {2, 3, 4})
        EXPECT_FALSE(link->Command(code)) << code;
    EXPECT_TRUE(processLog().empty());
    // A viewer that never serves DDE: started hidden from the argument list,
    // waited for a bounded time, counted as started while it runs.
    std::string viewer = scratchFolder("viewer") + "/slow viewer";
    writeFile(viewer, "#!/bin/sh\nexec sleep 30\n");
    fs::permissions(viewer, fs::perms::owner_all);
    link->SetDravelViewer(viewer);
    link->SetDravelFile("/a folder/m.dxm");
    link->SetServiceWait(300);
    EXPECT_TRUE(link->Command(1));
    ASSERT_EQ(processLog().size(), 1u);
    EXPECT_EQ(processLog()[0].argv, (std::vector<std::string>{viewer, "-nb", "-i", "-r", "/a folder/m.dxm"}));
    EXPECT_EQ(processLog()[0].showCommand, 0);
    int pid = link->ViewerProcessId();
    EXPECT_GT(pid, 0);
    // No second simulator while the first lives.
    EXPECT_TRUE(link->Command(1));
    EXPECT_EQ(processLog().size(), 1u);
    EXPECT_EQ(link->ViewerProcessId(), pid);
    // Exit cannot be delivered: the simulator is ended.
    EXPECT_FALSE(link->Command(4));
    EXPECT_EQ(link->ViewerProcessId(), 0);
    EXPECT_NE(kill(pid, 0), 0);
    EXPECT_TRUE(messageBoxLog().empty());
}

TEST_F(LinkTest, AStopAfterTheSimulatorWasEndedFromOutsideEndsTheRun) {
    std::string viewer = scratchFolder("killed") + "/viewer";
    writeFile(viewer, "#!/bin/sh\nexec sleep 30\n");
    fs::permissions(viewer, fs::perms::owner_all);
    link->SetServiceWait(100);
    TDravel engine(viewer, link.get());
    link->SetDravelViewer(viewer);
    link->SetDravelFile("/m.dxm");
    ASSERT_TRUE(link->Command(1));
    SimRunning = true;
    int pid = link->ViewerProcessId();
    ASSERT_GT(pid, 0);
    kill(pid, SIGKILL);
    for (int i = 0; i < 100 && link->ViewerProcessId() != 0; i++)
        usleep(10000);
    // Nothing runs any more: the run stops, so that Start can begin anew.
    engine.Stop();
    EXPECT_FALSE(SimRunning);
    EXPECT_TRUE(link->Command(1));
    EXPECT_GT(link->ViewerProcessId(), 0);
    EXPECT_NE(link->ViewerProcessId(), pid);
    link->Command(4);
}

// Gone, or a zombie nobody has reaped yet.
bool processGone(int pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line)) return true;
    size_t close = line.rfind(')');
    return close == std::string::npos || line.substr(close + 2, 1) == "Z";
}

TEST_F(LinkTest, ALabEndedByASignalTakesItsSimulatorAlong) {
    std::string viewer = scratchFolder("signalled") + "/viewer";
    writeFile(viewer, "#!/bin/sh\nexec sleep 30\n");
    fs::permissions(viewer, fs::perms::owner_all);
    for (int signal : {SIGTERM, SIGHUP, SIGINT}) {
        int pipeEnds[2];
        ASSERT_EQ(pipe(pipeEnds), 0);
        pid_t lab = fork();
        if (lab == 0) {
            TDLLConnect link(nullptr);
            link.SetServiceWait(100);
            link.SetDravelViewer(viewer);
            link.SetDravelFile("/m.dxm");
            int pid = link.Command(1) ? link.ViewerProcessId() : 0;
            if (write(pipeEnds[1], &pid, sizeof pid) != sizeof pid) _exit(1);
            for (;;)
                pause();
        }
        close(pipeEnds[1]);
        int pid = 0;
        ASSERT_EQ(read(pipeEnds[0], &pid, sizeof pid), ssize_t(sizeof pid));
        close(pipeEnds[0]);
        ASSERT_GT(pid, 0);
        kill(lab, signal);
        int status = 0;
        waitpid(lab, &status, 0);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << signal;
        bool gone = false;
        for (int i = 0; i < 200 && !gone; i++) {
            gone = processGone(pid);
            if (!gone) usleep(10000);
        }
        EXPECT_TRUE(gone) << "the simulator " << pid << " outlived its lab, signal " << signal;
        if (!gone) kill(pid, SIGKILL);
    }
}

TEST_F(LinkTest, AFailedStartSaysTheViewerCannotBeLocated) {
    link->SetDravelViewer("/no/such/dravel32");
    link->SetDravelFile("/m.dxm");
    EXPECT_FALSE(link->Command(1));
    ASSERT_EQ(messageBoxLog().size(), 1u);
    EXPECT_EQ(messageBoxLog()[0].text, "The Dravel viewer cannot be located at /no/such/dravel32.");
    // A viewer that ends at once is no running simulator either.
    std::string quick = scratchFolder("quick") + "/viewer";
    writeFile(quick, "#!/bin/sh\nexit 3\n");
    fs::permissions(quick, fs::perms::owner_all);
    link->SetDravelViewer(quick);
    EXPECT_FALSE(link->Command(1));
    EXPECT_EQ(link->ViewerProcessId(), 0);
}

TEST_F(LinkTest, TheTimerIsGoneBeforeTheBuffersAndASimulatorStillRunningIsEnded) {
    std::string viewer = scratchFolder("left") + "/viewer";
    writeFile(viewer, "#!/bin/sh\nexec sleep 30\n");
    fs::permissions(viewer, fs::perms::owner_all);
    link->SetDravelViewer(viewer);
    link->SetServiceWait(100);
    ASSERT_TRUE(link->Command(1));
    int pid = link->ViewerProcessId();
    link->SetLibraryName(FAKE_GENERAL);
    state->callCount = 0;
    link.reset();
    AdvanceClock(500);
    EXPECT_EQ(state->callCount, 0);
    EXPECT_NE(kill(pid, 0), 0);
}

} // namespace
