// TPageControl: pages with tabs along the top. A click on a tab asks
// OnChanging, shows that page and fires OnChange; setting ActivePage does
// not fire them. The pages are its TTabSheet children in the order they
// were put on it.
#pragma once

#include "platform/forms/CustomControl.h"

#include <functional>

class TTabSheet;

using TTabChangingEvent = std::function<void(TObject* sender, bool& allowChange)>;

class TPageControl : public TCustomControl {
public:
    FORMS_CLASS
    explicit TPageControl(TComponent* owner);

    int PageCount() const { return int(Pages_.size()); }
    TTabSheet* Pages(int index) const { return Pages_.at(size_t(index)); }
    TTabSheet* ActivePage() const { return Active_; }
    void SetActivePage(TTabSheet* page);
    int ActivePageIndex() const;
    void SetActivePageIndex(int index);
    TRect DisplayRect() const;      // where pages lie
    TRect TabRect(int index);       // the tab of a page; empty when hidden
    int IndexOfTabAt(int x, int y); // -1 when none
    void PagesChanged();            // a tab came, went or changed

    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    TNotifyEvent OnChange;
    TTabChangingEvent OnChanging;

protected:
    void Paint() override;
    void ControlInserted(TControl* control) override;
    void ControlRemoved(TControl* control) override;
    void BoundsChanged() override;
    TRect AlignRect() const override { return DisplayRect(); }

private:
    void PlacePages();
    std::vector<TTabSheet*> Pages_;
    TTabSheet* Active_ = nullptr;
};
