#include "platform/forms/CheckListBox.h"

const TClassInfo& TCheckListBox::StaticClassInfo() {
    static const TClassInfo info("TCheckListBox", &TCustomControl::StaticClassInfo(), [](TClassInfo& c) {
        c.Int<TCheckListBox>("ItemIndex", &TCheckListBox::ItemIndex, &TCheckListBox::SetItemIndex);
    });
    return info;
}

TCheckListBox::TCheckListBox(TComponent* owner) : TCustomControl(owner) {
    Width_ = 121, Height_ = 97;
    Color_ = clWindow;
    TabStop_ = true;
    Items_.OnChange = [this](TObject*) {
        Checked_.resize(size_t(Items_.Count()), false);
        if (ItemIndex_ >= Items_.Count()) ItemIndex_ = -1;
        Invalidate();
    };
}

void TCheckListBox::CreateParams(TCreateParams& params) {
    TCustomControl::CreateParams(params);
    params.ExStyle |= WS_EX_CLIENTEDGE;
}

bool TCheckListBox::Checked(int index) const {
    Items_.Strings(index);
    return size_t(index) < Checked_.size() && Checked_[size_t(index)];
}

void TCheckListBox::SetChecked(int index, bool checked) {
    Items_.Strings(index);
    Checked_.resize(size_t(Items_.Count()), false);
    Checked_[size_t(index)] = checked;
    Invalidate();
}

void TCheckListBox::SetItemIndex(int index) {
    ItemIndex_ = index >= 0 && index < Items_.Count() ? index : -1;
    Invalidate();
}

int TCheckListBox::ItemAtPos(TPoint p) const {
    int index = p.y / ItemHeight();
    return p.y >= 0 && index < Items_.Count() ? index : -1;
}

void TCheckListBox::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    TCustomControl::MouseDown(button, shift, x, y);
    if (button != TMouseButton::mbLeft) return;
    int index = ItemAtPos(Point(x, y));
    if (index < 0) return;
    SetItemIndex(index);
    if (x < ItemHeight()) {
        SetChecked(index, !Checked(index));
        if (OnClickCheck) OnClickCheck(this);
    }
}

void TCheckListBox::Paint() {
    TRect client = ClientRect();
    Canvas_.FillRect(client);
    int h = ItemHeight();
    for (int i = 0; i < Items_.Count(); i++) {
        int top = i * h;
        if (top > client.bottom) break;
        TRect box = Rect(2, top + 2, 2 + h - 4, top + h - 2);
        Canvas_.Brush().SetColor(clWindow);
        Canvas_.Pen().SetColor(clBtnShadow);
        Canvas_.Rectangle(box);
        if (Checked(i)) {
            Canvas_.Pen().SetColor(clWindowText);
            Canvas_.MoveTo(box.left + 2, box.top + 5);
            Canvas_.LineTo(box.left + 5, box.top + 8);
            Canvas_.LineTo(box.right - 2, box.top + 2);
        }
        TRect text = Rect(h + 1, top, client.right, top + h);
        bool selected = i == ItemIndex_;
        Canvas_.Brush().SetColor(selected ? clHighlight : Color_);
        Canvas_.FillRect(text);
        Canvas_.Font().SetColor(selected ? clHighlightText : Font_.Color());
        Canvas_.Brush().SetStyle(TBrushStyle::bsClear);
        text.left += 2;
        Canvas_.DrawText(Items_[i], text, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
        Canvas_.Font().SetColor(Font_.Color());
    }
}
