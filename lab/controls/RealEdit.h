// TRealEdit: the edit beside a TRealRange that shows its value. Enter or
// leaving the edit commits the text: a real number becomes the range's
// value (clamped, and the text rewritten), anything else is refused with
// "<text> is not a valid real number." and the range's value put back.
// Moving the edit moves its range; freeing a paired edit frees the range
// too unless the range's EditPosition is pNone.
#pragma once

#include "platform/forms/Edit.h"

class TRealRange;

class TRealEdit : public TEdit {
public:
    FORMS_CLASS
    explicit TRealEdit(TComponent* owner);
    ~TRealEdit() override;

    TRealRange* Range() const { return Range_; }
    void SetBounds(int left, int top, int width, int height) override;
    void KeyDown(int& key, TShiftState shift) override;
    LRESULT WndProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void Commit();

private:
    friend class TRealRange;
    TRealRange* Range_ = nullptr;
};
