// TBmpAnimator: a film-strip animation cut from one bitmap (Image) into
// NumFrames frames side by side or stacked. While Enabled it steps through
// Min..Max Speed times a second in the order Direction gives; otherwise it
// shows frame Position. A new image sets the orientation and, where its
// sides divide, the frame count from its shape (225 x 75: three frames in a
// row). Speed below 1 is refused; NumFrames below 1 counts as 1, Position
// never goes below 0.
#pragma once

#include "platform/forms/Bitmap.h"
#include "platform/forms/GraphicControl.h"
#include "platform/forms/Timer.h"

#include <memory>
#include <vector>

enum class TAnimDirection { tdForward, tdBack, tdFwdBack, tdBackFwd };
enum class TAnimOrientation { toHorizontal, toVertical };

class TBmpAnimator : public TGraphicControl {
public:
    FORMS_CLASS
    explicit TBmpAnimator(TComponent* owner);
    ~TBmpAnimator() override;

    bool AutoSize() const { return AutoSize_; }
    void SetAutoSize(bool v);
    bool Centered() const { return Centered_; }
    void SetCentered(bool v);
    TColor BackColor() const { return Color_; }
    void SetBackColor(TColor c);
    TAnimDirection Direction() const { return Direction_; }
    void SetDirection(TAnimDirection d);
    bool Animating() const { return Animating_; }
    void SetAnimating(bool v);
    TBitmap& Image() { return *Image_; }
    void SetImage(TBitmap* bitmap);
    int NumFrames() const { return NumFrames_; }
    void SetNumFrames(int n);
    TAnimOrientation Orientation() const { return Orientation_; }
    void SetOrientation(TAnimOrientation o);
    int Position() const { return Position_; }
    void SetPosition(int p);
    int Speed() const { return Speed_; }
    void SetSpeed(int s); // EInvalidOperation below 1
    int Min() const { return Min_; }
    void SetMin(int v);
    int Max() const { return Max_; }
    void SetMax(int v);
    bool Transparent() const { return Transparent_; }
    void SetTransparent(bool v);

    int CurrentFrame() const { return Current_; }
    int FrameInterval() const { return Timer_->Interval(); }
    int FrameWidth() const { return FrameWidth_; }
    int FrameHeight() const { return FrameHeight_; }
    void Tick();

protected:
    void Paint() override;

private:
    void Rebuild();
    void DrawFrame(int frame);

    bool AutoSize_ = false, Centered_ = false, Transparent_ = false, Animating_ = false;
    TAnimDirection Direction_ = TAnimDirection::tdForward;
    std::unique_ptr<TBitmap> Image_;
    int NumFrames_ = 0;
    TAnimOrientation Orientation_ = TAnimOrientation::toHorizontal;
    int Position_ = 0, Speed_ = 15, Min_ = 0, Max_ = 0;
    std::vector<std::unique_ptr<TBitmap>> Frames_;
    std::unique_ptr<TTimer> Timer_;
    int Current_ = 0;
    int FrameWidth_ = 60, FrameHeight_ = 60;
    bool Forward_ = true;
};
