/*
 * Keeps the list of tab sheets, decides which one is shown and draws the tabs. Pages enter and
 * leave through ControlInserted and ControlRemoved, and every switch of page goes through
 * SetActivePage. TabRect lays out the tabs for both painting and hit testing, so what is drawn and
 * what can be clicked agree. Active_ is null when no page is shown.
 */
#include "platform/forms/PageControl.h"

#include "platform/forms/TabSheet.h"

#include <algorithm>

namespace {
constexpr int tabHeight = 20;
}

const TClassInfo& TPageControl::StaticClassInfo() {
    static const TClassInfo info("TPageControl", &TCustomControl::StaticClassInfo(), [](TClassInfo& c) {
        c.Int<TPageControl>("ActivePageIndex", &TPageControl::ActivePageIndex,
                            &TPageControl::SetActivePageIndex);
    });
    return info;
}

TPageControl::TPageControl(TComponent* owner) : TCustomControl(owner) {
    Width_ = 289, Height_ = 193;
    TabStop_ = true;
}

// Leaves the tab strip and a margin of 4 around the page: a client area of 289 by 193 gives (4,
// 24, 285, 189). The max calls keep the size from going negative in a very small control.
TRect TPageControl::DisplayRect() const {
    TRect r = ClientRect();
    return Rect(r.left + 4, r.top + tabHeight + 4, std::max(r.left + 4, r.right - 4),
                std::max(r.top + tabHeight + 4, r.bottom - 4));
}

void TPageControl::ControlInserted(TControl* control) {
    auto* page = dynamic_cast<TTabSheet*>(control);
    if (!page) return;
    Pages_.push_back(page);
    PlacePages();
    // Only the first visible page becomes active by being inserted; later ones leave the choice
    // alone.
    if (!Active_ && page->TabVisible()) SetActivePage(page);
    Invalidate();
}

void TPageControl::ControlRemoved(TControl* control) {
    auto at = std::find(Pages_.begin(), Pages_.end(), control);
    if (at == Pages_.end()) return;
    Pages_.erase(at);
    if (Active_ == control) {
        // Cleared before the next page is chosen, so SetActivePage does not call SetVisible on the
        // page that is leaving.
        Active_ = nullptr;
        for (TTabSheet* p : Pages_)
            if (p->TabVisible()) {
                SetActivePage(p);
                break;
            }
    }
    Invalidate();
}

// Moves off an active page whose tab was hidden, or finds a page when none is active. The first
// page with a visible tab wins; without one, SetActivePage(nullptr) hides the old page and leaves
// none.
void TPageControl::PagesChanged() {
    if (Active_ && !Active_->TabVisible()) {
        TTabSheet* next = nullptr;
        for (TTabSheet* p : Pages_)
            if (p->TabVisible()) {
                next = p;
                break;
            }
        SetActivePage(next);
    } else if (!Active_) {
        for (TTabSheet* p : Pages_)
            if (p->TabVisible()) {
                SetActivePage(p);
                break;
            }
    }
    Invalidate();
}

void TPageControl::BoundsChanged() {
    TCustomControl::BoundsChanged();
    PlacePages();
}

void TPageControl::PlacePages() {
    TRect r = DisplayRect();
    for (TTabSheet* p : Pages_)
        p->SetBounds(r.left, r.top, r.right - r.left, r.bottom - r.top);
}

// Refuses a page of another page control and does nothing for the page already active. Null is
// allowed and shows no page.
void TPageControl::SetActivePage(TTabSheet* page) {
    if (page && page->PageControl() != this) return;
    if (page == Active_) return;
    TTabSheet* old = Active_;
    // Set before the SetVisible calls, so code they set off already sees the new page; the old
    // page is hidden last, so the body is not left empty in between.
    Active_ = page;
    if (page) page->SetVisible(true);
    if (old) old->SetVisible(false);
    Invalidate();
}

int TPageControl::ActivePageIndex() const {
    auto at = std::find(Pages_.begin(), Pages_.end(), Active_);
    return at == Pages_.end() ? -1 : int(at - Pages_.begin());
}

// An index out of range, such as -1, clears the active page.
void TPageControl::SetActivePageIndex(int index) {
    SetActivePage(index >= 0 && index < PageCount() ? Pages_[size_t(index)] : nullptr);
}

// Adds up the widths of the visible tabs before this one. With captions 30 and 40 pixels wide, the
// tabs run from 2 to 44 and from 44 to 96. Hidden pages take no room but keep their index.
TRect TPageControl::TabRect(int index) {
    int x = 2;
    for (int i = 0; i < PageCount(); i++) {
        TTabSheet* p = Pages_[size_t(i)];
        if (!p->TabVisible()) {
            if (i == index) return Rect(0, 0, 0, 0);
            continue;
        }
        int w = Canvas_.TextWidth(p->Caption()) + 12;
        if (i == index) return Rect(x, 2, x + w, tabHeight + 2);
        x += w;
    }
    return Rect(0, 0, 0, 0);
}

int TPageControl::IndexOfTabAt(int x, int y) {
    // TabRect measures captions with the canvas font, so the control's font has to be in place
    // first.
    Canvas_.Font().Assign(Font_);
    for (int i = 0; i < PageCount(); i++) {
        TRect r = TabRect(i);
        if (PtInRect(&r, Point(x, y))) return i;
    }
    return -1;
}

void TPageControl::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    TCustomControl::MouseDown(button, shift, x, y);
    if (button != TMouseButton::mbLeft) return;
    int index = IndexOfTabAt(x, y);
    // A click beside the tabs or on the active tab fires no event.
    if (index < 0 || Pages_[size_t(index)] == Active_) return;
    bool allow = true;
    if (OnChanging) OnChanging(this, allow);
    if (!allow) return;
    SetActivePage(Pages_[size_t(index)]);
    if (OnChange) OnChange(this);
}

void TPageControl::Paint() {
    TRect client = ClientRect();
    Canvas_.FillRect(client);
    TRect body = Rect(client.left, client.top + tabHeight, client.right, client.bottom);
    Frame3D(&Canvas_, body, clBtnHighlight, cl3DDkShadow, 1);
    Frame3D(&Canvas_, body, Color_, clBtnShadow, 1);
    Canvas_.Brush().SetStyle(TBrushStyle::bsClear);
    for (int i = 0; i < PageCount(); i++) {
        TRect r = TabRect(i);
        if (IsRectEmpty(&r)) continue;
        bool active = Pages_[size_t(i)] == Active_;
        // The active tab stands out from its neighbours: a top and bottom of 2 and 22 become 0 and
        // 23.
        if (active) InflateRect(&r, 2, 2), r.bottom -= 1;
        Canvas_.Brush().SetStyle(TBrushStyle::bsSolid);
        Canvas_.Brush().SetColor(Color_);
        Canvas_.FillRect(Rect(r.left, r.top, r.right, r.bottom + 1));
        Canvas_.Pen().SetColor(clBtnHighlight);
        Canvas_.MoveTo(r.left, r.bottom);
        Canvas_.LineTo(r.left, r.top + 2);
        Canvas_.LineTo(r.left + 2, r.top);
        Canvas_.LineTo(r.right - 2, r.top);
        Canvas_.Pen().SetColor(cl3DDkShadow);
        Canvas_.LineTo(r.right - 1, r.top + 1);
        Canvas_.LineTo(r.right - 1, r.bottom);
        Canvas_.Pen().SetColor(clBtnShadow);
        Canvas_.MoveTo(r.right - 2, r.top + 1);
        Canvas_.LineTo(r.right - 2, r.bottom);
        Canvas_.Brush().SetStyle(TBrushStyle::bsClear);
        TRect text = r;
        Canvas_.DrawText(Pages_[size_t(i)]->Caption(), text, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
    }
}
