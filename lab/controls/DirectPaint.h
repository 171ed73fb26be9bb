// TDirectPaint: a graphic control's canvas on its parent's window for the
// life of the object, outside the paint cycle, for the controls that redraw
// a part of themselves at once (a gauge's marker, a valve's blades) instead
// of invalidating. The canvas has the control's origin and clip, as in a
// paint; nothing is drawn while the parent has no window or the control is
// not showing.
#pragma once

#include "platform/forms/GraphicControl.h"

class TDirectPaint {
public:
    explicit TDirectPaint(TGraphicControl* control);
    ~TDirectPaint();
    TDirectPaint(const TDirectPaint&) = delete;
    TDirectPaint& operator=(const TDirectPaint&) = delete;
    bool Ready() const { return DC_ != nullptr; }

private:
    TGraphicControl* Control_;
    HWND Window_ = nullptr;
    HDC DC_ = nullptr;
};
