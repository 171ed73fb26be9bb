// TPanel: a windowed container with an outer and an inner bevel around a
// border, its caption in the middle, and its aligned children inside the
// bevels.
#pragma once

#include "platform/forms/CustomControl.h"
#include "platform/forms/Label.h"

enum class TBevelCut { bvNone, bvLowered, bvRaised, bvSpace };

class TPanel : public TCustomControl {
public:
    FORMS_CLASS
    explicit TPanel(TComponent* owner);

    TBevelCut BevelOuter() const { return BevelOuter_; }
    void SetBevelOuter(TBevelCut cut);
    TBevelCut BevelInner() const { return BevelInner_; }
    void SetBevelInner(TBevelCut cut);
    int BevelWidth() const { return BevelWidth_; }
    void SetBevelWidth(int width);
    int BorderWidth() const { return BorderWidth_; }
    void SetBorderWidth(int width);
    TAlignment Alignment() const { return Alignment_; }
    void SetAlignment(TAlignment alignment);

protected:
    void Paint() override;
    TRect AlignRect() const override;

private:
    TBevelCut BevelOuter_ = TBevelCut::bvRaised;
    TBevelCut BevelInner_ = TBevelCut::bvNone;
    int BevelWidth_ = 1;
    int BorderWidth_ = 0;
    TAlignment Alignment_ = TAlignment::taCenter;
};
