// TSpeedButton: a graphic button with a caption and a glyph. The glyph
// bitmap holds NumGlyphs pictures side by side: up, disabled, pressed,
// down (missing ones fall back to the up picture); its bottom-left pixel's
// colour is transparent. With a GroupIndex the button stays down when
// clicked and the other buttons of the group on its parent come up;
// AllowAllUp lets a click bring the down button up again. A press shows
// the pressed look while the mouse stays over the button; the release
// over it toggles Down and fires OnClick.
#pragma once

#include "platform/forms/Bitmap.h"
#include "platform/forms/GraphicControl.h"

enum class TButtonLayout { blGlyphLeft, blGlyphRight, blGlyphTop, blGlyphBottom };
enum class TButtonState { bsUp, bsDisabled, bsDown, bsExclusive };

class TSpeedButton : public TGraphicControl {
public:
    FORMS_CLASS
    explicit TSpeedButton(TComponent* owner);

    bool Down() const { return Down_; }
    void SetDown(bool down);
    int GroupIndex() const { return GroupIndex_; }
    void SetGroupIndex(int index);
    bool AllowAllUp() const { return AllowAllUp_; }
    void SetAllowAllUp(bool allow);
    int NumGlyphs() const { return NumGlyphs_; }
    void SetNumGlyphs(int count);
    TBitmap& Glyph() { return Glyph_; }
    bool Flat() const { return Flat_; }
    void SetFlat(bool flat);
    TButtonLayout Layout() const { return Layout_; }
    void SetLayout(TButtonLayout layout);
    int Margin() const { return Margin_; }
    void SetMargin(int margin);
    int Spacing() const { return Spacing_; }
    void SetSpacing(int spacing);
    TButtonState State() const { return State_; }

    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseMove(TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;

protected:
    void Paint() override;
    void EnabledChanged() override;
    bool ClicksOnRelease() const override { return false; }
    int GlyphIndex() const;

    TButtonState State_ = TButtonState::bsUp;
    bool Dragging_ = false; // the left button is held after a press on it

private:
    void UpdateExclusive();

    bool Down_ = false;
    int GroupIndex_ = 0;
    bool AllowAllUp_ = false;
    int NumGlyphs_ = 1;
    TBitmap Glyph_;
    bool Flat_ = false;
    TButtonLayout Layout_ = TButtonLayout::blGlyphLeft;
    int Margin_ = -1;
    int Spacing_ = 4;
};
