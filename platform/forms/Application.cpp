/*
 * Runs the program's message loop, owns its forms and drives the hint shown under the mouse. Run
 * shows the main form and then calls HandleMessage until Terminated_ is set, either by Terminate
 * or by a WM_QUIT read in HandleMessage or ProcessMessages. For hints, MouseOver records the
 * control and starts the timer, the timer calls ShowHintNow, and CancelHint stops both timer and
 * window. The hint pointers are plain pointers, so Notification must null them when their
 * component goes.
 */
#include "platform/forms/Application.h"

#include "platform/forms/Form.h"
#include "platform/forms/HintWindow.h"
#include "platform/forms/Timer.h"
#include "platform/msgbox.h"
#include "platform/window.h"

#include <algorithm>
#include <climits>
#include <unistd.h>

TApplication* Application = nullptr;

const TClassInfo& TApplication::StaticClassInfo() {
    static const TClassInfo info("TApplication", &TComponent::StaticClassInfo(), [](TClassInfo& c) {
        c.String<TApplication>("Title", &TApplication::Title, &TApplication::SetTitle);
    });
    return info;
}

TApplication::TApplication(TComponent* owner) : TComponent(owner) {
    Application = this;
    // "/opt/demo.bin" gives the base "demo.bin" and the title "demo". Without a slash, npos + 1
    // wraps to 0 and the whole string is kept.
    std::string exe = ExeName();
    std::string base = exe.substr(exe.find_last_of('/') + 1);
    Title_ = base.substr(0, base.find('.'));
}

void TApplication::MouseOver(TControl* control, bool pressed) {
    // A press still records the control, so further moves over it stop at the equality test below
    // and the hint stays away until the mouse has been elsewhere.
    if (pressed) {
        CancelHint();
        SetHintControl(control);
        return;
    }
    // Moves inside one control end here, so the pause counts from entering it and is not restarted
    // by each move.
    if (control == HintControl_) return;
    CancelHint();
    SetHintControl(control);
    if (!control || !control->ShowHint() || control->Hint().empty()) return;
    if (!HintTimer_) HintTimer_ = new TTimer(this);
    HintTimer_->SetEnabled(false);
    HintTimer_->SetInterval(HintPause_);
    HintTimer_->SetOnTimer([this](TObject*) { ShowHintNow(); });
    HintTimer_->SetEnabled(true);
}

void TApplication::SetHintControl(TControl* control) {
    if (control == HintControl_) return;
    if (HintControl_) HintControl_->RemoveFreeNotification(this);
    HintControl_ = control;
    if (control) control->FreeNotification(this);
}

void TApplication::ShowHintNow() {
    // Switching the timer off first makes it fire once for each start.
    if (HintTimer_) HintTimer_->SetEnabled(false);
    // During the pause the control may have been freed, which nulls the pointer, or hidden.
    if (!HintControl_ || !HintControl_->Showing()) return;
    if (!HintWindow_) {
        HintWindow_ = new THintWindow(this);
        HintWindow_->FreeNotification(this);
    }
    POINT cursor{};
    GetCursorPos(&cursor);
    HintWindow_->ActivateHint(Point(cursor.x, cursor.y + 20), HintControl_->Hint());
}

void TApplication::CancelHint() {
    if (HintTimer_) HintTimer_->SetEnabled(false);
    if (HintWindow_) HintWindow_->ReleaseHint();
}

void TApplication::Notification(TComponent* component, TOperation operation) {
    TComponent::Notification(component, operation);
    if (operation != TOperation::opRemove) return;
    // Comparing addresses is enough here. A nulled window or timer is created again at the next
    // hint.
    if (component == HintControl_) HintControl_ = nullptr;
    if (component == HintWindow_) HintWindow_ = nullptr;
    if (component == HintTimer_) HintTimer_ = nullptr;
}

TApplication::~TApplication() {
    // The forms first, while the application still stands for them.
    while (ComponentCount() > 0) {
        // The count is read afresh on each turn because deleting one component can take others
        // with it. BeforeDestruction is called ahead of delete, while the object is still
        // complete.
        TComponent* last = Components(ComponentCount() - 1);
        last->BeforeDestruction();
        delete last;
    }
    if (Application == this) Application = nullptr;
}

std::string TApplication::ExeName() const {
    char path[PATH_MAX];
    // readlink adds no terminating zero, so the string is built from the returned length. A
    // failure returns -1 and gives an empty name.
    ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    return n > 0 ? std::string(path, size_t(n)) : std::string();
}

void TApplication::AddForm(TCustomForm* form) {
    Forms_.push_back(form);
}

void TApplication::RemoveForm(TCustomForm* form) {
    Forms_.erase(std::remove(Forms_.begin(), Forms_.end(), form), Forms_.end());
    if (MainForm_ == form) MainForm_ = nullptr;
}

bool TApplication::HandleMessage() {
    MSG msg;
    // GetMessage returns 0 for WM_QUIT, whose wParam carries the exit code.
    if (!GetMessage(&msg, nullptr, 0, 0)) {
        Terminated_ = true;
        ExitCode_ = int(msg.wParam);
        return false;
    }
    TranslateMessage(&msg);
    DispatchMessage(&msg);
    return true;
}

int TApplication::Run() {
    if (MainForm_ && ShowMainForm_) {
        try {
            MainForm_->Show();
        } catch (const std::exception& e) {
            HandleException(e);
        }
    }
    while (!Terminated_ && HandleMessage()) {
    }
    return ExitCode_;
}

void TApplication::Terminate() {
    // A second call posts nothing. The 0 posted below becomes the exit code if the quit message is
    // read.
    if (Terminated_) return;
    Terminated_ = true;
    PostQuitMessage(0);
}

void TApplication::ProcessMessages() {
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
        // PM_REMOVE has taken the quit message off the queue, so Terminated_ has to carry the news
        // to Run.
        if (msg.message == WM_QUIT) {
            Terminated_ = true;
            ExitCode_ = int(msg.wParam);
            break;
        }
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
}

void TApplication::HandleException(const std::exception& error) {
    if (OnException)
        OnException(this, error);
    else
        ShowException(error);
}

void TApplication::ShowException(const std::exception& error) {
    MessageBox(MainFormWindow(), error.what(), Title_.c_str(), MB_OK | MB_ICONERROR);
}

void ShowHandlerException(const std::exception& error) {
    if (Application)
        Application->HandleException(error);
    else
        MessageBox(nullptr, error.what(), "Error", MB_OK | MB_ICONERROR);
}

HWND MainFormWindow() {
    TCustomForm* main = Application ? Application->MainForm() : nullptr;
    return main && main->HandleAllocated() ? main->Handle() : nullptr;
}
