/*
 * Draws a text in the control's rectangle and, with AutoSize_, fits the control to that text.
 * Format turns the properties into DrawText flags for both measuring and painting, so the two
 * break lines alike. Changes of text, font or wrapping go through AdjustSize and then repaint.
 */
#include "platform/forms/Label.h"

const TClassInfo& TLabel::StaticClassInfo() {
    static const TClassInfo info("TLabel", &TGraphicControl::StaticClassInfo(), [](TClassInfo& c) {
        c.Enum<TLabel, TAlignment>("Alignment", "TAlignment", {"taLeftJustify", "taRightJustify", "taCenter"},
                                   &TLabel::Alignment, &TLabel::SetAlignment);
        c.Enum<TLabel, TTextLayout>("Layout", "TTextLayout", {"tlTop", "tlCenter", "tlBottom"},
                                    &TLabel::Layout, &TLabel::SetLayout);
        c.Bool<TLabel>("AutoSize", &TLabel::AutoSize, &TLabel::SetAutoSize);
        c.Bool<TLabel>("Transparent", &TLabel::Transparent, &TLabel::SetTransparent);
        c.Bool<TLabel>("WordWrap", &TLabel::WordWrap, &TLabel::SetWordWrap);
    });
    return info;
}

TLabel::TLabel(TComponent* owner) : TGraphicControl(owner) {
    Width_ = 65, Height_ = 17;
    ParentColor_ = true;
}

void TLabel::SetAlignment(TAlignment alignment) {
    Alignment_ = alignment;
    Invalidate();
}

void TLabel::SetLayout(TTextLayout layout) {
    Layout_ = layout;
    Invalidate();
}

void TLabel::SetAutoSize(bool autoSize) {
    AutoSize_ = autoSize;
    AdjustSize();
}

void TLabel::SetTransparent(bool transparent) {
    Transparent_ = transparent;
    Invalidate();
}

void TLabel::SetWordWrap(bool wrap) {
    WordWrap_ = wrap;
    AdjustSize();
    Invalidate();
}

UINT TLabel::Format() const {
    UINT format = DT_EXPANDTABS | (WordWrap_ ? DT_WORDBREAK : 0);
    if (Alignment_ == TAlignment::taCenter) format |= DT_CENTER;
    if (Alignment_ == TAlignment::taRightJustify) format |= DT_RIGHT;
    // DrawText honours vertical centring and bottom alignment only for a single line, so a wrapped
    // label keeps its text at the top whatever Layout_ says.
    if (!WordWrap_ && Layout_ == TTextLayout::tlCenter) format |= DT_SINGLELINE | DT_VCENTER;
    if (!WordWrap_ && Layout_ == TTextLayout::tlBottom) format |= DT_SINGLELINE | DT_BOTTOM;
    return format;
}

void TLabel::AdjustSize() {
    // Nothing is measured while loading, when properties may be only partly set; Loaded makes up
    // for it.
    if (!AutoSize_ || Loading()) return;
    HDC screen = GetDC(nullptr);
    TCanvas measure;
    measure.SetHandle(screen);
    measure.Font().Assign(Font_);
    // A wrapped text is measured in the present width and grows downwards; an unwrapped one starts
    // at width 0 and gets its width from DT_CALCRECT.
    TRect r = Rect(0, 0, WordWrap_ ? Width_ : 0, 0);
    // A blank stands in for empty text, so the label keeps the height of one line.
    std::string text = Text_.empty() ? " " : Text_;
    // The single-line flags are taken out so that line breaks in the text count towards the
    // height.
    measure.DrawText(text, r, (Format() & ~UINT(DT_VCENTER | DT_BOTTOM | DT_SINGLELINE)) | DT_CALCRECT);
    // The canvas lets go of the screen's context before that is released.
    measure.SetHandle(nullptr);
    ReleaseDC(nullptr, screen);
    int w = WordWrap_ ? Width_ : r.right, h = r.bottom;
    int left = Left_;
    // The right edge stays put: Left_ 10 and Width_ 65 with a new width of 40 give a left of 35,
    // and the edge stays at 75.
    if (Alignment_ == TAlignment::taRightJustify) left = Left_ + Width_ - w;
    SetBounds(left, Top_, w, h);
}

void TLabel::TextChanged() {
    AdjustSize();
    Invalidate();
}

void TLabel::FontChanged() {
    AdjustSize();
    Invalidate();
}

void TLabel::Loaded() {
    TGraphicControl::Loaded();
    AdjustSize();
}

void TLabel::Paint() {
    TRect r = ClientRect();
    if (!Transparent_) {
        Canvas_.Brush().SetColor(Color_);
        Canvas_.FillRect(r);
    }
    Canvas_.Brush().SetStyle(TBrushStyle::bsClear);
    if (!Enabled_) {
        // The highlight copy, one pixel down and right, is drawn first so that the shadow copy
        // lies on top of it.
        TRect shifted = r;
        OffsetRect(&shifted, 1, 1);
        Canvas_.Font().SetColor(clBtnHighlight);
        Canvas_.DrawText(Text_, shifted, Format());
        Canvas_.Font().SetColor(clBtnShadow);
    }
    Canvas_.DrawText(Text_, r, Format());
}
