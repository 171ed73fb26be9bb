#include "platform/forms/GraphicControl.h"

const TClassInfo& TGraphicControl::StaticClassInfo() {
    static const TClassInfo info("TGraphicControl", &TControl::StaticClassInfo());
    return info;
}

TGraphicControl::TGraphicControl(TComponent* owner) : TControl(owner) {}

void TGraphicControl::PaintOn(HDC dc) {
    Canvas_.SetHandle(dc);
    Canvas_.Font().Assign(Font_);
    Canvas_.Brush().SetColor(Color_);
    Canvas_.Brush().SetStyle(TBrushStyle::bsSolid);
    Canvas_.Pen().SetColor(clBlack);
    Canvas_.Pen().SetWidth(1);
    Canvas_.Pen().SetStyle(TPenStyle::psSolid);
    Canvas_.Pen().SetMode(TPenMode::pmCopy);
    Paint();
    Canvas_.SetHandle(nullptr);
}
