/*
 * Cuts a bitmap strip into separate frame bitmaps and shows one at a time, stepped by a timer.
 * Setters that affect how frames look or are cut go through Rebuild, which makes the frames anew;
 * the others only adjust indexes or ask for a repaint. Tick moves Current_ within Min_..Max_ and
 * invalidates, and Paint then draws Current_ while running or Position_ while stopped. Range
 * setters clamp against the frame count, so the image or NumFrames has to be in place before Min,
 * Max and Position.
 */
#include "lab/controls/BmpAnimator.h"

#include "platform/forms/Exception.h"

#include <algorithm>

const TClassInfo& TBmpAnimator::StaticClassInfo() {
    using A = TBmpAnimator;
    static const TClassInfo info("TBmpAnimator", &TGraphicControl::StaticClassInfo(), [](TClassInfo& c) {
        c.Bool<A>("AutoSize", &A::AutoSize, &A::SetAutoSize);
        c.Bool<A>("Centered", &A::Centered, &A::SetCentered);
        c.Int<A>("Color", &A::BackColor, &A::SetBackColor, "TColor");
        c.Enum<A, TAnimDirection>("Direction", "TDirection",
                                  {"tdForward", "tdBack", "tdFwdBack", "tdBackFwd"}, &A::Direction,
                                  &A::SetDirection);
        // The published Enabled starts and stops the animation.
        c.Bool<A>("Enabled", &A::Animating, &A::SetAnimating);
        c.Object<A, TBitmap>(
            "Image", "TBitmap", [](A& o) { return &o.Image(); }, [](A& o, TBitmap* b) { o.SetImage(b); });
        c.Int<A>("NumFrames", &A::NumFrames, &A::SetNumFrames);
        c.Enum<A, TAnimOrientation>("Orientation", "TOrientation", {"toHorizontal", "toVertical"},
                                    &A::Orientation, &A::SetOrientation);
        c.Int<A>("Position", &A::Position, &A::SetPosition);
        c.Int<A>("Speed", &A::Speed, &A::SetSpeed);
        c.Int<A>("Min", &A::Min, &A::SetMin);
        c.Int<A>("Max", &A::Max, &A::SetMax);
        c.Bool<A>("Transparent", &A::Transparent, &A::SetTransparent);
    });
    return info;
}

// The timer has no owner because the unique_ptr frees it; its handler captures this, so it must
// not outlive the control.
TBmpAnimator::TBmpAnimator(TComponent* owner)
    : TGraphicControl(owner), Image_(std::make_unique<TBitmap>()), Timer_(std::make_unique<TTimer>(nullptr)) {
    Width_ = 60, Height_ = 60;
    Timer_->SetEnabled(false);
    Timer_->SetInterval(100);
    Timer_->SetOnTimer([this](TObject*) { Tick(); });
}

TBmpAnimator::~TBmpAnimator() = default;

void TBmpAnimator::SetAutoSize(bool v) {
    if (v == AutoSize_) return;
    AutoSize_ = v;
    Rebuild();
}

void TBmpAnimator::SetCentered(bool v) {
    if (v == Centered_) return;
    Centered_ = v;
    Invalidate();
}

void TBmpAnimator::SetBackColor(TColor c) {
    if (c == Color_) return;
    Color_ = c;
    Rebuild();
}

void TBmpAnimator::SetTransparent(bool v) {
    if (v == Transparent_) return;
    Transparent_ = v;
    Rebuild();
}

void TBmpAnimator::SetOrientation(TAnimOrientation o) {
    if (o == Orientation_) return;
    Orientation_ = o;
    Rebuild();
}

void TBmpAnimator::SetNumFrames(int n) {
    n = std::max(n, 1);
    if (n == NumFrames_) return;
    NumFrames_ = n;
    // Max goes to the new last frame even if it was set lower before, so a narrower range has to
    // be set again after a count change.
    Max_ = NumFrames_ - 1;
    Min_ = std::min(Min_, Max_);
    Position_ = std::min(Position_, Max_);
    Rebuild();
}

void TBmpAnimator::SetSpeed(int s) {
    if (s < 1) throw EInvalidOperation("Speed must be at least 1 frame a second");
    if (s == Speed_) return;
    Speed_ = s;
    // Past a thousand frames a second the division gives 0 ms, which would
    // stop the timer: the animation then runs as fast as the timer goes.
    Timer_->SetInterval(std::max(1000 / Speed_, 1));
}

// Moving the range upwards needs Max first: with six frames and a range of 0..2, Min = 3 is cut
// back to 2 unless Max has been raised.
void TBmpAnimator::SetMin(int v) {
    if (v == Min_) return;
    Min_ = v;
    if (Min_ > Max_) Min_ = Max_;
    if (Min_ >= NumFrames_) Min_ = NumFrames_ - 1;
    // Must come last: with no frames yet, the line above gives -1.
    if (Min_ < 0) Min_ = 0;
}

void TBmpAnimator::SetMax(int v) {
    if (v == Max_) return;
    Max_ = v;
    if (Max_ < Min_) Max_ = Min_;
    if (Max_ >= NumFrames_) Max_ = NumFrames_ - 1;
    if (Max_ < 0) Max_ = 0;
}

void TBmpAnimator::SetAnimating(bool v) {
    if (v != Animating_) {
        Animating_ = v;
        Timer_->SetEnabled(v);
        // A run starts at Min whatever the direction; going back, the first tick then wraps to
        // Max.
        Current_ = Min_;
        Forward_ = Direction_ == TAnimDirection::tdForward || Direction_ == TAnimDirection::tdFwdBack;
    }
    Invalidate();
}

void TBmpAnimator::SetDirection(TAnimDirection d) {
    if (d == Direction_) return;
    Direction_ = d;
    if (d == TAnimDirection::tdBack || d == TAnimDirection::tdBackFwd) {
        // A change of direction restarts at the end the movement leaves from, even in the middle
        // of a run.
        Current_ = Max_;
        Forward_ = false;
    } else {
        Current_ = Min_;
        Forward_ = true;
    }
}

void TBmpAnimator::SetPosition(int p) {
    Position_ = std::clamp(p, 0, std::max(NumFrames_ - 1, 0));
    Invalidate();
}

// Copies the bitmap into the control's own, so the caller keeps its object. Null empties the image
// but leaves frame count and orientation as they were.
void TBmpAnimator::SetImage(TBitmap* bitmap) {
    if (bitmap == Image_.get()) return;
    if (bitmap)
        Image_->Assign(*bitmap);
    else
        Image_->SetSize(0, 0);
    if (!Image_->Empty()) {
        int w = Image_->Width(), h = Image_->Height();
        Orientation_ = h >= w ? TAnimOrientation::toVertical : TAnimOrientation::toHorizontal;
        // Frames are taken to be square when one side divides the other: 60 x 240 gives four
        // stacked frames. A shape such as 100 x 70 keeps the count already set, or 1 if there is
        // none.
        if (w % h == 0)
            NumFrames_ = w / h;
        else if (h % w == 0)
            NumFrames_ = h / w;
        else if (NumFrames_ == 0)
            NumFrames_ = 1;
        Max_ = NumFrames_ - 1;
    }
    Rebuild();
}

void TBmpAnimator::Rebuild() {
    Frames_.clear();
    if (Image_->Empty()) {
        Invalidate();
        return;
    }
    // The count is 0 until an image or NumFrames sets it; at least 1 keeps the divisions valid.
    int n = std::max(NumFrames_, 1);
    bool vertical = Orientation_ == TAnimOrientation::toVertical;
    // Integer division drops the remainder: a strip 100 wide in 3 frames gives 33 each, and the
    // last column is never shown.
    FrameWidth_ = vertical ? Image_->Width() : Image_->Width() / n;
    FrameHeight_ = vertical ? Image_->Height() / n : Image_->Height();
    for (int i = 0; i < n; ++i) {
        auto frame = std::make_unique<TBitmap>();
        frame->SetSize(FrameWidth_, FrameHeight_);
        TRect cell = vertical ? Rect(0, i * FrameHeight_, FrameWidth_, (i + 1) * FrameHeight_)
                              : Rect(i * FrameWidth_, 0, (i + 1) * FrameWidth_, FrameHeight_);
        frame->Canvas().CopyRect(Rect(0, 0, FrameWidth_, FrameHeight_), &Image_->Canvas(), cell);
        frame->SetTransparent(Transparent_);
        Frames_.push_back(std::move(frame));
    }
    // An aligned control gets its size from its parent's layout, so only an unaligned one takes
    // the frame's size.
    if (AutoSize_ && Align_ == TAlign::alNone) SetBounds(Left_, Top_, FrameWidth_, FrameHeight_);
    Invalidate();
}

void TBmpAnimator::Tick() {
    if (Animating_) {
        switch (Direction_) {
        case TAnimDirection::tdForward:
            if (++Current_ > Max_) Current_ = Min_;
            break;
        case TAnimDirection::tdBack:
            if (--Current_ < 0 || Current_ < Min_) Current_ = Max_;
            break;
        // The two swinging directions differ only in how Forward_ starts. The end frame is not
        // repeated: 0..2 runs 0, 1, 2, 1, 0, 1.
        default:
            if (Forward_) {
                if (Current_ < Max_)
                    ++Current_;
                else
                    Forward_ = false, --Current_;
            } else {
                if (Current_ > Min_)
                    --Current_;
                else
                    Forward_ = true, ++Current_;
            }
            // With Min equal to Max the turn steps outside the range, and this brings it back. The
            // inner max keeps the upper bound from falling below the lower, which std::clamp does
            // not allow.
            Current_ = std::clamp(Current_, Min_, std::max(Min_, Max_));
        }
    } else {
        Current_ = Position_;
    }
    Invalidate();
}

void TBmpAnimator::DrawFrame(int frame) {
    // Covers the empty image too: there are no frames then, and nothing is drawn.
    if (frame < 0 || frame >= int(Frames_.size())) return;
    // A frame larger than the control gets a negative offset, so it is cropped on both sides.
    int x = Centered_ ? (Width_ - FrameWidth_) / 2 : 0, y = Centered_ ? (Height_ - FrameHeight_) / 2 : 0;
    // The whole client area is filled because the frame may cover only part of it; a transparent
    // control leaves what is behind it visible.
    if (!Transparent_) {
        Canvas_.Brush().SetStyle(TBrushStyle::bsSolid);
        Canvas_.Brush().SetColor(Color_);
        Canvas_.FillRect(ClientRect());
    }
    Canvas_.Draw(x, y, Frames_[size_t(frame)].get());
}

void TBmpAnimator::Paint() {
    // While it runs the frame shown is the animated one; the tick redraws
    // through an invalidation, so a paint over it shows the same frame.
    DrawFrame(Animating_ ? Current_ : Position_);
}
