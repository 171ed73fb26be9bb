/*
 * Scrolls its children vertically by moving them. Position_ is the number of pixels scrolled, and
 * each child's Top already has it taken off. Changes to children, bounds or window lead to
 * UpdateScrollBar, which sets the bar and then has SetVertScrollPosition bring the position into
 * range. Scroll messages and ScrollInView go to SetVertScrollPosition directly.
 */
#include "platform/forms/ScrollBox.h"

#include <algorithm>

const TClassInfo& TScrollBox::StaticClassInfo() {
    static const TClassInfo info("TScrollBox", &TCustomControl::StaticClassInfo(), [](TClassInfo& c) {
        c.Enum<TScrollBox, TFormBorderStyle>(
            "BorderStyle", "TBorderStyle",
            {"bsNone", "bsSingle", "bsSizeable", "bsDialog", "bsToolWindow", "bsSizeToolWin"},
            &TScrollBox::BorderStyle, &TScrollBox::SetBorderStyle);
    });
    return info;
}

TScrollBox::TScrollBox(TComponent* owner) : TCustomControl(owner) {
    Width_ = 185, Height_ = 41;
}

void TScrollBox::CreateParams(TCreateParams& params) {
    TCustomControl::CreateParams(params);
    if (BorderStyle_ == TFormBorderStyle::bsSingle) params.ExStyle |= WS_EX_CLIENTEDGE;
}

void TScrollBox::CreateWnd() {
    TCustomControl::CreateWnd();
    UpdateScrollBar();
}

void TScrollBox::SetBorderStyle(TFormBorderStyle style) {
    if (style == BorderStyle_) return;
    BorderStyle_ = style;
    // The border is a window style applied in CreateParams, so a new window is needed.
    RecreateWnd();
}

// Adds Position_ back to undo the scrolling: a child 50 high placed at 100 and scrolled by 30 has
// its Top at 70, and 70 + 50 + 30 gives 150 again. Hidden children do not count.
int TScrollBox::ContentHeight() const {
    int bottom = 0;
    for (int i = 0; i < ControlCount(); i++)
        if (Controls(i)->Visible()) bottom = std::max(bottom, Controls(i)->Top() + Controls(i)->Height());
    return bottom + Position_;
}

int TScrollBox::ClientHeightNow() const {
    // An estimate from the control's height for when there is no window yet; the real client area
    // replaces it.
    RECT r{0, 0, 0, Height_ - (BorderStyle_ == TFormBorderStyle::bsSingle ? 4 : 0)};
    if (Handle_) GetClientRect(Handle_, &r);
    return int(r.bottom - r.top);
}

// The bar's range is the contents' height and its page the client height:
// the platform shows the bar while there is something to scroll.
void TScrollBox::UpdateScrollBar() {
    if (!Handle_) return;
    SCROLLINFO info{sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE | SIF_POS, 0, 0, 0, 0, 0};
    // The range includes its last value, hence the - 1: contents 150 high with a page of 100
    // scroll up to 50, the same limit that SetVertScrollPosition works out.
    info.nMax = std::max(0, ContentHeight() - 1);
    info.nPage = UINT(std::max(0, ClientHeightNow()));
    info.nPos = Position_;
    SetScrollInfo(Handle_, SB_VERT, &info, TRUE);
    // Shown or hidden, the bar changes the client height: the position may have to follow.
    SetVertScrollPosition(Position_);
}

void TScrollBox::ControlInserted(TControl*) {
    UpdateScrollBar();
}

void TScrollBox::ControlRemoved(TControl*) {
    UpdateScrollBar();
}

void TScrollBox::ControlChanged(TControl*) {
    // While scrolling, the children move through this box's own doing and the contents' height
    // stays the same.
    if (!Scrolling_) UpdateScrollBar();
}

void TScrollBox::BoundsChanged() {
    TCustomControl::BoundsChanged();
    UpdateScrollBar();
}

void TScrollBox::SetVertScrollPosition(int position) {
    int most = std::max(0, ContentHeight() - ClientHeightNow());
    position = std::clamp(position, 0, most);
    // Positive when scrolling up: going from 0 to 8 gives -8 and moves the children up by 8.
    int delta = Position_ - position;
    // Comes before the early return, because the bar can differ from the position even when the
    // position does not change.
    if (Handle_ && GetScrollPos(Handle_, SB_VERT) != position) SetScrollPos(Handle_, SB_VERT, position, TRUE);
    if (delta == 0) return;
    Position_ = position;
    // Alignment is off during the moves, so it cannot put children back halfway through.
    DisableAlign();
    Scrolling_ = true;
    for (int i = 0; i < ControlCount(); i++) {
        TControl* c = Controls(i);
        c->SetBounds(c->Left(), c->Top() + delta, c->Width(), c->Height());
    }
    Scrolling_ = false;
    EnableAlign();
    Invalidate();
}

// Scrolls just far enough. With a client height of 100 and position 0, a control 30 high at 120
// gives 0 + 120 + 30 - 100 = 50. One that already fits in view changes nothing.
void TScrollBox::ScrollInView(TControl* control) {
    int height = ClientHeightNow();
    if (control->Top() < 0)
        SetVertScrollPosition(Position_ + control->Top());
    else if (control->Top() + control->Height() > height)
        SetVertScrollPosition(Position_ + control->Top() + control->Height() - height);
}

LRESULT TScrollBox::WndProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // A non-zero lParam names a separate scroll bar control; only the window's own bar is handled
    // here.
    if (message != WM_VSCROLL || lParam) return TCustomControl::WndProc(message, wParam, lParam);
    constexpr int line = 8;
    int page = std::max(1, ClientHeightNow());
    switch (LOWORD(wParam)) {
    case SB_LINEUP:
        SetVertScrollPosition(Position_ - line);
        break;
    case SB_LINEDOWN:
        SetVertScrollPosition(Position_ + line);
        break;
    case SB_PAGEUP:
        SetVertScrollPosition(Position_ - page);
        break;
    case SB_PAGEDOWN:
        SetVertScrollPosition(Position_ + page);
        break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION:
        SetVertScrollPosition(int(HIWORD(wParam)));
        break;
    case SB_TOP:
        SetVertScrollPosition(0);
        break;
    case SB_BOTTOM:
        // Deliberately beyond the end; the clamp brings it to the last position.
        SetVertScrollPosition(ContentHeight());
        break;
    default:
        break;
    }
    return 0;
}
