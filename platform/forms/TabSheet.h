// TTabSheet: one page of a page control; its caption is the tab's text.
// Only the active page is shown.
#pragma once

#include "platform/forms/CustomControl.h"

class TPageControl;

class TTabSheet : public TCustomControl {
public:
    FORMS_CLASS
    explicit TTabSheet(TComponent* owner);

    TPageControl* PageControl() const;
    void SetPageControl(TPageControl* pageControl);
    int PageIndex() const; // among the page control's pages; -1 without one
    bool TabVisible() const { return TabVisible_; }
    void SetTabVisible(bool visible);

protected:
    void TextChanged() override;

private:
    bool TabVisible_ = true;
};
