#include "platform/forms/SpeedButton.h"

#include "platform/forms/WinControl.h"

const TClassInfo& TSpeedButton::StaticClassInfo() {
    static const TClassInfo info("TSpeedButton", &TGraphicControl::StaticClassInfo(), [](TClassInfo& c) {
        c.Bool<TSpeedButton>("Down", &TSpeedButton::Down, &TSpeedButton::SetDown);
        c.Int<TSpeedButton>("GroupIndex", &TSpeedButton::GroupIndex, &TSpeedButton::SetGroupIndex);
        c.Bool<TSpeedButton>("AllowAllUp", &TSpeedButton::AllowAllUp, &TSpeedButton::SetAllowAllUp);
        c.Int<TSpeedButton>("NumGlyphs", &TSpeedButton::NumGlyphs, &TSpeedButton::SetNumGlyphs, "TNumGlyphs");
        c.Bool<TSpeedButton>("Flat", &TSpeedButton::Flat, &TSpeedButton::SetFlat);
        c.Enum<TSpeedButton, TButtonLayout>("Layout", "TButtonLayout",
                                            {"blGlyphLeft", "blGlyphRight", "blGlyphTop", "blGlyphBottom"},
                                            &TSpeedButton::Layout, &TSpeedButton::SetLayout);
        c.Int<TSpeedButton>("Margin", &TSpeedButton::Margin, &TSpeedButton::SetMargin);
        c.Int<TSpeedButton>("Spacing", &TSpeedButton::Spacing, &TSpeedButton::SetSpacing);
    });
    return info;
}

TSpeedButton::TSpeedButton(TComponent* owner) : TGraphicControl(owner) {
    Width_ = 23, Height_ = 22;
    Glyph_.OnChange = [this](TObject*) { Invalidate(); };
}

void TSpeedButton::SetDown(bool down) {
    if (GroupIndex_ == 0) down = false;
    if (down == Down_) return;
    if (Down_ && !down && !AllowAllUp_) return; // one of the group stays down
    Down_ = down;
    State_ = down ? TButtonState::bsExclusive : TButtonState::bsUp;
    if (!Enabled_) State_ = TButtonState::bsDisabled;
    Invalidate();
    if (down) UpdateExclusive();
}

void TSpeedButton::UpdateExclusive() {
    if (GroupIndex_ == 0 || !Parent_) return;
    for (int i = 0; i < Parent_->ControlCount(); i++) {
        auto* other = dynamic_cast<TSpeedButton*>(Parent_->Controls(i));
        if (other && other != this && other->GroupIndex_ == GroupIndex_ && other->Down_) {
            other->Down_ = false;
            other->State_ = other->Enabled_ ? TButtonState::bsUp : TButtonState::bsDisabled;
            other->Invalidate();
        }
    }
}

void TSpeedButton::SetGroupIndex(int index) {
    GroupIndex_ = index;
    if (index == 0 && Down_) {
        Down_ = false;
        State_ = TButtonState::bsUp;
        Invalidate();
    }
}

void TSpeedButton::SetAllowAllUp(bool allow) {
    AllowAllUp_ = allow;
}

void TSpeedButton::SetNumGlyphs(int count) {
    NumGlyphs_ = std::clamp(count, 1, 4);
    Invalidate();
}

void TSpeedButton::SetFlat(bool flat) {
    Flat_ = flat;
    Invalidate();
}

void TSpeedButton::SetLayout(TButtonLayout layout) {
    Layout_ = layout;
    Invalidate();
}

void TSpeedButton::SetMargin(int margin) {
    Margin_ = margin;
    Invalidate();
}

void TSpeedButton::SetSpacing(int spacing) {
    Spacing_ = spacing;
    Invalidate();
}

void TSpeedButton::EnabledChanged() {
    State_ = !Enabled_ ? TButtonState::bsDisabled : Down_ ? TButtonState::bsExclusive : TButtonState::bsUp;
    Invalidate();
}

void TSpeedButton::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    TGraphicControl::MouseDown(button, shift, x, y);
    if (button != TMouseButton::mbLeft || !Enabled_) return;
    if (!Down_) {
        State_ = TButtonState::bsDown;
        Invalidate();
    }
    Dragging_ = true;
}

void TSpeedButton::MouseMove(TShiftState shift, int x, int y) {
    TGraphicControl::MouseMove(shift, x, y);
    if (!Dragging_) return;
    TRect r = ClientRect();
    TButtonState next = Down_ ? TButtonState::bsExclusive : TButtonState::bsUp;
    if (PtInRect(&r, Point(x, y))) next = Down_ ? TButtonState::bsExclusive : TButtonState::bsDown;
    if (next != State_) {
        State_ = next;
        Invalidate();
    }
}

void TSpeedButton::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    TGraphicControl::MouseUp(button, shift, x, y);
    if (button != TMouseButton::mbLeft || !Dragging_) return;
    Dragging_ = false;
    TRect r = ClientRect();
    bool inside = PtInRect(&r, Point(x, y));
    if (GroupIndex_ == 0) {
        State_ = TButtonState::bsUp;
        Invalidate();
    } else if (inside) {
        if (Down_ && AllowAllUp_)
            SetDown(false);
        else if (!Down_)
            SetDown(true);
        else
            State_ = TButtonState::bsExclusive, Invalidate();
    } else {
        State_ = Down_ ? TButtonState::bsExclusive : TButtonState::bsUp;
        Invalidate();
    }
    if (inside) Click();
}

int TSpeedButton::GlyphIndex() const {
    int index = 0;
    switch (State_) {
    case TButtonState::bsDisabled:
        index = 1;
        break;
    case TButtonState::bsDown:
        index = 2;
        break;
    case TButtonState::bsExclusive:
        index = 3;
        break;
    default:
        break;
    }
    return index < NumGlyphs_ ? index : 0;
}

void TSpeedButton::Paint() {
    TRect r = ClientRect();
    Canvas_.Brush().SetColor(Color_);
    Canvas_.FillRect(r);
    bool sunken = State_ == TButtonState::bsDown || State_ == TButtonState::bsExclusive;
    if (!Flat_ || sunken) {
        TRect frame = r;
        if (sunken)
            Frame3D(&Canvas_, frame, clBtnShadow, clBtnHighlight, 1);
        else {
            Frame3D(&Canvas_, frame, clBtnHighlight, cl3DDkShadow, 1);
            Frame3D(&Canvas_, frame, Color_, clBtnShadow, 1);
        }
    }
    int offset = sunken ? 1 : 0;
    int gw = Glyph_.Empty() ? 0 : Glyph_.Width() / NumGlyphs_, gh = Glyph_.Empty() ? 0 : Glyph_.Height();
    TSize text = Text_.empty() ? TSize{0, 0} : Canvas_.TextExtent(Text_);
    bool horizontal = Layout_ == TButtonLayout::blGlyphLeft || Layout_ == TButtonLayout::blGlyphRight;
    int spacing = (gw && text.cx) ? Spacing_ : 0;
    int totalW = horizontal ? gw + spacing + text.cx : std::max(gw, int(text.cx));
    int totalH = horizontal ? std::max(gh, int(text.cy)) : gh + spacing + text.cy;
    int x = (Width_ - totalW + 1) / 2 + offset, y = (Height_ - totalH + 1) / 2 + offset;
    if (Margin_ >= 0 && horizontal) x = Margin_ + offset;
    TPoint glyphAt{x, y + (totalH - gh) / 2}, textAt{x + gw + spacing, y + (totalH - int(text.cy)) / 2};
    if (Layout_ == TButtonLayout::blGlyphRight) glyphAt.x = x + text.cx + spacing, textAt.x = x;
    if (!horizontal) {
        glyphAt = {x + (totalW - gw) / 2, y};
        textAt = {x + (totalW - int(text.cx)) / 2, y + gh + spacing};
        if (Layout_ == TButtonLayout::blGlyphBottom) glyphAt.y = y + text.cy + spacing, textAt.y = y;
    }
    if (gw > 0) {
        TBitmap slice;
        slice.SetSize(gw, gh);
        slice.Canvas().CopyRect(Rect(0, 0, gw, gh), &Glyph_.Canvas(), Bounds(GlyphIndex() * gw, 0, gw, gh));
        slice.SetTransparent(true);
        Canvas_.Draw(glyphAt.x, glyphAt.y, &slice);
    }
    if (text.cx) {
        Canvas_.Brush().SetStyle(TBrushStyle::bsClear);
        if (!Enabled_) {
            Canvas_.Font().SetColor(clBtnHighlight);
            Canvas_.TextOut(textAt.x + 1, textAt.y + 1, Text_);
            Canvas_.Font().SetColor(clBtnShadow);
        }
        Canvas_.TextOut(textAt.x, textAt.y, Text_);
    }
}
