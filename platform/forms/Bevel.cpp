/*
 * Draws the bevel from two colours, which the style picks and the shape places. The setters store
 * the new value and invalidate, so the change appears at the next Paint.
 */
#include "platform/forms/Bevel.h"

const TClassInfo& TBevel::StaticClassInfo() {
    static const TClassInfo info("TBevel", &TGraphicControl::StaticClassInfo(), [](TClassInfo& c) {
        c.Enum<TBevel, TBevelShape>(
            "Shape", "TBevelShape",
            {"bsBox", "bsFrame", "bsTopLine", "bsBottomLine", "bsLeftLine", "bsRightLine", "bsSpacer"},
            &TBevel::Shape, &TBevel::SetShape);
        c.Enum<TBevel, TBevelStyle>("Style", "TBevelStyle", {"bsLowered", "bsRaised"}, &TBevel::Style,
                                    &TBevel::SetStyle);
    });
    return info;
}

TBevel::TBevel(TComponent* owner) : TGraphicControl(owner) {
    Width_ = 50, Height_ = 50;
}

void TBevel::SetShape(TBevelShape shape) {
    Shape_ = shape;
    Invalidate();
}

void TBevel::SetStyle(TBevelStyle style) {
    Style_ = style;
    Invalidate();
}

void TBevel::Paint() {
    // Dark is the colour of the upper or left edge and light that of the lower or right one.
    // Raised merely swaps them, so the shapes below need no case for the style.
    TColor dark = Style_ == TBevelStyle::bsLowered ? clBtnShadow : clBtnHighlight;
    TColor light = Style_ == TBevelStyle::bsLowered ? clBtnHighlight : clBtnShadow;
    TRect r = ClientRect();
    int w = Width_, h = Height_;
    auto line = [this](TColor color, int x1, int y1, int x2, int y2) {
        Canvas_.Pen().SetColor(color);
        Canvas_.MoveTo(x1, y1);
        Canvas_.LineTo(x2, y2);
    };
    switch (Shape_) {
    case TBevelShape::bsBox:
        Frame3D(&Canvas_, r, dark, light, 1);
        break;
    case TBevelShape::bsFrame: {
        // The frame is two outlines one pixel apart: at 50 x 50 the light one spans 1..50 and the
        // dark one 0..49. Dark is drawn second so that it wins where they cross.
        TRect inner = Rect(1, 1, w, h);
        Frame3D(&Canvas_, inner, light, light, 1);
        TRect outer = Rect(0, 0, w - 1, h - 1);
        Frame3D(&Canvas_, outer, dark, dark, 1);
        break;
    }
    case TBevelShape::bsTopLine:
        line(dark, 0, 0, w, 0);
        line(light, 0, 1, w, 1);
        break;
    case TBevelShape::bsBottomLine:
        // Rows count from 0, so a height of 50 puts the pair on rows 48 and 49, the last two
        // inside the control.
        line(dark, 0, h - 2, w, h - 2);
        line(light, 0, h - 1, w, h - 1);
        break;
    case TBevelShape::bsLeftLine:
        line(dark, 0, 0, 0, h);
        line(light, 1, 0, 1, h);
        break;
    case TBevelShape::bsRightLine:
        line(dark, w - 2, 0, w - 2, h);
        line(light, w - 1, 0, w - 1, h);
        break;
    case TBevelShape::bsSpacer:
        // A spacer takes up room in the layout and paints nothing.
        break;
    }
}
