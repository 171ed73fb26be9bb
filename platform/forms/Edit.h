// TEdit: the platform's one-line edit control. Text is what it shows;
// OnChange fires whenever the text changes, by typing or by Text.
#pragma once

#include "platform/forms/WinControl.h"

class TEdit : public TWinControl {
public:
    FORMS_CLASS
    explicit TEdit(TComponent* owner);

    std::string Text() const override;
    int MaxLength() const { return MaxLength_; }
    void SetMaxLength(int length);
    bool ReadOnly() const { return ReadOnly_; }
    void SetReadOnly(bool readOnly) { ReadOnly_ = readOnly; }
    void SelectAll();
    TNotifyEvent OnChange;
    void CommandNotify(WORD code) override;
    void KeyPress(char& key) override;
    void KeyDown(int& key, TShiftState shift) override; // a read-only edit takes no Delete or Backspace

protected:
    void CreateParams(TCreateParams& params) override;
    void CreateWnd() override;
    void TextChanged() override;
    virtual void Change();

private:
    int MaxLength_ = 0;
    bool ReadOnly_ = false;
};
