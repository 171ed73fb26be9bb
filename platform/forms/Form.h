// TCustomForm: a top-level window with the controls of one form. A form
// starts hidden; Show puts it on the screen (centred when Position asks),
// Close asks OnCloseQuery and OnClose and then hides it, frees it, or, for
// the main form, ends the program. ShowModal runs a nested message loop,
// with the application's other forms disabled, until ModalResult is set
// (a button with a ModalResult, or Close giving mrCancel).
//
// A form of the program is a class whose constructor builds its controls:
// inside BeginLoading it creates them and sets their properties in stored
// order, then EndLoading runs Loaded on all; AfterConstruction (called by
// TApplication::CreateForm) fires OnCreate, and BeforeDestruction OnDestroy.
#pragma once

#include "platform/forms/CustomControl.h"

#include <functional>

class TMainMenu;

enum class TFormBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };
enum class TFormStyle { fsNormal, fsMDIChild, fsMDIForm, fsStayOnTop };
enum class TPosition {
    poDesigned,
    poDefault,
    poDefaultPosOnly,
    poDefaultSizeOnly,
    poScreenCenter,
    poDesktopCenter,
    poMainFormCenter,
    poOwnerFormCenter
};
enum class TWindowState { wsNormal, wsMinimized, wsMaximized };
enum class TCloseAction { caNone, caHide, caFree, caMinimize };

using TModalResult = int;
constexpr TModalResult mrNone = 0;
constexpr TModalResult mrOk = 1;
constexpr TModalResult mrCancel = 2;
constexpr TModalResult mrAbort = 3;
constexpr TModalResult mrRetry = 4;
constexpr TModalResult mrIgnore = 5;
constexpr TModalResult mrYes = 6;
constexpr TModalResult mrNo = 7;
constexpr TModalResult mrAll = 8;

using TCloseEvent = std::function<void(TObject* sender, TCloseAction& action)>;
using TCloseQueryEvent = std::function<void(TObject* sender, bool& canClose)>;

class TCustomForm : public TCustomControl {
public:
    FORMS_CLASS
    explicit TCustomForm(TComponent* owner);
    ~TCustomForm() override;
    void AfterConstruction();
    void BeforeDestruction() override;
    bool IsTopLevel() const override { return true; }

    TFormBorderStyle BorderStyle() const { return BorderStyle_; }
    void SetBorderStyle(TFormBorderStyle style);
    TFormStyle FormStyle() const { return FormStyle_; }
    void SetFormStyle(TFormStyle style);
    TPosition Position() const { return Position_; }
    void SetPosition(TPosition position) { Position_ = position; }
    TWindowState WindowState() const { return WindowState_; }
    void SetWindowState(TWindowState state);
    bool KeyPreview() const { return KeyPreview_; }
    void SetKeyPreview(bool preview) { KeyPreview_ = preview; }
    TMainMenu* Menu() const { return Menu_; }
    void SetMenu(TMainMenu* menu);
    TModalResult ModalResult() const { return ModalResult_; }
    void SetModalResult(TModalResult result) { ModalResult_ = result; }
    bool Modal() const { return Modal_; }
    bool Active() const;

    TRect ClientRect() const override;
    TPoint ClientOrigin() const override;
    void Close();
    bool CloseQuery();
    TModalResult ShowModal();
    void Release() { Free(); }
    // The enabled, visible item of the menu with the short cut is clicked.
    bool IsShortCut(int key, TShiftState shift);
    // Focus to the next (or previous) tab stop after the control.
    void SelectNext(TWinControl* current, bool forward);

    TNotifyEvent OnCreate, OnDestroy, OnShow, OnHide, OnActivate, OnDeactivate, OnPaint;
    TCloseEvent OnClose;
    TCloseQueryEvent OnCloseQuery;

    LRESULT WndProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void Notification(TComponent* component, TOperation operation) override;

protected:
    void CreateParams(TCreateParams& params) override;
    void CreateWnd() override;
    void VisibleChanged() override;
    void BoundsChanged() override;
    void Paint() override;
    DWORD WindowStyle() const;
    DWORD WindowExStyle() const;

private:
    void PlaceOnShow();
    void SyncBoundsFromWindow();

    TFormBorderStyle BorderStyle_ = TFormBorderStyle::bsSizeable;
    TFormStyle FormStyle_ = TFormStyle::fsNormal;
    TPosition Position_ = TPosition::poDesigned;
    TWindowState WindowState_ = TWindowState::wsNormal;
    bool KeyPreview_ = false;
    TMainMenu* Menu_ = nullptr;
    TModalResult ModalResult_ = mrNone;
    bool Modal_ = false;
    bool Placed_ = false;
    bool Syncing_ = false;
};

// The form class programs derive from.
class TForm : public TCustomForm {
public:
    FORMS_CLASS
    explicit TForm(TComponent* owner) : TCustomForm(owner) {}
};
