#include "platform/forms/HintWindow.h"

const TClassInfo& THintWindow::StaticClassInfo() {
    static const TClassInfo info("THintWindow", &TCustomControl::StaticClassInfo());
    return info;
}

THintWindow::THintWindow(TComponent* owner) : TCustomControl(owner) {
    Visible_ = false;
    Color_ = clInfoBk;
    ParentFont_ = false;
    Font_.SetColor(clInfoText);
}

void THintWindow::CreateParams(TCreateParams& params) {
    TCustomControl::CreateParams(params);
    params.Style = WS_POPUP | WS_BORDER;
    params.ExStyle = WS_EX_TOPMOST | WS_EX_TOOLWINDOW;
    params.WndParent = nullptr;
}

void THintWindow::ActivateHint(TPoint screen, const std::string& hint) {
    SetText(hint);
    TSize size = Canvas_.TextExtent(hint.empty() ? " " : hint);
    SetBounds(screen.x, screen.y, size.cx + 8, size.cy + 4);
    HandleNeeded();
    SetVisible(true);
    Invalidate();
}

void THintWindow::ReleaseHint() {
    SetVisible(false);
}

void THintWindow::VisibleChanged() {
    if (Handle_) ShowWindow(Handle_, Visible_ ? SW_SHOWNA : SW_HIDE);
}

void THintWindow::Paint() {
    TRect r = ClientRect();
    Canvas_.FillRect(r);
    Canvas_.Brush().SetStyle(TBrushStyle::bsClear);
    r.left += 3;
    Canvas_.DrawText(Text_, r, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
}
