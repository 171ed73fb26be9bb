// TSpinEdit: an edit for a whole number with up and down buttons at its
// right. Value stays within MinValue and MaxValue (when MaxValue is above
// MinValue); a text that is no number reads as MinValue. OnChange fires on
// every change of the text.
#pragma once

#include "platform/forms/CustomControl.h"
#include "platform/forms/Edit.h"

class TSpinEdit : public TCustomControl {
public:
    FORMS_CLASS
    explicit TSpinEdit(TComponent* owner);

    int Value() const;
    void SetValue(int value);
    int MinValue() const { return MinValue_; }
    void SetMinValue(int v) { MinValue_ = v; }
    int MaxValue() const { return MaxValue_; }
    void SetMaxValue(int v) { MaxValue_ = v; }
    int Increment() const { return Increment_; }
    void SetIncrement(int v) { Increment_ = v; }
    TEdit* Editor() const { return Edit_; }
    TNotifyEvent OnChange;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;

protected:
    void Paint() override;
    void BoundsChanged() override;

private:
    int Clamp(int v) const;
    TEdit* Edit_;
    int MinValue_ = 0, MaxValue_ = 0, Increment_ = 1;
};
