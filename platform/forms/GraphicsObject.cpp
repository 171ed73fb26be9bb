#include "platform/forms/GraphicsObject.h"

const TClassInfo& TGraphicsObject::StaticClassInfo() {
    static const TClassInfo info("TGraphicsObject", &TObject::StaticClassInfo());
    return info;
}

TGraphicsObject::~TGraphicsObject() {
    if (Handle_) {
        if (OnRelease) OnRelease(this);
        DeleteObject(Handle_);
    }
}

HGDIOBJ TGraphicsObject::Handle() {
    if (!Handle_) Handle_ = CreateHandle();
    return Handle_;
}

void TGraphicsObject::Changed() {
    if (Handle_) {
        if (OnRelease) OnRelease(this);
        DeleteObject(Handle_);
        Handle_ = nullptr;
    }
    if (OnChange) OnChange(this);
}
