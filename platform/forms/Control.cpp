#include "platform/forms/Control.h"

#include "platform/forms/Exception.h"
#include "platform/forms/Form.h"
#include "platform/forms/PopupMenu.h"
#include "platform/forms/WinControl.h"
#include "platform/window.h"

#include <cstdlib>

namespace {

// The drag in progress; one at a time, as there is one mouse.
struct DragState {
    TControl* source = nullptr;
    bool started = false; // the mouse moved far enough (or it began at once)
    TPoint start{};       // screen point of the press
    TControl* target = nullptr;
    bool accepted = false; // the target's last answer
};

DragState& drag() {
    static DragState state;
    return state;
}

TControl* controlAtScreen(TPoint screen) {
    HWND window = WindowFromPoint(screen);
    TWinControl* windowed = TWinControl::FromHandle(window);
    while (!windowed && window) {
        window = GetParent(window);
        windowed = TWinControl::FromHandle(window);
    }
    if (!windowed) return nullptr;
    TControl* inner = windowed->ControlAtPos(windowed->ScreenToClient(screen), false);
    return inner ? inner : windowed;
}

void dragTo(TPoint screen) {
    DragState& d = drag();
    TControl* target = controlAtScreen(screen);
    if (target != d.target) {
        if (d.target) {
            TPoint p = d.target->ScreenToClient(screen);
            d.target->DragOver(d.source, p.x, p.y, TDragState::dsDragLeave);
        }
        d.target = target;
        if (target) {
            TPoint p = target->ScreenToClient(screen);
            d.accepted = target->DragOver(d.source, p.x, p.y, TDragState::dsDragEnter);
        }
    } else if (target) {
        TPoint p = target->ScreenToClient(screen);
        d.accepted = target->DragOver(d.source, p.x, p.y, TDragState::dsDragMove);
    }
}

} // namespace

const TClassInfo& TControl::StaticClassInfo() {
    static const TClassInfo info("TControl", &TComponent::StaticClassInfo(), [](TClassInfo& c) {
        c.Int<TControl>("Left", &TControl::Left, &TControl::SetLeft);
        c.Int<TControl>("Top", &TControl::Top, &TControl::SetTop);
        c.Int<TControl>("Width", &TControl::Width, &TControl::SetWidth);
        c.Int<TControl>("Height", &TControl::Height, &TControl::SetHeight);
        c.Enum<TControl, TAlign>("Align", "TAlign",
                                 {"alNone", "alTop", "alBottom", "alLeft", "alRight", "alClient"},
                                 &TControl::Align, &TControl::SetAlign);
        c.Bool<TControl>("Visible", &TControl::Visible, &TControl::SetVisible);
        c.Bool<TControl>("Enabled", &TControl::Enabled, &TControl::SetEnabled);
        c.Int<TControl>("Color", &TControl::Color, &TControl::SetColor, "TColor");
        c.Bool<TControl>("ParentColor", &TControl::ParentColor, &TControl::SetParentColor);
        c.Bool<TControl>("ParentFont", &TControl::ParentFont, &TControl::SetParentFont);
        c.String<TControl>("Caption", &TControl::Caption, &TControl::SetCaption);
        c.String<TControl>("Hint", &TControl::Hint, &TControl::SetHint);
        c.Bool<TControl>("ShowHint", &TControl::ShowHint, &TControl::SetShowHint);
        c.Enum<TControl, TDragMode>("DragMode", "TDragMode", {"dmManual", "dmAutomatic"}, &TControl::DragMode,
                                    &TControl::SetDragMode);
        c.Object<TControl, TPopupMenu>(
            "PopupMenu", "TPopupMenu", [](TControl& o) { return o.PopupMenu(); },
            [](TControl& o, TPopupMenu* menu) { o.SetPopupMenu(menu); });
        c.Events({"OnClick", "OnDblClick", "OnStartDrag"}, "TNotifyEvent");
        c.Events({"OnMouseDown", "OnMouseUp"}, "TMouseEvent");
        c.Events({"OnMouseMove"}, "TMouseMoveEvent");
        c.Events({"OnDragOver"}, "TDragOverEvent");
        c.Events({"OnDragDrop"}, "TDragDropEvent");
        c.Events({"OnEndDrag"}, "TEndDragEvent");
    });
    return info;
}

TControl::TControl(TComponent* owner) : TComponent(owner) {
    Font_.OnChange = [this](TObject*) {
        ParentFont_ = false;
        FontChanged();
    };
}

TControl::~TControl() {
    if (drag().source == this) drag() = DragState{};
    if (drag().target == this) drag().target = nullptr;
    if (Parent_) Parent_->RemoveControl(this);
}

void TControl::SetParent(TWinControl* parent) {
    if (parent == Parent_) return;
    if (parent == this) throw EInvalidOperation("A control cannot be its own parent");
    if (Parent_) Parent_->RemoveControl(this);
    if (parent) parent->InsertControl(this);
}

TCustomForm* TControl::ParentForm() const {
    const TControl* c = this;
    while (c->Parent_)
        c = c->Parent_;
    return dynamic_cast<TCustomForm*>(const_cast<TControl*>(c));
}

void TControl::SetBounds(int left, int top, int width, int height) {
    width = std::max(0, width), height = std::max(0, height);
    if (left == Left_ && top == Top_ && width == Width_ && height == Height_) return;
    bool resized = width != Width_ || height != Height_;
    if (!IsWindowed()) Invalidate();
    Left_ = left, Top_ = top, Width_ = width, Height_ = height;
    BoundsChanged();
    if (!IsWindowed()) Invalidate();
    if (Align_ != TAlign::alNone) RequestAlign();
    if (resized) Resize();
    if (Parent_) Parent_->ControlChanged(this);
}

int TControl::ClientWidth() const {
    TRect r = ClientRect();
    return r.right - r.left;
}

int TControl::ClientHeight() const {
    TRect r = ClientRect();
    return r.bottom - r.top;
}

void TControl::SetClientWidth(int width) {
    SetWidth(Width_ - ClientWidth() + width);
}

void TControl::SetClientHeight(int height) {
    SetHeight(Height_ - ClientHeight() + height);
}

TPoint TControl::ClientOrigin() const {
    if (!Parent_) return Point(Left_, Top_);
    TPoint p = Parent_->ClientOrigin();
    return Point(p.x + Left_, p.y + Top_);
}

TPoint TControl::ClientToScreen(TPoint p) const {
    TPoint o = ClientOrigin();
    return Point(p.x + o.x, p.y + o.y);
}

TPoint TControl::ScreenToClient(TPoint p) const {
    TPoint o = ClientOrigin();
    return Point(p.x - o.x, p.y - o.y);
}

void TControl::SetAlign(TAlign align) {
    if (align == Align_) return;
    Align_ = align;
    RequestAlign();
}

void TControl::RequestAlign() {
    if (Parent_) Parent_->Realign();
}

void TControl::SetVisible(bool visible) {
    if (visible == Visible_) return;
    if (!IsWindowed()) Invalidate();
    Visible_ = visible;
    VisibleChanged();
    if (!IsWindowed()) Invalidate();
    if (Align_ != TAlign::alNone) RequestAlign();
    if (Parent_) Parent_->ControlChanged(this);
}

void TControl::VisibleChanged() {}

bool TControl::Showing() const {
    for (const TControl* c = this; c; c = c->Parent_)
        if (!c->Visible_) return false;
    return true;
}

void TControl::SetEnabled(bool enabled) {
    if (enabled == Enabled_) return;
    Enabled_ = enabled;
    EnabledChanged();
}

void TControl::SetColor(TColor color) {
    ParentColor_ = false;
    if (color == Color_) return;
    Color_ = color;
    ColorChanged();
}

void TControl::SetParentColor(bool parentColor) {
    ParentColor_ = parentColor;
    if (parentColor) ParentColorChanged();
}

void TControl::ParentColorChanged() {
    if (!ParentColor_ || !Parent_ || Parent_->Color() == Color_) return;
    Color_ = Parent_->Color();
    ColorChanged();
}

void TControl::SetParentFont(bool parentFont) {
    ParentFont_ = parentFont;
    if (parentFont) ParentFontChanged();
}

void TControl::ParentFontChanged() {
    if (!ParentFont_ || !Parent_ || Parent_->Font() == Font_) return;
    auto handler = std::move(Font_.OnChange);
    Font_.OnChange = nullptr;
    Font_.Assign(Parent_->Font());
    Font_.OnChange = std::move(handler);
    FontChanged();
}

void TControl::SetText(const std::string& text) {
    if (text == Text_) return;
    Text_ = text;
    TextChanged();
}

void TControl::SetPopupMenu(TPopupMenu* menu) {
    PopupMenu_ = menu;
    if (menu) menu->FreeNotification(this);
}

void TControl::Notification(TComponent* component, TOperation operation) {
    TComponent::Notification(component, operation);
    if (operation == TOperation::opRemove && component == PopupMenu_) PopupMenu_ = nullptr;
}

void TControl::Loaded() {
    TComponent::Loaded();
    if (ParentColor_) ParentColorChanged();
    if (ParentFont_) ParentFontChanged();
}

void TControl::Invalidate() {
    if (!Parent_ || !Visible_) return;
    HWND window = Parent_->HandleAllocated() ? Parent_->Handle() : nullptr;
    if (!window) return;
    TRect r = BoundsRect();
    InvalidateRect(window, &r, TRUE);
}

void TControl::Update() {
    if (Parent_) Parent_->Update();
}

void TControl::Repaint() {
    Invalidate();
    Update();
}

void TControl::BringToFront() {
    if (Parent_) Parent_->SetChildOrder(this, true);
}

void TControl::SendToBack() {
    if (Parent_) Parent_->SetChildOrder(this, false);
}

void TControl::Resize() {
    if (OnResize) OnResize(this);
}

void TControl::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    if (button == TMouseButton::mbLeft) {
        Pressed_ = true;
        if (DragMode_ == TDragMode::dmAutomatic) BeginDrag(false);
    }
    if (OnMouseDown) OnMouseDown(this, button, shift, x, y);
}

void TControl::MouseMove(TShiftState shift, int x, int y) {
    if (OnMouseMove) OnMouseMove(this, shift, x, y);
}

void TControl::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    bool wasPressed = Pressed_;
    if (button == TMouseButton::mbLeft) Pressed_ = false;
    if (OnMouseUp) OnMouseUp(this, button, shift, x, y);
    TRect client = ClientRect();
    bool inside = PtInRect(&client, Point(x, y));
    if (button == TMouseButton::mbLeft && wasPressed && inside && ClicksOnRelease()) Click();
    if (button == TMouseButton::mbRight && inside) {
        TPopupMenu* menu = nullptr;
        for (const TControl* c = this; c && !menu; c = c->Parent_)
            menu = c->PopupMenu_;
        if (menu && menu->AutoPopup()) {
            menu->SetPopupComponent(this);
            TPoint p = ClientToScreen(Point(x, y));
            menu->Popup(p.x, p.y);
        }
    }
}

void TControl::Click() {
    if (OnClick) OnClick(this);
}

void TControl::DblClick() {
    if (OnDblClick) OnDblClick(this);
}

bool TControl::DragOver(TObject* source, int x, int y, TDragState state) {
    bool accept = false;
    if (OnDragOver) {
        accept = true;
        OnDragOver(this, source, x, y, state, accept);
    }
    return accept;
}

void TControl::DragDrop(TObject* source, int x, int y) {
    if (OnDragDrop) OnDragDrop(this, source, x, y);
}

void TControl::BeginDrag(bool immediate) {
    DragState& d = drag();
    d = DragState{};
    d.source = this;
    POINT cursor{};
    GetCursorPos(&cursor);
    d.start = cursor;
    if (immediate) Pressed_ = false;
    // The window that takes the mouse until the drop: the control's own, or
    // its parent's for a graphic control.
    const TControl* holder = this;
    while (holder && !holder->IsWindowed())
        holder = holder->Parent_;
    if (holder) {
        auto* w = static_cast<TWinControl*>(const_cast<TControl*>(holder));
        if (w->HandleAllocated()) SetCapture(w->Handle());
    }
    if (immediate) {
        d.started = true;
        if (OnStartDrag) OnStartDrag(this);
        dragTo(cursor);
    }
}

bool TControl::Dragging() const {
    return drag().source == this;
}

void TControl::EndDrag(bool drop) {
    DragState d = drag();
    if (d.source != this) return;
    drag() = DragState{};
    ReleaseCapture();
    if (!d.started) return;
    POINT cursor{};
    GetCursorPos(&cursor);
    TControl* target = drop && d.accepted ? d.target : nullptr;
    if (target) {
        TPoint p = target->ScreenToClient(cursor);
        target->DragDrop(this, p.x, p.y);
    }
    if (OnEndDrag) {
        TPoint p = target ? target->ScreenToClient(cursor) : Point(0, 0);
        OnEndDrag(this, target, p.x, p.y);
    }
}

bool TControl::HandleDragMouse(UINT message, TPoint screen) {
    DragState& d = drag();
    if (!d.source) return false;
    if (message == WM_MOUSEMOVE) {
        if (!d.started && (std::abs(screen.x - d.start.x) >= 5 || std::abs(screen.y - d.start.y) >= 5)) {
            d.started = true;
            if (d.source->OnStartDrag) d.source->OnStartDrag(d.source);
        }
        if (drag().started) dragTo(screen);
        return true;
    }
    if (message == WM_LBUTTONUP) {
        bool started = d.started;
        d.source->EndDrag(true);
        return started;
    }
    if (message == WM_RBUTTONDOWN || message == WM_RBUTTONUP) {
        d.source->EndDrag(false);
        return true;
    }
    return false;
}
