#include "platform/forms/Edit.h"

#include "platform/dialogs.h"

const TClassInfo& TEdit::StaticClassInfo() {
    static const TClassInfo info("TEdit", &TWinControl::StaticClassInfo(), [](TClassInfo& c) {
        c.String<TEdit>("Text", &TEdit::Text, &TEdit::SetText);
        c.Int<TEdit>("MaxLength", &TEdit::MaxLength, &TEdit::SetMaxLength);
        c.Bool<TEdit>("ReadOnly", &TEdit::ReadOnly, &TEdit::SetReadOnly);
    });
    return info;
}

TEdit::TEdit(TComponent* owner) : TWinControl(owner) {
    Width_ = 121, Height_ = 21;
    Color_ = clWindow;
    TabStop_ = true;
}

void TEdit::CreateParams(TCreateParams& params) {
    TWinControl::CreateParams(params);
    params.WinClassName = "Edit";
    params.Style |= ES_AUTOHSCROLL | WS_BORDER;
}

void TEdit::CreateWnd() {
    TWinControl::CreateWnd();
    if (MaxLength_) SendMessage(Handle_, EM_LIMITTEXT, WPARAM(MaxLength_), 0);
}

std::string TEdit::Text() const {
    if (!Handle_) return Text_;
    char buffer[4096];
    int n = GetWindowText(Handle_, buffer, sizeof buffer);
    return std::string(buffer, size_t(std::max(0, n)));
}

void TEdit::TextChanged() {
    if (Handle_)
        SetWindowText(Handle_, Text_.c_str()); // EN_CHANGE comes back
    else
        Change();
}

void TEdit::SetMaxLength(int length) {
    MaxLength_ = length;
    if (Handle_) SendMessage(Handle_, EM_LIMITTEXT, WPARAM(length), 0);
}

void TEdit::SelectAll() {
    if (Handle_) SendMessage(Handle_, EM_SETSEL, 0, -1);
}

void TEdit::KeyPress(char& key) {
    TWinControl::KeyPress(key);
    if (ReadOnly_ && key) key = 0;
}

void TEdit::KeyDown(int& key, TShiftState shift) {
    TWinControl::KeyDown(key, shift);
    if (ReadOnly_ && (key == VK_BACK || key == VK_DELETE)) key = 0;
}

void TEdit::CommandNotify(WORD code) {
    if (code == EN_CHANGE) {
        Text_ = Text();
        Change();
    }
}

void TEdit::Change() {
    if (OnChange) OnChange(this);
}
