// TBevel: a sunken or raised box, frame or line drawn on its parent.
#pragma once

#include "platform/forms/GraphicControl.h"

enum class TBevelShape { bsBox, bsFrame, bsTopLine, bsBottomLine, bsLeftLine, bsRightLine, bsSpacer };
enum class TBevelStyle { bsLowered, bsRaised };

class TBevel : public TGraphicControl {
public:
    FORMS_CLASS
    explicit TBevel(TComponent* owner);
    TBevelShape Shape() const { return Shape_; }
    void SetShape(TBevelShape shape);
    TBevelStyle Style() const { return Style_; }
    void SetStyle(TBevelStyle style);

protected:
    void Paint() override;

private:
    TBevelShape Shape_ = TBevelShape::bsBox;
    TBevelStyle Style_ = TBevelStyle::bsLowered;
};
