/*
 * Draws the panel's face, bevels and caption, and works out the area left for aligned children.
 * Paint goes inwards from the outer bevel over the border to the inner bevel, and AlignRect adds
 * up the same widths, so the two have to change together. Setters that alter this inset realign
 * the children as well as repaint.
 */
#include "platform/forms/Panel.h"

namespace {

// In the order of TBevelCut, since enumeration names are listed by ordinal.
const std::vector<std::string> bevelNames = {"bvNone", "bvLowered", "bvRaised", "bvSpace"};

// Draws one bevel and shrinks r by its width, so the next step starts inside it. bvSpace draws in
// the face colour: nothing shows, but the room is taken. bvNone leaves r as it is.
void bevel(TCanvas& canvas, TRect& r, TBevelCut cut, int width, TColor face) {
    if (cut == TBevelCut::bvNone) return;
    TColor top = cut == TBevelCut::bvRaised    ? clBtnHighlight
                 : cut == TBevelCut::bvLowered ? clBtnShadow
                                               : face;
    TColor bottom = cut == TBevelCut::bvRaised    ? clBtnShadow
                    : cut == TBevelCut::bvLowered ? clBtnHighlight
                                                  : face;
    Frame3D(&canvas, r, top, bottom, width);
}

} // namespace

const TClassInfo& TPanel::StaticClassInfo() {
    static const TClassInfo info("TPanel", &TCustomControl::StaticClassInfo(), [](TClassInfo& c) {
        c.Enum<TPanel, TBevelCut>("BevelOuter", "TPanelBevel", bevelNames, &TPanel::BevelOuter,
                                  &TPanel::SetBevelOuter);
        c.Enum<TPanel, TBevelCut>("BevelInner", "TPanelBevel", bevelNames, &TPanel::BevelInner,
                                  &TPanel::SetBevelInner);
        c.Int<TPanel>("BevelWidth", &TPanel::BevelWidth, &TPanel::SetBevelWidth);
        c.Int<TPanel>("BorderWidth", &TPanel::BorderWidth, &TPanel::SetBorderWidth);
        c.Enum<TPanel, TAlignment>("Alignment", "TAlignment", {"taLeftJustify", "taRightJustify", "taCenter"},
                                   &TPanel::Alignment, &TPanel::SetAlignment);
    });
    return info;
}

TPanel::TPanel(TComponent* owner) : TCustomControl(owner) {
    Width_ = 185, Height_ = 41;
}

void TPanel::SetBevelOuter(TBevelCut cut) {
    BevelOuter_ = cut;
    Realign();
    Invalidate();
}

void TPanel::SetBevelInner(TBevelCut cut) {
    BevelInner_ = cut;
    Realign();
    Invalidate();
}

void TPanel::SetBevelWidth(int width) {
    BevelWidth_ = width;
    Realign();
    Invalidate();
}

void TPanel::SetBorderWidth(int width) {
    BorderWidth_ = width;
    Realign();
    Invalidate();
}

void TPanel::SetAlignment(TAlignment alignment) {
    Alignment_ = alignment;
    // The alignment concerns the caption alone, so the children need no realigning.
    Invalidate();
}

TRect TPanel::AlignRect() const {
    TRect r = ClientRect();
    // A bevel counts only when it is not bvNone. By default the inset is 0 + 1 + 0 = 1; a border
    // of 3 with two bevels of width 2 gives 7.
    int inset = BorderWidth_ + (BevelOuter_ != TBevelCut::bvNone ? BevelWidth_ : 0) +
                (BevelInner_ != TBevelCut::bvNone ? BevelWidth_ : 0);
    InflateRect(&r, -inset, -inset);
    return r;
}

void TPanel::Paint() {
    TRect r = ClientRect();
    Canvas_.Brush().SetColor(Color_);
    Canvas_.FillRect(r);
    bevel(Canvas_, r, BevelOuter_, BevelWidth_, Color_);
    InflateRect(&r, -BorderWidth_, -BorderWidth_);
    bevel(Canvas_, r, BevelInner_, BevelWidth_, Color_);
    if (Text_.empty()) return;
    // A clear brush keeps the text from painting a background over the face.
    Canvas_.Brush().SetStyle(TBrushStyle::bsClear);
    // Left alignment adds no flag, as it is what DrawText does by default.
    UINT format = DT_SINGLELINE | DT_VCENTER | DT_EXPANDTABS;
    if (Alignment_ == TAlignment::taCenter) format |= DT_CENTER;
    if (Alignment_ == TAlignment::taRightJustify) format |= DT_RIGHT;
    Canvas_.DrawText(Text_, r, format);
}
