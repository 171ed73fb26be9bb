// Synchronized calls travel through a queue under a mutex; a pipe that the
// message loop watches wakes the user-interface thread, which drains the
// queue and marks each call done. The thread that asked waits on a
// condition variable until its call is marked.
#include "platform/forms/Thread.h"

#include "platform/forms/Application.h"
#include "platform/window_driver.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <fcntl.h>
#include <mutex>
#include <unistd.h>
#include <vector>

namespace {

struct Pending {
    std::function<void()> call;
    bool done = false;
    std::exception_ptr error;
};

std::mutex queueLock;
std::condition_variable queueDone;
std::deque<Pending*> queue;
std::thread::id uiThread = std::this_thread::get_id();
int wakeRead = -1, wakeWrite = -1;
int liveThreads = 0; // the pipe is watched only while a thread object exists
// Threads created running whose constructors may not have ended yet: a
// thread started from the base constructor would call Execute before the
// derived object exists, so each starts at the next pass of the message
// loop or at its first wait, whichever comes first.
std::vector<TThread*> startsPending;

void wake() {
    if (wakeWrite >= 0) {
        char c = 1;
        (void)!write(wakeWrite, &c, 1);
    }
}

void dropPendingStart(TThread* thread) {
    std::erase(startsPending, thread);
}

void ensureWake() {
    if (wakeRead < 0) {
        int fds[2];
        if (pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) return;
        wakeRead = fds[0], wakeWrite = fds[1];
    }
    // Watched again every time: a reset of the window system drops watches.
    watchDescriptor(wakeRead, [] {
        char buffer[64];
        while (read(wakeRead, buffer, sizeof buffer) > 0) {
        }
        TThread::CheckSynchronize();
    });
}

} // namespace

const TClassInfo& TThread::StaticClassInfo() {
    static const TClassInfo info("TThread", &TObject::StaticClassInfo());
    return info;
}

TThread::TThread(bool createSuspended) {
    liveThreads++;
    ensureWake();
    if (!createSuspended) {
        startsPending.push_back(this);
        wake();
    }
}

TThread::~TThread() {
    dropPendingStart(this);
    Terminate();
    if (Thread_.joinable()) WaitFor();
    // Without threads nothing can come through the pipe, and a loop with
    // nothing to wait for must be able to say so instead of waiting.
    if (--liveThreads == 0 && wakeRead >= 0) unwatchDescriptor(wakeRead);
}

void TThread::Start() {
    dropPendingStart(this);
    if (Started_.exchange(true)) return;
    Thread_ = std::thread([this] { Run(); });
}

void TThread::Run() {
    try {
        Execute();
    } catch (const std::exception& e) {
        FatalException_ = e.what();
    } catch (...) {
        FatalException_ = "Exception in a thread";
    }
    Synchronize([this] { End(); });
    Finished_ = true;
    wake();
}

void TThread::End() {
    if (Ended_) return;
    Ended_ = true;
    if (!FatalException_.empty()) ShowHandlerException(std::runtime_error(FatalException_));
    if (OnTerminate) OnTerminate(this);
}

int TThread::WaitFor() {
    if (std::find(startsPending.begin(), startsPending.end(), this) != startsPending.end()) Start();
    if (!Started_) return ReturnValue_;
    while (!Finished_) {
        if (!CheckSynchronize()) {
            std::unique_lock<std::mutex> lock(queueLock);
            queueDone.wait_for(lock, std::chrono::milliseconds(5),
                               [this] { return Finished_ || !queue.empty(); });
        }
    }
    if (Thread_.joinable()) Thread_.join();
    CheckSynchronize();
    return ReturnValue_;
}

void TThread::Synchronize(const std::function<void()>& call) {
    if (std::this_thread::get_id() == uiThread) {
        call();
        return;
    }
    Pending pending;
    pending.call = call;
    {
        std::lock_guard<std::mutex> lock(queueLock);
        queue.push_back(&pending);
    }
    queueDone.notify_all();
    wake();
    std::unique_lock<std::mutex> lock(queueLock);
    queueDone.wait(lock, [&] { return pending.done; });
    if (pending.error) std::rethrow_exception(pending.error);
}

bool TThread::CheckSynchronize() {
    if (std::this_thread::get_id() == uiThread) {
        std::vector<TThread*> starting;
        starting.swap(startsPending);
        for (TThread* thread : starting)
            thread->Start();
    }
    bool any = false;
    for (;;) {
        Pending* next = nullptr;
        {
            std::lock_guard<std::mutex> lock(queueLock);
            if (queue.empty()) break;
            next = queue.front();
            queue.pop_front();
        }
        any = true;
        try {
            TEventScope scope;
            next->call();
        } catch (...) {
            next->error = std::current_exception();
        }
        {
            std::lock_guard<std::mutex> lock(queueLock);
            next->done = true;
        }
        queueDone.notify_all();
    }
    return any;
}
