#include "platform/forms/ScrollBox.h"

#include <algorithm>

const TClassInfo& TScrollBox::StaticClassInfo() {
    static const TClassInfo info("TScrollBox", &TCustomControl::StaticClassInfo(), [](TClassInfo& c) {
        c.Enum<TScrollBox, TFormBorderStyle>(
            "BorderStyle", "TBorderStyle",
            {"bsNone", "bsSingle", "bsSizeable", "bsDialog", "bsToolWindow", "bsSizeToolWin"},
            &TScrollBox::BorderStyle, &TScrollBox::SetBorderStyle);
    });
    return info;
}

TScrollBox::TScrollBox(TComponent* owner) : TCustomControl(owner) {
    Width_ = 185, Height_ = 41;
}

void TScrollBox::CreateParams(TCreateParams& params) {
    TCustomControl::CreateParams(params);
    HasBar_ = ContentHeight() - Position_ > Height_ - (BorderStyle_ == TFormBorderStyle::bsSingle ? 4 : 0);
    if (BorderStyle_ == TFormBorderStyle::bsSingle) params.ExStyle |= WS_EX_CLIENTEDGE;
    if (HasBar_) params.Style |= WS_VSCROLL;
}

void TScrollBox::SetBorderStyle(TFormBorderStyle style) {
    if (style == BorderStyle_) return;
    BorderStyle_ = style;
    RecreateWnd();
}

int TScrollBox::ContentHeight() const {
    int bottom = 0;
    for (int i = 0; i < ControlCount(); i++)
        if (Controls(i)->Visible()) bottom = std::max(bottom, Controls(i)->Top() + Controls(i)->Height());
    return bottom + Position_;
}

void TScrollBox::UpdateScrollBar() {
    if (!Handle_) return;
    bool need = ContentHeight() - Position_ > Height_ - (BorderStyle_ == TFormBorderStyle::bsSingle ? 4 : 0);
    if (need != HasBar_) {
        HasBar_ = need;
        RecreateWnd();
    }
}

void TScrollBox::ControlInserted(TControl*) {
    UpdateScrollBar();
}

void TScrollBox::BoundsChanged() {
    TCustomControl::BoundsChanged();
    UpdateScrollBar();
}

void TScrollBox::SetVertScrollPosition(int position) {
    RECT r{0, 0, 0, Height_};
    if (Handle_) GetClientRect(Handle_, &r);
    int most = std::max(0, ContentHeight() - int(r.bottom - r.top));
    position = std::clamp(position, 0, most);
    int delta = Position_ - position;
    if (delta == 0) return;
    Position_ = position;
    DisableAlign();
    for (int i = 0; i < ControlCount(); i++) {
        TControl* c = Controls(i);
        c->SetBounds(c->Left(), c->Top() + delta, c->Width(), c->Height());
    }
    EnableAlign();
    Invalidate();
}

void TScrollBox::ScrollInView(TControl* control) {
    RECT r{0, 0, 0, Height_};
    if (Handle_) GetClientRect(Handle_, &r);
    if (control->Top() < 0)
        SetVertScrollPosition(Position_ + control->Top());
    else if (control->Top() + control->Height() > r.bottom)
        SetVertScrollPosition(Position_ + control->Top() + control->Height() - int(r.bottom));
}

LRESULT TScrollBox::WndProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCLBUTTONDOWN && wParam == WPARAM(HTVSCROLL)) {
        RECT window, client;
        GetWindowRect(Handle_, &window);
        GetClientRect(Handle_, &client);
        int y = GET_Y_LPARAM(lParam) - window.top;
        int page = std::max(1, int(client.bottom) - 16);
        SetVertScrollPosition(Position_ + (y < (window.bottom - window.top) / 2 ? -page : page));
        return 0;
    }
    return TCustomControl::WndProc(message, wParam, lParam);
}
