// TDLLConnect (unit DLLComp): the lab's link to the simulator. It owns the
// two exchange buffers (122 doubles each, value i in element i + 1), runs
// one exchange every Interval milliseconds on its timer (BeforeDravelCall,
// the input set to the exchange library, the output set back from it,
// AfterDravelCall), binds the exchange library, and sends the run commands
// over DDE (service "Dravel", topic "ControlLink"), starting the simulator
// when no server answers a go.
//
// Invariants:
//  1. No entry point of a library is called unless all three are bound.
//  2. A library name without a folder is loaded from the program folder,
//     never by the system's search.
//  3. At most one simulator started here lives at a time; it is ended
//     when the exit command cannot be delivered, and when the component
//     goes while it still runs.
//  4. The timer is stopped before the buffers are freed.
#pragma once

#include "platform/forms/Component.h"
#include "platform/forms/Types.h"
#include "platform/process.h"

#include <memory>
#include <string>

class TTimer;
class TDdeClientConv;

constexpr int EXCHANGE_BUFFER_ELEMENTS = 122;

class TDLLConnect : public TComponent {
public:
    FORMS_CLASS
    explicit TDLLConnect(TComponent* owner);
    ~TDLLConnect() override;

    std::string DravelViewer() const { return DravelViewer_; }
    void SetDravelViewer(const std::string& path) { DravelViewer_ = path; }
    std::string DravelFile() const { return DravelFile_; }
    void SetDravelFile(const std::string& path) { DravelFile_ = path; }
    std::string LibraryName() const { return LibraryName_; }
    virtual void SetLibraryName(const std::string& name);
    bool Enabled() const { return Enabled_; }
    void SetEnabled(bool enabled) { Enabled_ = enabled; }
    int Interval() const { return Interval_; }
    void SetInterval(int interval) { Interval_ = interval; }
    bool ResetOnCall() const { return ResetOnCall_; }
    void SetResetOnCall(bool reset) { ResetOnCall_ = reset; }
    TNotifyEvent BeforeDravelCall;
    TNotifyEvent AfterDravelCall;

    // One exchange: the timer's event.
    virtual void Exchange(TObject* sender = nullptr);
    // Values 0 to 120; any other index raises Exception
    // "You have indexed an invalid element, enter 0-120".
    virtual double GetOutput(int index) const;
    virtual void SetInput(int index, double value);
    double GetInput(int index) const;
    // 1 go, 2 stop, 3 continue, 4 exit: true when delivered.
    virtual bool Command(int code);
    // Starts the simulator from the argument list (program first) with the
    // show mode, then waits up to ServiceWait milliseconds for its DDE
    // service; 0 when it runs, else the system's error code.
    int StartViewer(const std::vector<std::string>& arguments, int showMode);

    bool LibraryBound() const { return PassToDravel_ != nullptr; }
    int LastPassToResult() const { return PassToResult_; }
    int LastPassFromResult() const { return PassFromResult_; }
    // The simulator this component started, while it runs (0 otherwise).
    int ViewerProcessId() const;
    // True when the simulator this component started has ended.
    bool ViewerEnded() const;
    int ServiceWait() const { return ServiceWait_; }
    void SetServiceWait(int ms) { ServiceWait_ = ms; }
    TTimer* Timer() const { return Timer_; }
    // The buffers as the library sees them (element 0 first).
    const double* InputBuffer() const { return Inputs_.get(); }
    const double* OutputBuffer() const { return Outputs_.get(); }

private:
    using InitFunction = int32_t (*)(void*);
    using PassFunction = int32_t (*)(double*);
    void CheckIndex(int index) const;
    bool Deliver(int code, bool* accepted);
    void EndViewer();

    std::string DravelViewer_, DravelFile_, LibraryName_ = "general.dll";
    bool Enabled_ = true;
    int Interval_ = 100;
    bool ResetOnCall_ = false;
    std::unique_ptr<double[]> Inputs_, Outputs_;
    TTimer* Timer_ = nullptr;
    HMODULE Library_ = nullptr;
    InitFunction InitDLL_ = nullptr;
    PassFunction PassToDravel_ = nullptr, PassFromDravel_ = nullptr;
    int PassToResult_ = -1, PassFromResult_ = -1;
    HPROCESS Viewer_ = nullptr;
    int ServiceWait_ = 10000;
};
