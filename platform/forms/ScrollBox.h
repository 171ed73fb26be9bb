// TScrollBox: a container whose children may reach beyond it. With
// BorderStyle bsSingle it has a sunken edge; when its children reach below
// the client area it shows a vertical scroll bar, and a press above or
// below the bar's middle scrolls by a page. VertScrollPosition is how far
// the contents are scrolled up, in pixels.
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
    void ControlInserted(TControl* control) override;
    void BoundsChanged() override;

private:
    void UpdateScrollBar();
    TFormBorderStyle BorderStyle_ = TFormBorderStyle::bsSingle;
    int Position_ = 0;
    bool HasBar_ = false;
};
