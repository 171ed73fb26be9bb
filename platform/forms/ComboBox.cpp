#include "platform/forms/ComboBox.h"

#include "platform/dialogs.h"

const TClassInfo& TComboBox::StaticClassInfo() {
    static const TClassInfo info("TComboBox", &TWinControl::StaticClassInfo(), [](TClassInfo& c) {
        c.Int<TComboBox>("ItemIndex", &TComboBox::ItemIndex, &TComboBox::SetItemIndex);
        c.String<TComboBox>("Text", &TComboBox::Text, &TComboBox::SetText);
        c.Enum<TComboBox, TComboBoxStyle>("Style", "TComboBoxStyle",
                                          {"csDropDown", "csSimple", "csDropDownList"}, &TComboBox::Style,
                                          &TComboBox::SetStyle);
    });
    return info;
}

TComboBox::TComboBox(TComponent* owner) : TWinControl(owner) {
    Width_ = 145, Height_ = 21;
    Color_ = clWindow;
    TabStop_ = true;
    Items_.OnChange = [this](TObject*) { FillWindow(); };
}

void TComboBox::CreateParams(TCreateParams& params) {
    TWinControl::CreateParams(params);
    params.WinClassName = "ComboBox";
    params.Style |= Style_ == TComboBoxStyle::csDropDownList ? CBS_DROPDOWNLIST : CBS_DROPDOWN;
}

void TComboBox::CreateWnd() {
    TWinControl::CreateWnd();
    FillWindow();
}

void TComboBox::FillWindow() {
    if (ItemIndex_ >= Items_.Count()) ItemIndex_ = -1;
    if (!Handle_) return;
    SendMessage(Handle_, CB_RESETCONTENT, 0, 0);
    for (int i = 0; i < Items_.Count(); i++)
        SendMessage(Handle_, CB_ADDSTRING, 0, LPARAM(Items_[i].c_str()));
    SendMessage(Handle_, CB_SETCURSEL, WPARAM(ItemIndex_), 0);
    if (Style_ != TComboBoxStyle::csDropDownList && ItemIndex_ < 0) SetWindowText(Handle_, Text_.c_str());
}

int TComboBox::ItemIndex() const {
    if (Handle_) return int(SendMessage(Handle_, CB_GETCURSEL, 0, 0));
    return ItemIndex_;
}

void TComboBox::SetItemIndex(int index) {
    if (index < -1 || index >= Items_.Count()) index = -1;
    ItemIndex_ = index;
    if (index >= 0) Text_ = Items_[index];
    if (Handle_) SendMessage(Handle_, CB_SETCURSEL, WPARAM(index), 0);
}

std::string TComboBox::Text() const {
    if (!Handle_) return Text_;
    char buffer[4096];
    int n = GetWindowText(Handle_, buffer, sizeof buffer);
    return std::string(buffer, size_t(std::max(0, n)));
}

void TComboBox::TextChanged() {
    int index = Items_.IndexOf(Text_);
    if (index >= 0)
        SetItemIndex(index);
    else if (Handle_ && Style_ != TComboBoxStyle::csDropDownList)
        SetWindowText(Handle_, Text_.c_str());
}

void TComboBox::SetStyle(TComboBoxStyle style) {
    if (style == Style_) return;
    Style_ = style;
    RecreateWnd();
}

void TComboBox::CommandNotify(WORD code) {
    if (code == CBN_SELCHANGE || code == CBN_EDITCHANGE) {
        ItemIndex_ = ItemIndex();
        Text_ = ItemIndex_ >= 0 ? Items_[ItemIndex_] : Text();
        if (OnChange) OnChange(this);
    }
}
