// TThread: work on a thread of its own. Execute runs there; Synchronize
// hands a call to the user-interface thread, which runs it inside message
// retrieval (or inside WaitFor), and waits until it has run, so the call
// may touch forms and controls. OnTerminate runs on the user-interface
// thread once Execute has returned; an exception escaping Execute is kept
// in FatalException and shown there like one from an event handler.
// A thread created running starts once its construction has ended, at the
// next pass of the message loop or at its first wait.
#pragma once

#include "platform/forms/Object.h"
#include "platform/forms/Types.h"

#include <atomic>
#include <exception>
#include <functional>
#include <string>
#include <thread>

class TThread : public TObject {
public:
    FORMS_CLASS
    explicit TThread(bool createSuspended);
    ~TThread() override; // ends the wait for the thread first
    TThread(const TThread&) = delete;
    TThread& operator=(const TThread&) = delete;

    void Start();
    void Terminate() { Terminated_ = true; }
    bool Terminated() const { return Terminated_; }
    bool Finished() const { return Finished_; }
    int WaitFor(); // serving synchronized calls meanwhile; the return value
    int ReturnValue() const { return ReturnValue_; }
    void SetReturnValue(int value) { ReturnValue_ = value; }
    const std::string& FatalException() const { return FatalException_; }
    TNotifyEvent OnTerminate;

    // From any thread: runs the call on the user-interface thread and waits for it.
    static void Synchronize(const std::function<void()>& call);
    // Runs the calls waiting for the user-interface thread; true when there were any.
    static bool CheckSynchronize();

protected:
    virtual void Execute() = 0;

private:
    void Run();
    void End(); // on the user-interface thread: the fatal exception shown, OnTerminate
    std::thread Thread_;
    std::atomic<bool> Terminated_{false};
    std::atomic<bool> Finished_{false};
    std::atomic<bool> Started_{false};
    bool Ended_ = false; // OnTerminate has run
    int ReturnValue_ = 0;
    std::string FatalException_;
};
