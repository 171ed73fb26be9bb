// TWaferChamber: a process chamber seen from the side: its outline (an
// ellipse, or a rectangle for every other Shape), dots of up to two gases,
// the wafer as a flat ellipse with a move-left and a move-right arrow, and
// a heater under it. A press on an arrow (edges included) fires OnGoLeft or
// OnGoRight; nothing answers while the wafer or that arrow is hidden.
#pragma once

#include "platform/forms/GraphicControl.h"

enum class TShapeType { stRectangle, stSquare, stRoundRect, stRoundSquare, stEllipse, stCircle };

class TWaferChamber : public TGraphicControl {
public:
    FORMS_CLASS
    explicit TWaferChamber(TComponent* owner);

    TColor WaferColor() const { return WaferColor_; }
    void SetWaferColor(TColor color);
    TColor HeaterColor() const { return HeaterColor_; }
    void SetHeaterColor(TColor color);
    TColor ChamberColor() const { return ChamberColor_; }
    void SetChamberColor(TColor color) { Store(ChamberColor_, color); }
    bool ShowWafer() const { return ShowWafer_; }
    void SetShowWafer(bool show);
    bool ShowHeater() const { return ShowHeater_; }
    void SetShowHeater(bool show) { Store(ShowHeater_, show); }
    bool ShowChamber() const { return ShowChamber_; }
    void SetShowChamber(bool show) { Store(ShowChamber_, show); }
    TShapeType Shape() const { return Shape_; }
    void SetShape(TShapeType shape) { Store(Shape_, shape); }
    bool ShowGasA() const { return ShowGasA_; }
    void SetShowGasA(bool show) { Store(ShowGasA_, show); }
    bool ShowGasB() const { return ShowGasB_; }
    void SetShowGasB(bool show) { Store(ShowGasB_, show); }
    TColor GasAColor() const { return GasAColor_; }
    void SetGasAColor(TColor color) { Store(GasAColor_, color); }
    TColor GasBColor() const { return GasBColor_; }
    void SetGasBColor(TColor color) { Store(GasBColor_, color); }
    bool ShowLeftArrow() const { return ShowLeftArrow_; }
    void SetShowLeftArrow(bool show) { Store(ShowLeftArrow_, show); }
    bool ShowRightArrow() const { return ShowRightArrow_; }
    void SetShowRightArrow(bool show) { Store(ShowRightArrow_, show); }

    // Where the last wafer drawing put them.
    TRect WaferRect() const;
    TRect LeftArrowRect() const { return LeftArrow_; }
    TRect RightArrowRect() const { return RightArrow_; }

    TMouseEvent OnGoLeft, OnGoRight;

    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;

protected:
    void Paint() override;

private:
    template <typename T> void Store(T& field, T value) {
        field = value;
        Invalidate();
    }
    void ComputeWafer();
    void DrawWafer();
    void DrawHeater();

    TColor WaferColor_ = clYellow, HeaterColor_ = clGray, ChamberColor_ = clWhite;
    bool ShowWafer_ = true, ShowHeater_ = false, ShowChamber_ = true;
    TShapeType Shape_ = TShapeType::stEllipse;
    bool ShowGasA_ = false, ShowGasB_ = false;
    TColor GasAColor_ = clBlack, GasBColor_ = clYellow;
    bool ShowLeftArrow_ = true, ShowRightArrow_ = true;
    TRect LeftArrow_{}, RightArrow_{};
};
