// TRealRange: a track bar that carries a real Value between MinReal (at
// the bar's Min) and MaxReal (at Max), shown with Decimals decimals in a
// TRealEdit beside it on the side EditPosition names, 3 pixels away. The
// two keep each other's places, names (the edit is the range's name and
// "Value") and lifetimes: the range creates its edit when it first needs
// one, and each frees the other once when it goes.
#pragma once

#include "platform/forms/TrackBar.h"

class TRealEdit;

enum class TRealEditPosition { pLeft, pRight, pTop, pBottom, pNone };

class TRealRange : public TTrackBar {
public:
    FORMS_CLASS
    explicit TRealRange(TComponent* owner);
    ~TRealRange() override;

    TRealEdit* EditComponent() const { return Edit_; }
    void SetEditComponent(TRealEdit* edit);
    double Value() const; // rounded to Decimals
    double RawValue() const { return Value_; }
    void SetValue(double value);
    double MinReal() const { return MinReal_; }
    void SetMinReal(double v);
    double MaxReal() const { return MaxReal_; }
    void SetMaxReal(double v);
    int Decimals() const { return Decimals_; }
    void SetDecimals(int d);
    TRealEditPosition EditPosition() const { return EditPosition_; }
    void SetEditPosition(TRealEditPosition p);

    // The value in the edit's form: fixed, 12 significant digits, Decimals decimals.
    std::string ValueText() const;
    int PositionOf(double v) const;
    double ValueOf(int position) const;

    void SetName(const std::string& name) override;
    void SetBounds(int left, int top, int width, int height) override;
    LRESULT WndProc(UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
    void Paint() override;
    void VisibleChanged() override;

private:
    friend class TRealEdit;
    void PlaceEdit();
    void PlaceFromEdit();

    TRealEdit* Edit_ = nullptr;
    double Value_ = 0, MinReal_ = 0, MaxReal_ = 10;
    int Decimals_ = 1;
    TRealEditPosition EditPosition_ = TRealEditPosition::pTop;
    bool Placing_ = false;
};
