#include "platform/forms/CustomControl.h"

const TClassInfo& TCustomControl::StaticClassInfo() {
    static const TClassInfo info("TCustomControl", &TWinControl::StaticClassInfo());
    return info;
}

TCustomControl::TCustomControl(TComponent* owner) : TWinControl(owner) {}

void TCustomControl::PaintWindow(HDC dc) {
    Canvas_.SetHandle(dc);
    Canvas_.Font().Assign(Font_);
    Canvas_.Brush().SetColor(Color_);
    Canvas_.Brush().SetStyle(TBrushStyle::bsSolid);
    Canvas_.Pen().SetColor(clBlack);
    Canvas_.Pen().SetWidth(1);
    Canvas_.Pen().SetStyle(TPenStyle::psSolid);
    Paint();
    Canvas_.SetHandle(nullptr);
}
