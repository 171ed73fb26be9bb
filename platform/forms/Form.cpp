#include "platform/forms/Form.h"

#include "platform/forms/Application.h"
#include "platform/forms/Exception.h"
#include "platform/forms/MainMenu.h"
#include "platform/menus.h"

#include <algorithm>
#include <functional>

// FormsTest.cpp: the test script queued for the next modal form, if any.
bool runModalScript(TCustomForm* form);

const TClassInfo& TCustomForm::StaticClassInfo() {
    static const TClassInfo info("TCustomForm", &TCustomControl::StaticClassInfo(), [](TClassInfo& c) {
        c.Enum<TCustomForm, TFormBorderStyle>(
            "BorderStyle", "TFormBorderStyle",
            {"bsNone", "bsSingle", "bsSizeable", "bsDialog", "bsToolWindow", "bsSizeToolWin"},
            &TCustomForm::BorderStyle, &TCustomForm::SetBorderStyle);
        c.Enum<TCustomForm, TFormStyle>("FormStyle", "TFormStyle",
                                        {"fsNormal", "fsMDIChild", "fsMDIForm", "fsStayOnTop"},
                                        &TCustomForm::FormStyle, &TCustomForm::SetFormStyle);
        c.Enum<TCustomForm, TPosition>("Position", "TPosition",
                                       {"poDesigned", "poDefault", "poDefaultPosOnly", "poDefaultSizeOnly",
                                        "poScreenCenter", "poDesktopCenter", "poMainFormCenter",
                                        "poOwnerFormCenter"},
                                       &TCustomForm::Position, &TCustomForm::SetPosition);
        c.Bool<TCustomForm>("KeyPreview", &TCustomForm::KeyPreview, &TCustomForm::SetKeyPreview);
        c.Int<TCustomForm>("ModalResult", &TCustomForm::ModalResult, &TCustomForm::SetModalResult,
                           "TModalResult");
    });
    return info;
}

const TClassInfo& TForm::StaticClassInfo() {
    static const TClassInfo info("TForm", &TCustomForm::StaticClassInfo());
    return info;
}

TCustomForm::TCustomForm(TComponent* owner) : TCustomControl(owner) {
    Visible_ = false;
    Left_ = 0, Top_ = 0, Width_ = 320, Height_ = 240;
    ParentFont_ = false;
    if (Application) Application->AddForm(this);
}

TCustomForm::~TCustomForm() {
    if (Application) Application->RemoveForm(this);
}

void TCustomForm::AfterConstruction() {
    if (OnCreate) OnCreate(this);
}

void TCustomForm::BeforeDestruction() {
    if (OnDestroy) OnDestroy(this);
}

DWORD TCustomForm::WindowStyle() const {
    switch (BorderStyle_) {
    case TFormBorderStyle::bsNone:
        return WS_POPUP;
    case TFormBorderStyle::bsSingle:
        return WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_BORDER;
    case TFormBorderStyle::bsDialog:
        return WS_POPUP | WS_CAPTION | WS_SYSMENU;
    case TFormBorderStyle::bsToolWindow:
        return WS_CAPTION | WS_SYSMENU;
    case TFormBorderStyle::bsSizeToolWin:
        return WS_CAPTION | WS_SYSMENU | WS_THICKFRAME;
    case TFormBorderStyle::bsSizeable:
        break;
    }
    return WS_OVERLAPPEDWINDOW;
}

DWORD TCustomForm::WindowExStyle() const {
    DWORD ex = 0;
    if (BorderStyle_ == TFormBorderStyle::bsDialog) ex |= WS_EX_DLGMODALFRAME;
    if (BorderStyle_ == TFormBorderStyle::bsToolWindow || BorderStyle_ == TFormBorderStyle::bsSizeToolWin)
        ex |= WS_EX_TOOLWINDOW;
    if (FormStyle_ == TFormStyle::fsStayOnTop) ex |= WS_EX_TOPMOST;
    return ex;
}

void TCustomForm::CreateParams(TCreateParams& params) {
    TCustomControl::CreateParams(params);
    params.Style = WindowStyle() | WS_CLIPCHILDREN | (Enabled_ ? 0 : WS_DISABLED);
    params.ExStyle = WindowExStyle();
    params.WndParent = nullptr;
}

void TCustomForm::CreateWnd() {
    TCustomControl::CreateWnd();
    if (Menu_) {
        Menu_->SetWindow(Handle_);
        ::SetMenu(Handle_, Menu_->Handle());
        Realign(); // the bar took room from the client area
    }
    if (Visible_) ShowWindow(Handle_, SW_SHOW);
}

void TCustomForm::SetBorderStyle(TFormBorderStyle style) {
    if (style == BorderStyle_) return;
    BorderStyle_ = style;
    RecreateWnd();
}

void TCustomForm::SetFormStyle(TFormStyle style) {
    if (style == FormStyle_) return;
    FormStyle_ = style;
    RecreateWnd();
}

void TCustomForm::SetWindowState(TWindowState state) {
    WindowState_ = state;
    if (Handle_ && Visible_)
        ShowWindow(Handle_, state == TWindowState::wsMaximized   ? SW_MAXIMIZE
                            : state == TWindowState::wsMinimized ? SW_MINIMIZE
                                                                 : SW_RESTORE);
}

void TCustomForm::SetMenu(TMainMenu* menu) {
    if (menu == Menu_) return;
    if (Menu_) Menu_->SetWindow(nullptr);
    Menu_ = menu;
    if (menu) menu->FreeNotification(this);
    if (Handle_) {
        if (menu) menu->SetWindow(Handle_);
        ::SetMenu(Handle_, menu ? menu->Handle() : nullptr);
        Realign();
    }
}

void TCustomForm::Notification(TComponent* component, TOperation operation) {
    TCustomControl::Notification(component, operation);
    if (operation == TOperation::opRemove && component == Menu_) {
        if (Handle_) ::SetMenu(Handle_, nullptr);
        Menu_ = nullptr;
    }
}

bool TCustomForm::Active() const {
    return Handle_ && GetActiveWindow() == Handle_;
}

TRect TCustomForm::ClientRect() const {
    if (Handle_) return TCustomControl::ClientRect();
    RECT frame{0, 0, 0, 0};
    AdjustWindowRectEx(&frame, WindowStyle(), Menu_ != nullptr, WindowExStyle());
    return Rect(0, 0, std::max(0, int(Width_ - (frame.right - frame.left))),
                std::max(0, int(Height_ - (frame.bottom - frame.top))));
}

TPoint TCustomForm::ClientOrigin() const {
    if (Handle_) return TCustomControl::ClientOrigin();
    RECT frame{0, 0, 0, 0};
    AdjustWindowRectEx(&frame, WindowStyle(), Menu_ != nullptr, WindowExStyle());
    return Point(Left_ - frame.left, Top_ - frame.top);
}

void TCustomForm::PlaceOnShow() {
    if (Placed_) return;
    Placed_ = true;
    int sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
    switch (Position_) {
    case TPosition::poScreenCenter:
    case TPosition::poDesktopCenter:
        SetBounds((sw - Width_) / 2, (sh - Height_) / 2, Width_, Height_);
        break;
    case TPosition::poMainFormCenter:
    case TPosition::poOwnerFormCenter: {
        TCustomForm* main = Application ? Application->MainForm() : nullptr;
        if (main && main != this)
            SetBounds(main->Left() + (main->Width() - Width_) / 2,
                      main->Top() + (main->Height() - Height_) / 2, Width_, Height_);
        else
            SetBounds((sw - Width_) / 2, (sh - Height_) / 2, Width_, Height_);
        break;
    }
    default:
        break;
    }
}

void TCustomForm::VisibleChanged() {
    if (Visible_) {
        PlaceOnShow();
        HandleNeeded();
        if (OnShow) OnShow(this);
        if (!Visible_) return;
        ShowWindow(Handle_, WindowState_ == TWindowState::wsMaximized ? SW_SHOWMAXIMIZED : SW_SHOW);
        SetActiveWindow(Handle_);
    } else {
        if (OnHide) OnHide(this);
        if (Handle_) ShowWindow(Handle_, SW_HIDE);
    }
}

void TCustomForm::BoundsChanged() {
    if (Syncing_) {
        Realign();
        return;
    }
    if (Handle_) MoveWindow(Handle_, Left_, Top_, Width_, Height_, TRUE);
    Realign();
}

void TCustomForm::SyncBoundsFromWindow() {
    RECT r;
    GetWindowRect(Handle_, &r);
    Syncing_ = true;
    TControl::SetBounds(r.left, r.top, r.right - r.left, r.bottom - r.top);
    Syncing_ = false;
}

void TCustomForm::Paint() {
    if (OnPaint) OnPaint(this);
}

bool TCustomForm::CloseQuery() {
    bool canClose = true;
    if (OnCloseQuery) OnCloseQuery(this, canClose);
    return canClose;
}

void TCustomForm::Close() {
    if (Modal_) {
        if (!CloseQuery()) return;
        ModalResult_ = mrCancel;
        return;
    }
    if (!CloseQuery()) return;
    bool isMain = Application && Application->MainForm() == this;
    TCloseAction action = TCloseAction::caHide;
    if (OnClose) OnClose(this, action);
    if (action == TCloseAction::caNone) return;
    if (isMain) {
        Application->Terminate();
        return;
    }
    switch (action) {
    case TCloseAction::caHide:
        Hide();
        break;
    case TCloseAction::caMinimize:
        SetWindowState(TWindowState::wsMinimized);
        break;
    case TCloseAction::caFree:
        Release();
        break;
    default:
        break;
    }
}

TModalResult TCustomForm::ShowModal() {
    if (Visible_ || Modal_) throw EInvalidOperation("Cannot make a visible window modal");
    if (GetCapture()) ReleaseCapture();
    std::vector<HWND> disabled;
    if (Application)
        for (int i = 0; i < Application->FormCount(); i++) {
            TCustomForm* other = Application->Forms(i);
            if (other != this && other->HandleAllocated() && IsWindowVisible(other->Handle()) &&
                IsWindowEnabled(other->Handle())) {
                EnableWindow(other->Handle(), FALSE);
                disabled.push_back(other->Handle());
            }
        }
    Modal_ = true;
    ModalResult_ = mrNone;
    Show();
    runModalScript(this);
    MSG msg;
    while (ModalResult_ == mrNone) {
        if (!GetMessage(&msg, nullptr, 0, 0)) {
            PostQuitMessage(int(msg.wParam));
            ModalResult_ = mrCancel;
            break;
        }
        TranslateMessage(&msg);
        DispatchMessage(&msg);
        if (ModalResult_ != mrNone) {
            // The form may still refuse, or keep itself open from OnClose.
            TCloseAction action = TCloseAction::caHide;
            if (!CloseQuery())
                ModalResult_ = mrNone;
            else if (OnClose)
                OnClose(this, action);
            if (action == TCloseAction::caNone) ModalResult_ = mrNone;
        }
    }
    for (HWND window : disabled)
        if (IsWindow(window)) EnableWindow(window, TRUE);
    Modal_ = false;
    Hide();
    return ModalResult_;
}

bool TCustomForm::IsShortCut(int key, TShiftState shift) {
    return Menu_ && Menu_->IsShortCut(key, shift);
}

void TCustomForm::SelectNext(TWinControl* current, bool forward) {
    std::vector<TWinControl*> all, stops;
    GetTabOrderList(all);
    for (TWinControl* w : all)
        if (w->TabStop() && w->CanFocus()) stops.push_back(w);
    if (stops.empty()) return;
    auto at = std::find(stops.begin(), stops.end(), current);
    size_t index = 0;
    if (at != stops.end()) {
        size_t i = size_t(at - stops.begin());
        index = forward ? (i + 1) % stops.size() : (i + stops.size() - 1) % stops.size();
    }
    stops[index]->SetFocus();
}

LRESULT TCustomForm::WndProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CLOSE:
        Close();
        return 0;
    case WM_COMMAND:
        if (lParam == 0) {
            if (TMenuItem* item = TMenuItem::FromCommand(LOWORD(wParam))) {
                item->Click();
                return 0;
            }
        }
        break;
    case WM_SIZE:
    case WM_MOVE:
        if (Handle_) SyncBoundsFromWindow();
        break;
    case WM_ACTIVATE:
        if (LOWORD(wParam) == WA_INACTIVE) {
            if (OnDeactivate) OnDeactivate(this);
        } else if (OnActivate) {
            OnActivate(this);
        }
        break;
    default:
        break;
    }
    return TCustomControl::WndProc(message, wParam, lParam);
}
