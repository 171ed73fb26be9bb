#include "lab/controls/DirectPaint.h"

#include "platform/forms/WinControl.h"

TDirectPaint::TDirectPaint(TGraphicControl* control) : Control_(control) {
    TWinControl* parent = control->Parent();
    // A canvas already in use belongs to a paint under way, which draws
    // the control whole anyway.
    if (!parent || !parent->HandleAllocated() || !control->Showing() || control->Canvas().HandleAllocated())
        return;
    Window_ = parent->Handle();
    DC_ = GetDC(Window_);
    if (!DC_) return;
    SetViewportOrgEx(DC_, control->Left(), control->Top(), nullptr);
    IntersectClipRect(DC_, 0, 0, control->Width(), control->Height());
    control->Canvas().SetHandle(DC_);
    control->Canvas().Font().Assign(control->Font());
}

TDirectPaint::~TDirectPaint() {
    if (!DC_) return;
    Control_->Canvas().SetHandle(nullptr);
    ReleaseDC(Window_, DC_);
}
