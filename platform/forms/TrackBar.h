// TTrackBar: a thumb on a channel between Min and Max, with tick marks
// every Frequency. A press on the channel or a drag of the thumb moves
// Position (OnChange); arrow keys step by 1, Page Up and Down by PageSize.
#pragma once

#include "platform/forms/CustomControl.h"

enum class TTrackBarOrientation { trHorizontal, trVertical };

class TTrackBar : public TCustomControl {
public:
    FORMS_CLASS
    explicit TTrackBar(TComponent* owner);

    int Min() const { return Min_; }
    void SetMin(int v);
    int Max() const { return Max_; }
    void SetMax(int v);
    int Position() const { return Position_; }
    void SetPosition(int v);
    int Frequency() const { return Frequency_; }
    void SetFrequency(int v);
    int PageSize() const { return PageSize_; }
    void SetPageSize(int v) { PageSize_ = v; }
    TTrackBarOrientation Orientation() const { return Orientation_; }
    void SetOrientation(TTrackBarOrientation o);
    TNotifyEvent OnChange;

    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseMove(TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
    void KeyDown(int& key, TShiftState shift) override;

protected:
    void Paint() override;
    int PositionAt(int x, int y) const;
    int Along(int position) const; // the pixel of a position along the channel

private:
    int Min_ = 0, Max_ = 10, Position_ = 0, Frequency_ = 1, PageSize_ = 2;
    TTrackBarOrientation Orientation_ = TTrackBarOrientation::trHorizontal;
    bool Tracking_ = false;
};
