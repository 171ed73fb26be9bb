/*
 * Swaps 121 values each way with a loaded exchange library and steers the simulator process over
 * DDE. Setting the library name binds three entry points; from then on an exchange sends the input
 * buffer and fills the output buffer, between the two events. Commands go to the simulator started
 * here, and a go that finds no link starts one and waits for its service. The simulator's process
 * id is also kept outside the object, where the signal handler can read it.
 */
#include "lab/DLLConnect.h"

#include "lab/Utils.h"
#include "platform/forms/DdeClientConv.h"
#include "platform/forms/Dialogs.h"
#include "platform/forms/Exception.h"
#include "platform/forms/Form.h"
#include "platform/forms/Timer.h"
#include "platform/library.h"

#include <csignal>
#include <cstring>
#include <ctime>

namespace {

constexpr const char* INDEX_MESSAGE = "You have indexed an invalid element, enter 0-120";
// The end takes one place, so the longest name accepted has 1023 characters.
constexpr int NAME_CAPACITY = 1024; // characters of a library name, with its end

void sleepMs(int ms) {
    // 1500 ms becomes 1 s and 500000000 ns; nanosleep refuses a nanosecond part of a full second
    // or more.
    timespec t{ms / 1000, (ms % 1000) * 1000000L};
    nanosleep(&t, nullptr);
}

long long nowMs() {
    timespec t;
    // The monotonic clock keeps a wait's length right when the time of day is changed.
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1000LL + t.tv_nsec / 1000000;
}

// The simulator started last, while it runs: a lab ended by a signal ends it
// too, for hidden it would run on unseen.
volatile sig_atomic_t runningViewer = 0;

void endViewerOnSignal(int signal) {
    if (runningViewer > 0) kill(pid_t(runningViewer), SIGTERM);
    // The default action must be back before the raise: the lab then ends by the same signal
    // instead of coming here again.
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

void watchViewer(int pid) {
    // Recorded on each start, while the handlers are installed only once.
    runningViewer = pid;
    static bool installed = false;
    if (installed || pid <= 0) return;
    installed = true;
    for (int signal : {SIGTERM, SIGHUP, SIGINT}) {
        struct sigaction old {};
        // A handler the program set for itself is left in place.
        if (sigaction(signal, nullptr, &old) == 0 && old.sa_handler == SIG_DFL)
            std::signal(signal, endViewerOnSignal);
    }
}

// A conversation on the run-command topic of the simulator this lab started,
// for one command. Another simulator of the user (another lab's, or one the
// user runs) is never reached: its runs are not this lab's to steer.
bool openControlLink(TDdeClientConv& conv, int viewerProcessId) {
    if (viewerProcessId <= 0) return false;
    conv.SetServerProcess(viewerProcessId);
    return conv.SetLink("Dravel", "ControlLink");
}

} // namespace

const TClassInfo& TDLLConnect::StaticClassInfo() {
    static const TClassInfo info("TDLLConnect", &TComponent::StaticClassInfo(), [](TClassInfo& c) {
        c.String<TDLLConnect>("DravelViewer", &TDLLConnect::DravelViewer, &TDLLConnect::SetDravelViewer);
        c.String<TDLLConnect>("DravelFile", &TDLLConnect::DravelFile, &TDLLConnect::SetDravelFile);
        c.String<TDLLConnect>("LibraryName", &TDLLConnect::LibraryName, &TDLLConnect::SetLibraryName);
        c.Bool<TDLLConnect>("Enabled", &TDLLConnect::Enabled, &TDLLConnect::SetEnabled);
        c.Int<TDLLConnect>("Interval", &TDLLConnect::Interval, &TDLLConnect::SetInterval);
        c.Bool<TDLLConnect>("ResetOnCall", &TDLLConnect::ResetOnCall, &TDLLConnect::SetResetOnCall);
    });
    return info;
}

TDLLConnect::TDLLConnect(TComponent* owner)
    : TComponent(owner), Inputs_(new double[EXCHANGE_BUFFER_ELEMENTS]()),
      Outputs_(new double[EXCHANGE_BUFFER_ELEMENTS]()) {
    Timer_ = new TTimer(this);
    Timer_->SetInterval(Interval_);
    Timer_->SetEnabled(Enabled_);
    Timer_->SetOnTimer([this](TObject* sender) { Exchange(sender); });
}

TDLLConnect::~TDLLConnect() {
    // No tick may reach the buffers once they are going.
    delete Timer_;
    Timer_ = nullptr;
    EndViewer();
    Inputs_.reset();
    Outputs_.reset();
}

void TDLLConnect::SetLibraryName(const std::string& name) {
    if (name.size() >= size_t(NAME_CAPACITY)) throw Exception("Unable to Load the DLL");
    // A bare name such as general.dll gets the program folder in front; a name with a slash is
    // used as it stands.
    std::string path = name.find('/') == std::string::npos ? ProgramFolder() + name : name;
    HMODULE library = LoadLibrary(path.c_str());
    if (!library) throw Exception("Unable to Load the DLL");
    auto from = reinterpret_cast<PassFunction>(GetProcAddress(library, "PassFromDravel"));
    auto to = reinterpret_cast<PassFunction>(GetProcAddress(library, "PassToDravel"));
    auto init = reinterpret_cast<InitFunction>(GetProcAddress(library, "InitDLL"));
    if (!from || !to || !init) {
        FreeLibrary(library);
        throw Exception("Could not load the DLL functions.  You have an old DLL or a missing DLL.");
    }
    // The old library goes only now that the new one has all three functions, so a failed load
    // leaves the earlier binding in use.
    if (Library_) FreeLibrary(Library_);
    Library_ = library;
    PassFromDravel_ = from;
    PassToDravel_ = to;
    InitDLL_ = init;
    LibraryName_ = name;
    if (auto* form = dynamic_cast<TCustomForm*>(Owner())) InitDLL_(form->Handle());
}

// BeforeDravelCall can still fill the inputs of this round, and AfterDravelCall finds the outputs
// just fetched. With no library bound, both events still run.
void TDLLConnect::Exchange(TObject*) {
    if (BeforeDravelCall) BeforeDravelCall(this);
    // The three pointers are set together, so this test covers PassFromDravel_ too.
    if (Inputs_ && PassToDravel_) {
        PassToResult_ = PassToDravel_(Inputs_.get());
        PassFromResult_ = PassFromDravel_(Outputs_.get());
    }
    // Zeroed after the send: an input not set again before the next exchange goes out as 0, and
    // AfterDravelCall already sees zeros.
    if (ResetOnCall_ && Inputs_) std::memset(Inputs_.get(), 0, sizeof(double) * EXCHANGE_BUFFER_ELEMENTS);
    if (Timer_) {
        // SetInterval and SetEnabled of this class only store their values; the timer takes them
        // over here.
        Timer_->SetInterval(Interval_);
        Timer_->SetEnabled(Enabled_);
    }
    if (AfterDravelCall) AfterDravelCall(this);
}

void TDLLConnect::CheckIndex(int index) const {
    // Index 120 lands in element 121, the last of 122; the accessors never reach element 0.
    if (index < 0 || index > 120) throw Exception(INDEX_MESSAGE);
}

double TDLLConnect::GetOutput(int index) const {
    CheckIndex(index);
    return Outputs_[size_t(index) + 1];
}

void TDLLConnect::SetInput(int index, double value) {
    CheckIndex(index);
    Inputs_[size_t(index) + 1] = value;
}

double TDLLConnect::GetInput(int index) const {
    CheckIndex(index);
    return Inputs_[size_t(index) + 1];
}

int TDLLConnect::ViewerProcessId() const {
    return isProcessRunning(Viewer_) ? processId(Viewer_) : 0;
}

bool TDLLConnect::ViewerEnded() const {
    return Viewer_ && !isProcessRunning(Viewer_);
}

// True means that the command was handed to a running simulator, or that a go started one. Whether
// the simulator took it goes into accepted, which stays untouched when no link opened, so the
// caller sets it first. Codes 1 to 3 pick texts[code - 1]: 2 sends Simulate.Stop.
bool TDLLConnect::Deliver(int code, bool* accepted) {
    static const char* const texts[] = {"Simulate.Go", "Simulate.Stop", "Simulate.Continue", "File.Exit"};
    auto* conv = new TDdeClientConv(this);
    bool result = false;
    bool opened = openControlLink(*conv, ViewerProcessId());
    if (opened) {
        if (code == 4) {
            sleepMs(100);
            *accepted = conv->ExecuteMacro(texts[3], true);
            result = true;
        } else if (code >= 1 && code <= 3) {
            *accepted = conv->ExecuteMacro(texts[code - 1], false);
            result = true;
        }
    } else if (code == 1) {
        result = StartViewer({DravelViewer_, "-nb", "-i", "-r", DravelFile_}, 0) == 0;
        if (!result) ShowMessage("The Dravel viewer cannot be located at " + DravelViewer_ + ".");
    }
    conv->CloseLink();
    delete conv;
    return result;
}

bool TDLLConnect::Command(int code) {
    bool accepted = false;
    bool result = Deliver(code, &accepted);
    if (code == 4) {
        // The simulator ends on its exit command; one that was not told, or
        // does not end, is ended here so that none stays behind.
        if (Viewer_ && (!accepted || waitForProcess(Viewer_, 5000) != WAIT_OBJECT_0)) EndViewer();
        // A simulator that ended by itself still has its handle here. Dropping it makes
        // ViewerEnded false again, and clearing the id keeps the signal handler from signalling a
        // process that is gone.
        if (Viewer_ && !isProcessRunning(Viewer_)) {
            closeProcess(Viewer_);
            Viewer_ = nullptr;
            runningViewer = 0;
        }
    }
    return result;
}

// A running simulator is not started twice; the call then only waits for its service. It can block
// for ServiceWait_ milliseconds, 10000 unless changed, with a pause of 50 between tries.
int TDLLConnect::StartViewer(const std::vector<std::string>& arguments, int showMode) {
    if (!isProcessRunning(Viewer_)) {
        if (Viewer_) closeProcess(Viewer_);
        Viewer_ = startProcess(arguments, showMode);
        if (!Viewer_) return 2; // the file was not found
        watchViewer(processId(Viewer_));
    }
    // Ready once its DDE service takes the run-command topic.
    long long end = nowMs() + ServiceWait_;
    while (nowMs() < end) {
        if (!isProcessRunning(Viewer_)) return 1067; // the process ended
        TDdeClientConv probe(nullptr);
        if (openControlLink(probe, processId(Viewer_))) return 0;
        sleepMs(50);
    }
    // Running out of time is no failure by itself: a simulator still alive counts as started.
    return isProcessRunning(Viewer_) ? 0 : 1067;
}

void TDLLConnect::EndViewer() {
    if (!Viewer_) return;
    terminateProcess(Viewer_);
    closeProcess(Viewer_);
    Viewer_ = nullptr;
    runningViewer = 0;
}
