#include "platform/forms/SpinEdit.h"

#include "platform/forms/NumberText.h"

namespace {
constexpr int buttonWidth = 15;
}

const TClassInfo& TSpinEdit::StaticClassInfo() {
    static const TClassInfo info("TSpinEdit", &TCustomControl::StaticClassInfo(), [](TClassInfo& c) {
        c.Int<TSpinEdit>("Value", &TSpinEdit::Value, &TSpinEdit::SetValue);
        c.Int<TSpinEdit>("MinValue", &TSpinEdit::MinValue, &TSpinEdit::SetMinValue);
        c.Int<TSpinEdit>("MaxValue", &TSpinEdit::MaxValue, &TSpinEdit::SetMaxValue);
        c.Int<TSpinEdit>("Increment", &TSpinEdit::Increment, &TSpinEdit::SetIncrement);
    });
    return info;
}

TSpinEdit::TSpinEdit(TComponent* owner) : TCustomControl(owner), Edit_(new TEdit(this)) {
    Width_ = 121, Height_ = 22;
    Edit_->SetParent(this);
    Edit_->SetText("0");
    Edit_->OnChange = [this](TObject*) {
        if (OnChange) OnChange(this);
    };
    BoundsChanged();
}

int TSpinEdit::Clamp(int v) const {
    if (MaxValue_ > MinValue_) return std::clamp(v, MinValue_, MaxValue_);
    return v;
}

int TSpinEdit::Value() const {
    int v = 0;
    return TryStrToInt(Edit_->Text(), &v) ? Clamp(v) : MinValue_;
}

void TSpinEdit::SetValue(int value) {
    Edit_->SetText(IntToStr(Clamp(value)));
}

void TSpinEdit::BoundsChanged() {
    TCustomControl::BoundsChanged();
    if (Edit_) Edit_->SetBounds(0, 0, std::max(0, Width_ - buttonWidth), Height_);
}

void TSpinEdit::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    TCustomControl::MouseDown(button, shift, x, y);
    if (button != TMouseButton::mbLeft || x < Width_ - buttonWidth) return;
    SetValue(Value() + (y < Height_ / 2 ? Increment_ : -Increment_));
}

void TSpinEdit::Paint() {
    int left = Width_ - buttonWidth;
    for (int half = 0; half < 2; half++) {
        TRect r = Rect(left, half * Height_ / 2, Width_, half ? Height_ : Height_ / 2);
        Canvas_.Brush().SetColor(clBtnFace);
        Canvas_.FillRect(r);
        TRect frame = r;
        Frame3D(&Canvas_, frame, clBtnHighlight, clBtnShadow, 1);
        int cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
        Canvas_.Brush().SetColor(clBtnText);
        Canvas_.Pen().SetColor(clBtnText);
        if (half == 0)
            Canvas_.Polygon({{cx - 3, cy + 1}, {cx + 3, cy + 1}, {cx, cy - 2}});
        else
            Canvas_.Polygon({{cx - 3, cy - 2}, {cx + 3, cy - 2}, {cx, cy + 1}});
    }
}
