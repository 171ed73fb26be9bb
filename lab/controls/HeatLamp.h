// THeatLamp: a lamp tube with leads at both ends and a zigzag filament of
// 30 strokes along it.
#pragma once

#include "platform/forms/GraphicControl.h"

#include <vector>

class THeatLamp : public TGraphicControl {
public:
    FORMS_CLASS
    explicit THeatLamp(TComponent* owner);

    int FilamentThickness() const { return FilamentThickness_; }
    void SetFilamentThickness(int width);
    TColor FilamentColor() const { return FilamentColor_; }
    void SetFilamentColor(TColor color);
    TColor LampColor() const { return LampColor_; }
    void SetLampColor(TColor color);

    // The filament's corners for the present size, from the start point.
    std::vector<TPoint> Filament() const;

protected:
    void Paint() override;

private:
    int FilamentThickness_ = 1;
    TColor FilamentColor_ = clBlack;
    TColor LampColor_ = clWhite;
};
