#include "platform/forms/TabSheet.h"

#include "platform/forms/PageControl.h"

const TClassInfo& TTabSheet::StaticClassInfo() {
    static const TClassInfo info("TTabSheet", &TCustomControl::StaticClassInfo(), [](TClassInfo& c) {
        c.Bool<TTabSheet>("TabVisible", &TTabSheet::TabVisible, &TTabSheet::SetTabVisible);
        c.Int<TTabSheet>("PageIndex", &TTabSheet::PageIndex, nullptr);
    });
    return info;
}

TTabSheet::TTabSheet(TComponent* owner) : TCustomControl(owner) {
    Visible_ = false;
}

TPageControl* TTabSheet::PageControl() const {
    return dynamic_cast<TPageControl*>(Parent_);
}

void TTabSheet::SetPageControl(TPageControl* pageControl) {
    SetParent(pageControl);
}

int TTabSheet::PageIndex() const {
    TPageControl* pc = PageControl();
    if (!pc) return -1;
    for (int i = 0; i < pc->PageCount(); i++)
        if (pc->Pages(i) == this) return i;
    return -1;
}

void TTabSheet::SetTabVisible(bool visible) {
    TabVisible_ = visible;
    if (TPageControl* pc = PageControl()) pc->PagesChanged();
}

void TTabSheet::TextChanged() {
    TCustomControl::TextChanged();
    if (TPageControl* pc = PageControl()) pc->Invalidate();
}
