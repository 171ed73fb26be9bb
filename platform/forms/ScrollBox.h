// TScrollBox: a container whose children may reach beyond it. With
// BorderStyle bsSingle it has a sunken edge; when its children reach below
// the client area it shows the window's vertical scroll bar: its arrows
// scroll by 8 pixels, a press on the track above or below the thumb by a
// page (the client height), and the thumb drags the contents along.
// VertScrollPosition is how far the contents are scrolled up, in pixels.
#pragma once

#include "platform/forms/CustomControl.h"
#include "platform/forms/Form.h"

class TScrollBox : public TCustomControl {
public:
    FORMS_CLASS
    explicit TScrollBox(TComponent* owner);

    TFormBorderStyle BorderStyle() const { return BorderStyle_; }
    void SetBorderStyle(TFormBorderStyle style);
    int VertScrollPosition() const { return Position_; }
    void SetVertScrollPosition(int position);
    int ContentHeight() const; // from the top of the contents to the lowest child's bottom
    void ScrollInView(TControl* control);
    LRESULT WndProc(UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
    void CreateParams(TCreateParams& params) override;
    void CreateWnd() override;
    void ControlInserted(TControl* control) override;
    void ControlRemoved(TControl* control) override;

public:
    void ControlChanged(TControl* control) override;

protected:
    void BoundsChanged() override;

private:
    void UpdateScrollBar();
    int ClientHeightNow() const;
    TFormBorderStyle BorderStyle_ = TFormBorderStyle::bsSingle;
    int Position_ = 0;
    bool Scrolling_ = false; // moving the children: their moves ask nothing
};
