/*
 * Keeps the platform's list box in step with Items_ and ItemIndex_, which hold the state while
 * there is no window. A change to Items_ or a new window refills the box through FillWindow.
 */
#include "platform/forms/ListBox.h"

#include "platform/dialogs.h"

const TClassInfo& TListBox::StaticClassInfo() {
    static const TClassInfo info("TListBox", &TWinControl::StaticClassInfo(), [](TClassInfo& c) {
        c.Int<TListBox>("ItemIndex", &TListBox::ItemIndex, &TListBox::SetItemIndex);
    });
    return info;
}

TListBox::TListBox(TComponent* owner) : TWinControl(owner) {
    Width_ = 121, Height_ = 97;
    Color_ = clWindow;
    TabStop_ = true;
    // The handler captures this, so it relies on Items_ living inside the list box.
    Items_.OnChange = [this](TObject*) { FillWindow(); };
}

void TListBox::CreateParams(TCreateParams& params) {
    TWinControl::CreateParams(params);
    params.WinClassName = "ListBox";
    params.Style |= LBS_NOTIFY | WS_BORDER;
}

void TListBox::CreateWnd() {
    TWinControl::CreateWnd();
    FillWindow();
}

void TListBox::FillWindow() {
    if (ItemIndex_ >= Items_.Count()) ItemIndex_ = -1;
    if (!Handle_) return;
    // Resetting the content also loses the window's selection, so it is set again from ItemIndex_
    // after the refill; -1 selects nothing.
    SendMessage(Handle_, LB_RESETCONTENT, 0, 0);
    for (int i = 0; i < Items_.Count(); i++)
        SendMessage(Handle_, LB_ADDSTRING, 0, LPARAM(Items_[i].c_str()));
    SendMessage(Handle_, LB_SETCURSEL, WPARAM(ItemIndex_), 0);
}

int TListBox::ItemIndex() const {
    if (Handle_) return int(SendMessage(Handle_, LB_GETCURSEL, 0, 0));
    return ItemIndex_;
}

void TListBox::SetItemIndex(int index) {
    if (index < -1 || index >= Items_.Count()) index = -1;
    ItemIndex_ = index;
    if (Handle_) SendMessage(Handle_, LB_SETCURSEL, WPARAM(index), 0);
}

void TListBox::CommandNotify(WORD code) {
    if (code == LBN_SELCHANGE) {
        // The field is updated before Click, so a handler that changes Items_ gets the new
        // selection restored by FillWindow.
        ItemIndex_ = ItemIndex();
        Click();
    }
}
