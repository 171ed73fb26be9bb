// TApplication: the program's forms in the order they were created (the
// first is the main form), its title and file name, the message loop, and
// the showing of exceptions that escape event handlers: a box with the
// exception's message, after which the program goes on.
#pragma once

#include "platform/forms/Component.h"
#include "platform/forms/Types.h"
#include "platform/types.h"

#include <exception>
#include <functional>
#include <string>
#include <vector>

class TCustomForm;
class TControl;
class THintWindow;
class TTimer;

using TExceptionEvent = std::function<void(TObject* sender, const std::exception& error)>;

class TApplication : public TComponent {
public:
    FORMS_CLASS
    explicit TApplication(TComponent* owner = nullptr); // becomes the global Application
    ~TApplication() override;

    // Creates a form owned by the application; the first becomes MainForm.
    // The reference is set before OnCreate runs.
    template <typename T> void CreateForm(T*& reference) {
        T* form = new T(this);
        reference = form;
        if (!MainForm_) MainForm_ = form;
        form->AfterConstruction();
    }
    TCustomForm* MainForm() const { return MainForm_; }
    int FormCount() const { return int(Forms_.size()); }
    TCustomForm* Forms(int index) const { return Forms_.at(size_t(index)); }

    std::string Title() const { return Title_; }
    void SetTitle(const std::string& title) { Title_ = title; }
    std::string ExeName() const; // the program file, full path
    bool ShowMainForm() const { return ShowMainForm_; }
    void SetShowMainForm(bool show) { ShowMainForm_ = show; }
    bool Terminated() const { return Terminated_; }

    // Shows the main form and takes messages until Terminate; the exit code.
    int Run();
    void Terminate();       // the loop ends at its next turn
    void ProcessMessages(); // what is waiting, without waiting
    // The message loop's turn: one message, waiting for it.
    bool HandleMessage();
    void HandleException(const std::exception& error);
    void ShowException(const std::exception& error);
    TExceptionEvent OnException;

    // Hints: the control the mouse is over, from the window procedures. A
    // control with ShowHint and a hint shows it in a hint window below the
    // mouse once the mouse has rested on it for HintPause milliseconds; a
    // press or leaving the control takes the hint away.
    void MouseOver(TControl* control, bool pressed);
    int HintPause() const { return HintPause_; }
    void SetHintPause(int milliseconds) { HintPause_ = milliseconds; }
    THintWindow* HintWindow() const { return HintWindow_; }
    void CancelHint();
    void Notification(TComponent* component, TOperation operation) override;

    // Forms register themselves.
    void AddForm(TCustomForm* form);
    void RemoveForm(TCustomForm* form);

private:
    void ShowHintNow();
    // The control under the mouse, heard of when it is freed.
    void SetHintControl(TControl* control);
    TTimer* HintTimer_ = nullptr;
    THintWindow* HintWindow_ = nullptr;
    TControl* HintControl_ = nullptr; // the control the mouse rests on
    int HintPause_ = 500;
    std::vector<TCustomForm*> Forms_;
    TCustomForm* MainForm_ = nullptr;
    std::string Title_;
    bool ShowMainForm_ = true;
    bool Terminated_ = false;
    int ExitCode_ = 0;
};

extern TApplication* Application;

// The main form's window, what boxes and dialogs are put over; null before it has one.
HWND MainFormWindow();

// An exception that escaped an event handler: shown by the application, or
// in a plain box when there is none.
void ShowHandlerException(const std::exception& error);
