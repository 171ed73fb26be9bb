// TInplaceEdit: the edit a string grid lays over the cell being edited.
// Enter keeps the text in the cell, Escape leaves the cell as it was, Up
// and Down keep it and move to the row above or below; losing the focus
// keeps it too.
#pragma once

#include "platform/forms/Edit.h"

class TStringGrid;

class TInplaceEdit : public TEdit {
public:
    FORMS_CLASS
    explicit TInplaceEdit(TStringGrid* grid);
    void KeyDown(int& key, TShiftState shift) override;
    LRESULT WndProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    TStringGrid* Grid_;
};
