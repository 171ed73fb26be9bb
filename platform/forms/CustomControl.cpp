#include "platform/forms/CustomControl.h"

const TClassInfo& TCustomControl::StaticClassInfo() {
    static const TClassInfo info("TCustomControl", &TWinControl::StaticClassInfo());
    return info;
}

TCustomControl::TCustomControl(TComponent* owner) : TWinControl(owner) {}

void TCustomControl::PaintWindow(HDC dc) {
    Canvas_.BeginControlPaint(dc, Font_, Color_);
    Paint();
    Canvas_.SetHandle(nullptr);
}
