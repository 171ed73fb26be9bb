// TComboBox: the platform's combo box. Items are kept in the object and
// given to the window whenever they change; ItemIndex is the selected
// item (-1 for none). OnChange fires when the user selects or types.
#pragma once

#include "platform/forms/StringList.h"
#include "platform/forms/WinControl.h"

enum class TComboBoxStyle { csDropDown, csSimple, csDropDownList };

class TComboBox : public TWinControl {
public:
    FORMS_CLASS
    explicit TComboBox(TComponent* owner);

    TStringList& Items() { return Items_; }
    int ItemIndex() const;
    void SetItemIndex(int index);
    TComboBoxStyle Style() const { return Style_; }
    void SetStyle(TComboBoxStyle style);
    std::string Text() const override;
    TNotifyEvent OnChange;
    void CommandNotify(WORD code) override;

protected:
    void CreateParams(TCreateParams& params) override;
    void CreateWnd() override;
    void TextChanged() override;

private:
    void FillWindow();
    TStringList Items_;
    int ItemIndex_ = -1;
    TComboBoxStyle Style_ = TComboBoxStyle::csDropDown;
};
