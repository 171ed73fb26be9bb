#include "platform/forms/TrackBar.h"

#include "platform/forms/NumberText.h"

#include <algorithm>

namespace {
constexpr int margin = 10; // from the ends to the channel's ends
}

const TClassInfo& TTrackBar::StaticClassInfo() {
    static const TClassInfo info("TTrackBar", &TCustomControl::StaticClassInfo(), [](TClassInfo& c) {
        c.Int<TTrackBar>("Min", &TTrackBar::Min, &TTrackBar::SetMin);
        c.Int<TTrackBar>("Max", &TTrackBar::Max, &TTrackBar::SetMax);
        c.Int<TTrackBar>("Position", &TTrackBar::Position, &TTrackBar::SetPosition);
        c.Int<TTrackBar>("Frequency", &TTrackBar::Frequency, &TTrackBar::SetFrequency);
        c.Int<TTrackBar>("PageSize", &TTrackBar::PageSize, &TTrackBar::SetPageSize);
        c.Enum<TTrackBar, TTrackBarOrientation>("Orientation", "TTrackBarOrientation",
                                                {"trHorizontal", "trVertical"}, &TTrackBar::Orientation,
                                                &TTrackBar::SetOrientation);
    });
    return info;
}

TTrackBar::TTrackBar(TComponent* owner) : TCustomControl(owner) {
    Width_ = 150, Height_ = 45;
    TabStop_ = true;
}

void TTrackBar::SetMin(int v) {
    Min_ = v;
    if (Max_ < Min_) Max_ = Min_;
    SetPosition(Position_);
    Invalidate();
}

void TTrackBar::SetMax(int v) {
    Max_ = v;
    if (Min_ > Max_) Min_ = Max_;
    SetPosition(Position_);
    Invalidate();
}

void TTrackBar::SetPosition(int v) {
    v = std::clamp(v, Min_, Max_);
    if (v == Position_) return;
    Position_ = v;
    Invalidate();
    if (OnChange) OnChange(this);
}

void TTrackBar::SetFrequency(int v) {
    Frequency_ = v;
    Invalidate();
}

void TTrackBar::SetOrientation(TTrackBarOrientation o) {
    Orientation_ = o;
    Invalidate();
}

int TTrackBar::Along(int position) const {
    int length = (Orientation_ == TTrackBarOrientation::trHorizontal ? Width_ : Height_) - 2 * margin;
    if (Max_ == Min_) return margin;
    return margin + int(Round(double(int64_t(position) - Min_) * length / double(int64_t(Max_) - Min_)));
}

int TTrackBar::PositionAt(int x, int y) const {
    int length = (Orientation_ == TTrackBarOrientation::trHorizontal ? Width_ : Height_) - 2 * margin;
    int at = (Orientation_ == TTrackBarOrientation::trHorizontal ? x : y) - margin;
    if (length <= 0) return Min_;
    int64_t p = Min_ + Round(double(at) * double(int64_t(Max_) - Min_) / length);
    return int(std::clamp<int64_t>(p, Min_, Max_));
}

void TTrackBar::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    TCustomControl::MouseDown(button, shift, x, y);
    if (button != TMouseButton::mbLeft) return;
    Tracking_ = true;
    if (Handle_) SetCapture(Handle_);
    SetPosition(PositionAt(x, y));
}

void TTrackBar::MouseMove(TShiftState shift, int x, int y) {
    TCustomControl::MouseMove(shift, x, y);
    if (Tracking_) SetPosition(PositionAt(x, y));
}

void TTrackBar::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    if (Tracking_ && button == TMouseButton::mbLeft) {
        Tracking_ = false;
        ReleaseCapture();
    }
    TCustomControl::MouseUp(button, shift, x, y);
}

void TTrackBar::KeyDown(int& key, TShiftState shift) {
    TCustomControl::KeyDown(key, shift);
    switch (key) {
    case VK_LEFT:
    case VK_UP:
        SetPosition(Position_ - 1);
        break;
    case VK_RIGHT:
    case VK_DOWN:
        SetPosition(Position_ + 1);
        break;
    case VK_PRIOR:
        SetPosition(Position_ - PageSize_);
        break;
    case VK_NEXT:
        SetPosition(Position_ + PageSize_);
        break;
    case VK_HOME:
        SetPosition(Min_);
        break;
    case VK_END:
        SetPosition(Max_);
        break;
    default:
        return;
    }
    key = 0;
}

void TTrackBar::Paint() {
    Canvas_.FillRect(ClientRect());
    bool horizontal = Orientation_ == TTrackBarOrientation::trHorizontal;
    int far = (horizontal ? Width_ : Height_) - margin;
    TRect channel = horizontal ? Rect(margin, 8, far, 12) : Rect(8, margin, 12, far);
    Frame3D(&Canvas_, channel, clBtnShadow, clBtnHighlight, 1);
    Canvas_.Pen().SetColor(clWindowText);
    if (Frequency_ > 0) {
        // Counted in 64 bits, so a range reaching the ends of int ends; ticks
        // closer than a pixel are thinned, so a wide range draws at most one
        // a pixel instead of billions on top of each other.
        int64_t ticks = (int64_t(Max_) - Min_) / Frequency_ + 1;
        int64_t stride = std::max<int64_t>(1, ticks / std::max(1, far - margin + 1));
        for (int64_t p = Min_; p <= Max_; p += stride * Frequency_) {
            int at = Along(int(p));
            if (horizontal) {
                Canvas_.MoveTo(at, 30);
                Canvas_.LineTo(at, 34);
            } else {
                Canvas_.MoveTo(30, at);
                Canvas_.LineTo(34, at);
            }
        }
    }
    int at = Along(Position_);
    TRect thumb = horizontal ? Rect(at - 5, 2, at + 6, 26) : Rect(2, at - 5, 26, at + 6);
    Canvas_.Brush().SetColor(clBtnFace);
    Canvas_.FillRect(thumb);
    Frame3D(&Canvas_, thumb, clBtnHighlight, cl3DDkShadow, 1);
    Frame3D(&Canvas_, thumb, Color_, clBtnShadow, 1);
}
