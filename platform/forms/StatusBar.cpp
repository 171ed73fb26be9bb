#include "platform/forms/StatusBar.h"

const TClassInfo& TStatusBar::StaticClassInfo() {
    static const TClassInfo info("TStatusBar", &TCustomControl::StaticClassInfo(), [](TClassInfo& c) {
        c.Bool<TStatusBar>("SimplePanel", &TStatusBar::SimplePanel, &TStatusBar::SetSimplePanel);
        c.String<TStatusBar>("SimpleText", &TStatusBar::SimpleText, &TStatusBar::SetSimpleText);
    });
    return info;
}

TStatusBar::TStatusBar(TComponent* owner) : TCustomControl(owner) {
    Width_ = 200, Height_ = 19;
    Align_ = TAlign::alBottom;
}

TStatusPanel& TStatusBar::AddPanel(const std::string& text, int width) {
    Panels_.push_back({text, width});
    Invalidate();
    return Panels_.back();
}

void TStatusBar::SetPanelText(int index, const std::string& text) {
    Panels_.at(size_t(index)).Text = text;
    Invalidate();
}

void TStatusBar::SetSimplePanel(bool simple) {
    SimplePanel_ = simple;
    Invalidate();
}

void TStatusBar::SetSimpleText(const std::string& text) {
    SimpleText_ = text;
    Invalidate();
}

void TStatusBar::Paint() {
    TRect client = ClientRect();
    Canvas_.FillRect(client);
    auto cell = [this](TRect r, const std::string& text) {
        Frame3D(&Canvas_, r, clBtnShadow, clBtnHighlight, 1);
        Canvas_.Brush().SetStyle(TBrushStyle::bsClear);
        r.left += 2;
        Canvas_.DrawText(text, r, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
        Canvas_.Brush().SetStyle(TBrushStyle::bsSolid);
    };
    if (SimplePanel_ || Panels_.empty()) {
        cell(Rect(0, 2, client.right, client.bottom), SimplePanel_ ? SimpleText_ : Text_);
        return;
    }
    int x = 0;
    for (size_t i = 0; i < Panels_.size(); i++) {
        int right = i + 1 == Panels_.size() ? int(client.right) : x + Panels_[i].Width;
        cell(Rect(x, 2, right, client.bottom), Panels_[i].Text);
        x = right + 2;
    }
}
