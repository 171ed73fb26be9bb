#include "platform/forms/GraphicControl.h"

const TClassInfo& TGraphicControl::StaticClassInfo() {
    static const TClassInfo info("TGraphicControl", &TControl::StaticClassInfo());
    return info;
}

TGraphicControl::TGraphicControl(TComponent* owner) : TControl(owner) {}

void TGraphicControl::PaintOn(HDC dc) {
    Canvas_.BeginControlPaint(dc, Font_, Color_);
    Paint();
    Canvas_.SetHandle(nullptr);
}
