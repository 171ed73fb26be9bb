/*
 * Gives the owner a drawing surface: Paint only calls OnPaint, and without a handler draws
 * nothing.
 */
#include "platform/forms/PaintBox.h"

const TClassInfo& TPaintBox::StaticClassInfo() {
    static const TClassInfo info("TPaintBox", &TGraphicControl::StaticClassInfo());
    return info;
}

TPaintBox::TPaintBox(TComponent* owner) : TGraphicControl(owner) {
    Width_ = 105, Height_ = 105;
    ParentColor_ = true;
}

void TPaintBox::Paint() {
    if (OnPaint) OnPaint(this);
}
