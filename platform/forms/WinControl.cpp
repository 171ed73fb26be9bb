/*
 * Ties each windowed control to a platform window and turns the window's messages into calls on
 * the control. CreateWnd makes the window and enters it in a shared map; formsWindowProc looks the
 * control up there and calls its WndProc, which sends painting, mouse and keys to their own
 * methods and hands the rest to DefaultHandler. Children without a window are painted, and given
 * their mouse events, by the parent that lists them in Controls_. WM_NCDESTROY takes the window
 * out of the map again, so a control can lose its window and get a new one.
 */
#include "platform/forms/WinControl.h"

#include "platform/dialogs.h"
#include "platform/forms/Application.h"
#include "platform/forms/Exception.h"
#include "platform/forms/Form.h"

#include <algorithm>
#include <map>

namespace {

std::map<HWND, TWinControl*>& controlsByWindow() {
    // Made at first use, so a control created during static initialization finds the map ready.
    static std::map<HWND, TWinControl*> all;
    return all;
}

TWinControl* creating = nullptr; // the control whose window CreateWindowEx is making
bool tabMoved = false;           // the focus moved on a Tab: its character is not typed

void registerFormsClass() {
    WNDCLASS wc{};
    if (GetClassInfo(nullptr, FORMS_WINDOW_CLASS, &wc)) return;
    // Without this style the window gets no double click messages, and MouseMessage would see two
    // plain presses.
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = formsWindowProc;
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.lpszClassName = FORMS_WINDOW_CLASS;
    RegisterClass(&wc);
    registerStandardControlClasses();
}

TMouseButton buttonOf(UINT message) {
    switch (message) {
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_RBUTTONDBLCLK:
        return TMouseButton::mbRight;
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
    case WM_MBUTTONDBLCLK:
        return TMouseButton::mbMiddle;
    default:
        return TMouseButton::mbLeft;
    }
}

TShiftState shiftOf(WPARAM keys) {
    TShiftState s = 0;
    if (keys & MK_SHIFT) s |= ssShift;
    if (keys & MK_CONTROL) s |= ssCtrl;
    if (keys & MK_LBUTTON) s |= ssLeft;
    if (keys & MK_RBUTTON) s |= ssRight;
    if (keys & MK_MBUTTON) s |= ssMiddle;
    // A mouse message carries Shift, Ctrl and the buttons in wParam but not Alt, so Alt is asked
    // for; a negative state means the key is down.
    if (GetKeyState(VK_MENU) < 0) s |= ssAlt;
    return s;
}

// Of the controls with one alignment, the order they are laid out in: by
// where they stand now along the edge they cling to, so that the order
// they were placed in at creation stays.
int alignKey(const TControl* c) {
    switch (c->Align()) {
    case TAlign::alTop:
        return c->Top();
    case TAlign::alBottom:
        // Negated so that the control nearest the edge sorts first: bottoms at 300 and 280 give
        // -300 and -280, and the one at 300 keeps the edge. The right side works the same way.
        return -(c->Top() + c->Height());
    case TAlign::alLeft:
        return c->Left();
    case TAlign::alRight:
        return -(c->Left() + c->Width());
    default:
        return 0;
    }
}

} // namespace

TShiftState KeyShiftState() {
    TShiftState s = 0;
    if (GetKeyState(VK_SHIFT) < 0) s |= ssShift;
    if (GetKeyState(VK_CONTROL) < 0) s |= ssCtrl;
    if (GetKeyState(VK_MENU) < 0) s |= ssAlt;
    return s;
}

LRESULT formsWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    TWinControl* control = TWinControl::FromHandle(window);
    // The first messages of a window arrive while CreateWindowEx is still running, before its
    // handle is known to CreateWnd. The control being created claims the handle here; once it has
    // one, it claims no other window.
    if (!control && creating && !creating->Handle_) {
        control = creating;
        control->Handle_ = window;
        controlsByWindow()[window] = control;
    }
    if (!control) return DefWindowProc(window, message, wParam, lParam);
    TEventScope scope;
    // An exception must not pass through the platform code that called this procedure, so it is
    // shown here and the message answered with 0.
    try {
        return control->WndProc(message, wParam, lParam);
    } catch (const std::exception& e) {
        ShowHandlerException(e);
        return 0;
    }
}

const TClassInfo& TWinControl::StaticClassInfo() {
    static const TClassInfo info("TWinControl", &TControl::StaticClassInfo(), [](TClassInfo& c) {
        // Publishing these two makes them readable and writable by name in the classes that
        // descend from this one.
        c.Bool<TWinControl>("TabStop", &TWinControl::TabStop, &TWinControl::SetTabStop);
        c.Int<TWinControl>("TabOrder", &TWinControl::TabOrder, &TWinControl::SetTabOrder);
    });
    return info;
}

TWinControl::TWinControl(TComponent* owner) : TControl(owner) {}

TWinControl::~TWinControl() {
    // The window goes while the children are still listed, because DestroyWnd walks Controls_ to
    // save their texts. Overrides in derived classes no longer run at this point.
    DestroyHandle();
    while (!Controls_.empty()) {
        TControl* child = Controls_.back();
        Controls_.pop_back();
        // The child is off the list and has no parent before its destructor runs, so nothing it
        // does there reaches back into this half destroyed control.
        child->Parent_ = nullptr;
        delete child;
    }
    if (WindowFont_) DeleteObject(WindowFont_);
}

TWinControl* TWinControl::FromHandle(HWND window) {
    auto& all = controlsByWindow();
    auto at = all.find(window);
    return at == all.end() ? nullptr : at->second;
}

HWND TWinControl::Handle() {
    if (Handle_) return Handle_;
    if (Parent_) {
        // If the parent has no window yet, making it also makes this one, through the loop in
        // CreateWnd. If it already had one, the next line makes this window alone.
        Parent_->HandleNeeded(); // makes the children's windows too
        if (!Handle_) CreateWnd();
        return Handle_;
    }
    if (!IsTopLevel()) throw EInvalidOperation("Control '" + Name() + "' has no parent window");
    CreateWnd();
    return Handle_;
}

void TWinControl::CreateParams(TCreateParams& params) {
    params.WinClassName = FORMS_WINDOW_CLASS;
    params.Caption = Text_;
    params.Style = WS_CHILD | WS_CLIPCHILDREN | WS_CLIPSIBLINGS | (Visible_ ? WS_VISIBLE : 0) |
                   (Enabled_ ? 0 : WS_DISABLED) | (TabStop_ ? WS_TABSTOP : 0);
    params.X = Left_, params.Y = Top_, params.Width = Width_, params.Height = Height_;
    // Takes the parent's handle as it is, without creating it, so the parent's window must come
    // first; Handle and CreateWnd keep that order.
    params.WndParent = Parent_ ? Parent_->Handle_ : nullptr;
}

void TWinControl::CreateWnd() {
    registerFormsClass();
    TCreateParams p;
    CreateParams(p);
    // Creating a window can run handlers that create another control's window, so the control in
    // progress is remembered and put back. This also happens before the failure below is raised.
    TWinControl* outer = creating;
    creating = this;
    HWND window = CreateWindowEx(p.ExStyle, p.WinClassName.c_str(), p.Caption.c_str(), p.Style, p.X, p.Y,
                                 p.Width, p.Height, p.WndParent, nullptr, nullptr, nullptr);
    creating = outer;
    if (!window) throw EInvalidOperation("Cannot create a window for " + ClassName() + " '" + Name() + "'");
    // Windows of the forms class got their handle from formsWindowProc during the call above; the
    // ones still without it have a procedure of their own.
    if (!Handle_) {
        // A standard control of the platform: its own procedure stays behind ours.
        Handle_ = window;
        controlsByWindow()[window] = this;
        // From here on messages reach formsWindowProc first, and DefaultHandler passes on to the
        // old procedure what the control does not use up.
        OriginalProc_ = reinterpret_cast<WNDPROC>(
            SetWindowLongPtr(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&formsWindowProc)));
        // A font set before there was a window could not be sent to it.
        UpdateWindowFont();
    }
    // Children come after this control has its handle, since they are created inside it. Those
    // that already have a window are left alone.
    for (TControl* child : Controls_)
        if (child->IsWindowed() && !static_cast<TWinControl*>(child)->Handle_)
            static_cast<TWinControl*>(child)->CreateWnd();
    Realign();
}

void TWinControl::DestroyWnd() {
    // In a standard control the user may have changed the text without Text_ knowing. It is read
    // back before the window goes, and CreateParams gives it to the next window as its caption.
    if (IsStandardControl()) {
        char buffer[4096];
        int length = GetWindowText(Handle_, buffer, sizeof buffer);
        Text_.assign(buffer, size_t(std::max(0, length)));
    }
    for (TControl* child : Controls_)
        if (child->IsWindowed()) static_cast<TWinControl*>(child)->DestroyWnd();
}

void TWinControl::DestroyHandle() {
    if (!Handle_) return;
    DestroyWnd();
    HWND window = Handle_;
    DestroyWindow(window); // WM_NCDESTROY lets go of this one and the children
    // Normally WM_NCDESTROY has already cleared Handle_. This covers a window whose last message
    // did not reach WndProc, so that no stale handle stays in the map.
    if (Handle_ == window) {
        controlsByWindow().erase(window);
        Handle_ = nullptr;
        OriginalProc_ = nullptr;
    }
}

void TWinControl::RecreateWnd() {
    if (!Handle_) return;
    // Asked before the old window goes, as the focus is lost with it. A control without a window
    // needs no new one: the next CreateWnd reads the current settings anyway.
    bool focused = Focused();
    DestroyHandle();
    CreateWnd();
    if (focused) SetFocus();
}

void TWinControl::InsertControl(TControl* control) {
    // Set before CreateWnd, which takes the parent window from it. The control is not removed from
    // an earlier parent here, so the caller must have done that.
    control->Parent_ = this;
    Controls_.push_back(control);
    if (control->IsWindowed()) {
        auto* w = static_cast<TWinControl*>(control);
        // A new windowed control goes to the end of the tab order.
        TabList_.push_back(w);
        if (Handle_ && !w->Handle_) w->CreateWnd();
    } else {
        control->Invalidate();
    }
    control->ParentColorChanged();
    control->ParentFontChanged();
    if (control->Align_ != TAlign::alNone) Realign();
    ControlInserted(control);
}

void TWinControl::RemoveControl(TControl* control) {
    auto at = std::find(Controls_.begin(), Controls_.end(), control);
    if (at == Controls_.end()) return;
    // The control holding the mouse may be the one removed or lie somewhere inside it; left set,
    // MouseControl_ would send the next mouse message to a control that is gone.
    if (MouseControl_ == control || (MouseControl_ && control->IsWindowed() &&
                                     static_cast<TWinControl*>(control)->ContainsControl(MouseControl_)))
        MouseControl_ = nullptr;
    if (control->IsWindowed())
        static_cast<TWinControl*>(control)->DestroyHandle();
    else
        control->Invalidate();
    // Searched for again, because destroying the window can run handlers that change Controls_ and
    // make the earlier position invalid.
    Controls_.erase(std::find(Controls_.begin(), Controls_.end(), control));
    std::erase(TabList_, control);
    control->Parent_ = nullptr;
    if (control->Align_ != TAlign::alNone && !Destroying()) Realign();
    if (!Destroying()) ControlRemoved(control);
}

void TWinControl::SetChildOrder(TControl* control, bool top) {
    auto at = std::find(Controls_.begin(), Controls_.end(), control);
    if (at == Controls_.end()) return;
    Controls_.erase(at);
    // The end of Controls_ is the top: PaintControls draws it last and ControlAtPos tries it
    // first. Windowed controls are also moved in the platform's own order, which the list does not
    // affect.
    if (top)
        Controls_.push_back(control);
    else
        Controls_.insert(Controls_.begin(), control);
    if (control->IsWindowed()) {
        auto* w = static_cast<TWinControl*>(control);
        if (w->Handle_)
            SetWindowPos(w->Handle_, top ? HWND_TOP : HWND_BOTTOM, 0, 0, 0, 0,
                         SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    } else {
        control->Invalidate();
    }
    // Controls with the same alignment and equal layout keys are laid out in list order, so the
    // new order can move them.
    if (control->Align_ != TAlign::alNone) Realign();
}

TControl* TWinControl::ControlAtPos(TPoint point, bool allowDisabled, bool allowWindowed) const {
    for (auto it = Controls_.rbegin(); it != Controls_.rend(); ++it) {
        TControl* c = *it;
        if (c->IsWindowed() && !allowWindowed) continue;
        // A hidden or, unless allowed, disabled control does not block the search: the point falls
        // through to the control beneath it.
        if (!c->Visible_ || (!c->Enabled_ && !allowDisabled)) continue;
        TRect r = c->BoundsRect();
        if (PtInRect(&r, point)) return c;
    }
    return nullptr;
}

bool TWinControl::ContainsControl(const TControl* control) const {
    // A control contains itself, and a null control gives false.
    for (const TControl* c = control; c; c = c->Parent_)
        if (c == this) return true;
    return false;
}

void TWinControl::EnableAlign() {
    // Disabling nests: from a count of 2 the first call lays nothing out and the second does. A
    // call at 0 does nothing.
    if (AlignDisabled_ > 0 && --AlignDisabled_ == 0) Realign();
}

void TWinControl::Realign() {
    // Moving the children can lead back here, for instance through WM_SIZE, and Realigning_ stops
    // that from starting a layout inside the one under way.
    if (AlignDisabled_ || Realigning_ || Loading()) return;
    Realigning_ = true;
    TRect rect = AlignRect();
    AlignControls(rect);
    Realigning_ = false;
}

TRect TWinControl::AlignRect() const {
    return ClientRect();
}

// Each aligned control takes a strip of rect, and what is left goes to the next. In a 200 by 100
// area a top control 20 high gets the full width, a left one 50 wide then gets 50 by 80 below it,
// and the client control gets the remaining 150 by 80. Top and bottom come first, so they span the
// full width and the sides fit between them.
void TWinControl::AlignControls(TRect& rect) {
    for (TAlign align :
         {TAlign::alTop, TAlign::alBottom, TAlign::alLeft, TAlign::alRight, TAlign::alClient}) {
        std::vector<TControl*> list;
        for (TControl* c : Controls_)
            if (c->Align_ == align && c->Visible_) list.push_back(c);
        // Sorted before any of them is moved, because the key is the current position, which
        // SetBounds changes.
        std::stable_sort(list.begin(), list.end(),
                         [](const TControl* a, const TControl* b) { return alignKey(a) < alignKey(b); });
        for (TControl* c : list) {
            int w = rect.right - rect.left, h = rect.bottom - rect.top;
            switch (align) {
            case TAlign::alTop:
                c->SetBounds(rect.left, rect.top, w, c->Height_);
                // Read after SetBounds, so the strip removed is the height the control really has
                // now.
                rect.top += c->Height_;
                break;
            case TAlign::alBottom:
                c->SetBounds(rect.left, rect.bottom - c->Height_, w, c->Height_);
                rect.bottom -= c->Height_;
                break;
            case TAlign::alLeft:
                c->SetBounds(rect.left, rect.top, c->Width_, h);
                rect.left += c->Width_;
                break;
            case TAlign::alRight:
                c->SetBounds(rect.right - c->Width_, rect.top, c->Width_, h);
                rect.right -= c->Width_;
                break;
            default:
                // The rectangle does not shrink here: several client controls all get the same
                // area, one over another.
                c->SetBounds(rect.left, rect.top, w, h);
                break;
            }
        }
    }
}

void TWinControl::SetBounds(int left, int top, int width, int height) {
    TControl::SetBounds(left, top, width, height);
}

void TWinControl::BoundsChanged() {
    if (Handle_) {
        RECT r;
        GetWindowRect(Handle_, &r);
        POINT p{r.left, r.top};
        // The window rectangle is in screen coordinates, while a child's Left_ and Top_ count from
        // its parent's client area. GetParent can also return the owner of a window that is no
        // child, hence the style test.
        if (HWND parent = GetParent(Handle_); parent && (GetWindowLong(Handle_, GWL_STYLE) & WS_CHILD))
            ::ScreenToClient(parent, &p);
        // Moves the window when it differs, so bounds that were taken from the window itself do
        // not move it again.
        if (p.x != Left_ || p.y != Top_ || r.right - r.left != Width_ || r.bottom - r.top != Height_)
            MoveWindow(Handle_, Left_, Top_, Width_, Height_, TRUE);
    }
    Realign();
}

TPoint TWinControl::ClientOrigin() const {
    if (Handle_) {
        POINT p{0, 0};
        ::ClientToScreen(Handle_, &p);
        return p;
    }
    return TControl::ClientOrigin();
}

TRect TWinControl::ClientRect() const {
    if (!Handle_) return TControl::ClientRect();
    RECT r;
    GetClientRect(Handle_, &r);
    return r;
}

void TWinControl::Invalidate() {
    if (Handle_) InvalidateRect(Handle_, nullptr, TRUE);
}

void TWinControl::Update() {
    if (Handle_) UpdateWindow(Handle_);
}

int TWinControl::TabOrder() const {
    if (!Parent_) return -1;
    const auto& list = Parent_->TabList_;
    auto at = std::find(list.begin(), list.end(), this);
    // The order is not stored but found as the place in the parent's list, so it has no gaps or
    // duplicates; -1 means no parent or no entry.
    return at == list.end() ? -1 : int(at - list.begin());
}

// A control takes its place in its parent's tab list; the others move up
// or down one. An order past the end, or below 0, puts it last.
void TWinControl::SetTabOrder(int order) {
    if (!Parent_) return;
    auto& list = Parent_->TabList_;
    auto at = std::find(list.begin(), list.end(), this);
    if (at == list.end()) return;
    // Taken out first, so the order counts places among the others: moving A to 2 in A, B, C, D
    // leaves B, C, D and gives B, C, A, D.
    list.erase(at);
    if (order < 0 || order >= int(list.size())) order = int(list.size());
    list.insert(list.begin() + order, this);
}

void TWinControl::GetTabOrderList(std::vector<TWinControl*>& list) const {
    for (TWinControl* w : TabList_) {
        // A container comes just before its own controls. Hidden and disabled ones are listed too,
        // so the caller has to check whether they can take the focus.
        list.push_back(w);
        w->GetTabOrderList(list);
    }
}

bool TWinControl::CanFocus() const {
    // One hidden or disabled ancestor is enough to refuse the focus.
    for (const TControl* c = this; c; c = c->Parent_)
        if (!c->Visible_ || !c->Enabled_) return false;
    return true;
}

bool TWinControl::Focused() const {
    // True for the control's own window alone, not when a child inside it has the focus.
    return Handle_ && GetFocus() == Handle_;
}

void TWinControl::SetFocus() {
    if (!CanFocus()) throw EInvalidOperation("Cannot focus a disabled or invisible window");
    ::SetFocus(Handle());
}

// Receives the notification code of a WM_COMMAND that this control's window sent to its parent;
// WndProc of the parent passes it back here. The base class ignores it.
void TWinControl::CommandNotify(WORD) {}

void TWinControl::KeyDown(int& key, TShiftState shift) {
    // The key is passed by reference, and a handler that sets it to 0 uses it up; KeyMessage then
    // skips the steps that follow.
    if (OnKeyDown) OnKeyDown(this, key, shift);
}

void TWinControl::KeyUp(int& key, TShiftState shift) {
    if (OnKeyUp) OnKeyUp(this, key, shift);
}

void TWinControl::KeyPress(char& key) {
    if (OnKeyPress) OnKeyPress(this, key);
}

void TWinControl::TextChanged() {
    if (Handle_) SetWindowText(Handle_, Text_.c_str());
    Invalidate();
}

void TWinControl::ColorChanged() {
    for (TControl* c : Controls_)
        c->ParentColorChanged();
    Invalidate();
}

void TWinControl::FontChanged() {
    UpdateWindowFont();
    for (TControl* c : Controls_)
        c->ParentFontChanged();
    Invalidate();
}

void TWinControl::UpdateWindowFont() {
    if (!Handle_ || !IsStandardControl()) return;
    // The window keeps using this font handle and makes no copy, so the font has to live on while
    // the window shows it. Other windows are drawn by the control's own painting and need no
    // message.
    SendMessage(Handle_, WM_SETFONT, WPARAM(Font_.Handle()), TRUE);
}

void TWinControl::EnabledChanged() {
    if (Handle_) EnableWindow(Handle_, Enabled_);
    Invalidate();
}

void TWinControl::VisibleChanged() {
    // Shows the window without activating it, so making a control visible does not take the focus.
    if (Handle_) ShowWindow(Handle_, Visible_ ? SW_SHOWNA : SW_HIDE);
}

void TWinControl::EraseBackground(HDC dc) {
    RECT r;
    GetClientRect(Handle_, &r);
    HBRUSH brush = CreateSolidBrush(ColorToRGB(Color_));
    FillRect(dc, &r, brush);
    DeleteObject(brush);
}

void TWinControl::PaintWindow(HDC) {}

void TWinControl::PaintControls(HDC dc, const TRect& update) {
    // Drawn from the start of the list, so that a later control covers an earlier one, the same
    // order ControlAtPos assumes.
    for (TControl* c : Controls_) {
        if (c->IsWindowed() || !c->Visible_) continue;
        TRect r = c->BoundsRect(), common;
        if (!IntersectRect(&common, &r, &update)) continue;
        // The origin and clipping set for one child must not carry over to the next; RestoreDC
        // undoes both.
        int saved = SaveDC(dc);
        POINT origin;
        GetViewportOrgEx(dc, &origin);
        // Lets the child draw from its own 0, 0: with the origin at 0, 0, a child at 30, 10 has
        // its first pixel land there. The shift is added to the origin already set, which need not
        // be zero.
        SetViewportOrgEx(dc, origin.x + c->Left_, origin.y + c->Top_, nullptr);
        IntersectClipRect(dc, 0, 0, c->Width_, c->Height_);
        c->PaintOn(dc);
        RestoreDC(dc, saved);
    }
}

void TWinControl::PaintHandler() {
    PAINTSTRUCT ps;
    // BeginPaint also marks the area as painted; without it the platform would keep sending
    // WM_PAINT.
    HDC dc = BeginPaint(Handle_, &ps);
    if (dc) {
        PaintWindow(dc);
        // Comes after the control's own drawing, so the children without windows appear on top of
        // it.
        PaintControls(dc, ps.rcPaint);
    }
    EndPaint(Handle_, &ps);
}

LRESULT TWinControl::DefaultHandler(UINT message, WPARAM wParam, LPARAM lParam) {
    // A standard control does its real work in this procedure, such as editing and drawing its
    // text.
    if (OriginalProc_) return CallWindowProc(OriginalProc_, Handle_, message, wParam, lParam);
    return DefWindowProc(Handle_, message, wParam, lParam);
}

LRESULT TWinControl::MouseMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    // These macros keep the sign: while the mouse is captured, a position left of or above the
    // window is negative.
    TPoint p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    POINT screen = p;
    ::ClientToScreen(Handle_, &screen);
    // A drag under way takes the message, and neither this control nor a child sees it.
    if (TControl::HandleDragMouse(message, screen)) return 0;
    TShiftState shift = shiftOf(wParam);
    TMouseButton button = buttonOf(message);
    bool down = message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN || message == WM_MBUTTONDOWN;
    bool dbl = message == WM_LBUTTONDBLCLK || message == WM_RBUTTONDBLCLK || message == WM_MBUTTONDBLCLK;
    bool up = message == WM_LBUTTONUP || message == WM_RBUTTONUP || message == WM_MBUTTONUP;
    // The child that was pressed stays the target until the last button is released, even when the
    // pointer leaves it.
    TControl* target = MouseControl_;
    if ((down || dbl) && !target) {
        target = ControlAtPos(p, false);
        if (target) {
            MouseControl_ = target;
            // Keeps the moves and the release coming when the pointer leaves the window; otherwise
            // the child could wait for a release that is never delivered.
            SetCapture(Handle_);
        }
    } else if (!target && !up) {
        target = ControlAtPos(p, false); // a move over a graphic child is its own
    }
    if (Application) Application->MouseOver(target ? target : this, down || dbl || up);
    if (!target) {
        // Windows of the forms class do not take the focus on a press by themselves. Standard
        // controls see to it in their own procedure, reached through DefaultHandler below.
        if (down && !IsStandardControl() && TabStop_ && CanFocus()) ::SetFocus(Handle_);
        if (down || dbl)
            MouseDown(button, shift | (dbl ? unsigned(ssDouble) : 0u), p.x, p.y);
        else if (up)
            MouseUp(button, shift, p.x, p.y);
        else
            MouseMove(shift, p.x, p.y);
        if (dbl) DblClick();
        return DefaultHandler(message, wParam, lParam);
    }
    // From window to child coordinates: a press at 35, 14 on a child at 30, 10 arrives as 5, 4.
    int x = p.x - target->Left_, y = p.y - target->Top_;
    if (down || dbl) {
        target->MouseDown(button, shift | (dbl ? unsigned(ssDouble) : 0u), x, y);
        // The MouseDown handler may have removed the child, in which case RemoveControl has
        // cleared MouseControl_ and the target must not be used again.
        if (dbl && MouseControl_ == target) target->DblClick();
    } else if (up) {
        // On a release wParam holds the buttons still down, so the child keeps the mouse until the
        // last one is up. It is let go before MouseUp, so the handler already runs without the
        // capture.
        if (!(wParam & (MK_LBUTTON | MK_RBUTTON | MK_MBUTTON))) {
            MouseControl_ = nullptr;
            if (GetCapture() == Handle_) ReleaseCapture();
        }
        target->MouseUp(button, shift, x, y);
    } else {
        target->MouseMove(shift, x, y);
    }
    return 0;
}

void TWinControl::KeyMessage(UINT message, WPARAM wParam, LPARAM, bool& handled) {
    TCustomForm* form = ParentForm();
    // The form sees the key before the control does. When the form itself has the focus this is
    // off, or it would get the key twice.
    bool preview = form && form != this && form->KeyPreview();
    if (message == WM_CHAR) {
        char c = char(wParam);
        // The Tab press moved the focus, so its character arrives at the newly focused control.
        // That is why the flag is shared by all controls and not kept in one.
        if (c == '\t' && tabMoved) {
            tabMoved = false;
            handled = true;
            return;
        }
        if (preview) form->KeyPress(c);
        if (c) KeyPress(c);
        handled = c == 0;
        return;
    }
    int key = int(wParam);
    TShiftState shift = KeyShiftState();
    bool isDown = message == WM_KEYDOWN || message == WM_SYSKEYDOWN;
    if (isDown) {
        if (preview) form->KeyDown(key, shift);
        if (key) KeyDown(key, shift);
        // Shortcuts come after the control, so a control that uses a key up keeps it from the
        // form's shortcuts.
        if (key && form && form->IsShortCut(key, shift)) key = 0;
        // A control that wants Tab for itself sets the key to 0 in KeyDown and so does not get
        // here. Shift reverses the direction; with Ctrl or Alt the key goes on to default
        // handling.
        if (key == VK_TAB && form && !(shift & (ssCtrl | ssAlt))) {
            form->SelectNext(this, !(shift & ssShift));
            tabMoved = true;
            key = 0;
        }
    } else {
        if (preview) form->KeyUp(key, shift);
        if (key) KeyUp(key, shift);
    }
    handled = key == 0;
}

LRESULT TWinControl::WndProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // A case that returns has dealt with the message; one that breaks passes it on to
    // DefaultHandler at the end.
    switch (message) {
    case WM_PAINT:
        // Standard controls paint and erase themselves in their original procedure.
        if (IsStandardControl()) break;
        PaintHandler();
        return 0;
    case WM_ERASEBKGND:
        if (IsStandardControl()) break;
        // A child's edges and scroll bars around its client area are the
        // platform's to draw; a form's frame the platform draws of itself.
        if (!IsTopLevel()) DefaultHandler(WM_NCPAINT, 0, 0);
        EraseBackground(reinterpret_cast<HDC>(wParam));
        // A result other than 0 tells the platform that the background is done.
        return 1;
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
    case WM_MBUTTONDBLCLK:
        return MouseMessage(message, wParam, lParam);
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP:
    case WM_CHAR: {
        bool handled = false;
        KeyMessage(message, wParam, lParam, handled);
        if (handled) return 0;
        break;
    }
    case WM_COMMAND:
        // Zero here means a menu or accelerator command. Otherwise it is the child window that
        // sent the notification, and the child's control is the one to handle it.
        if (lParam) {
            if (TWinControl* child = FromHandle(reinterpret_cast<HWND>(lParam))) {
                child->CommandNotify(HIWORD(wParam));
                return 0;
            }
        }
        break;
    case WM_SETFOCUS:
        if (OnEnter) OnEnter(this);
        break;
    case WM_KILLFOCUS:
        if (OnExit) OnExit(this);
        break;
    case WM_SIZE:
        Realign();
        break;
    case WM_NCDESTROY: {
        // The last message a window gets. It is passed on first, because DefaultHandler needs both
        // Handle_ and OriginalProc_; after that they are cleared, and the control is ready for a
        // new window.
        LRESULT result = DefaultHandler(message, wParam, lParam);
        controlsByWindow().erase(Handle_);
        Handle_ = nullptr;
        OriginalProc_ = nullptr;
        MouseControl_ = nullptr;
        return result;
    }
    default:
        break;
    }
    return DefaultHandler(message, wParam, lParam);
}
