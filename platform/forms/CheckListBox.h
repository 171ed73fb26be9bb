// TCheckListBox: a list whose items each have a check box. A press on an
// item's box toggles it (OnClickCheck); a press on its text selects it.
#pragma once

#include "platform/forms/CustomControl.h"
#include "platform/forms/StringList.h"

#include <vector>

class TCheckListBox : public TCustomControl {
public:
    FORMS_CLASS
    explicit TCheckListBox(TComponent* owner);

    TStringList& Items() { return Items_; }
    bool Checked(int index) const;
    void SetChecked(int index, bool checked);
    int ItemIndex() const { return ItemIndex_; }
    void SetItemIndex(int index);
    int ItemHeight() const { return 16; }
    int ItemAtPos(TPoint p) const; // -1 below the last item
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    TNotifyEvent OnClickCheck;

protected:
    void CreateParams(TCreateParams& params) override;
    void Paint() override;

private:
    TStringList Items_;
    std::vector<bool> Checked_;
    int ItemIndex_ = -1;
};
