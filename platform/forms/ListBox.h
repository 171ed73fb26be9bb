// TListBox: the platform's list box over Items; a selection by the user
// fires OnClick.
#pragma once

#include "platform/forms/StringList.h"
#include "platform/forms/WinControl.h"

class TListBox : public TWinControl {
public:
    FORMS_CLASS
    explicit TListBox(TComponent* owner);
    TStringList& Items() { return Items_; }
    int ItemIndex() const;
    void SetItemIndex(int index);
    void CommandNotify(WORD code) override;

protected:
    void CreateParams(TCreateParams& params) override;
    void CreateWnd() override;

private:
    void FillWindow();
    TStringList Items_;
    int ItemIndex_ = -1;
};
