/*
 * Turns editing keys and the loss of focus into calls on the grid that owns the cell:
 * HideEditor(true) keeps the text, HideEditor(false) drops it.
 */
#include "platform/forms/InplaceEdit.h"

#include "platform/forms/StringGrid.h"

const TClassInfo& TInplaceEdit::StaticClassInfo() {
    static const TClassInfo info("TInplaceEdit", &TEdit::StaticClassInfo());
    return info;
}

TInplaceEdit::TInplaceEdit(TStringGrid* grid) : TEdit(grid), Grid_(grid) {
    TabStop_ = false;
}

void TInplaceEdit::KeyDown(int& key, TShiftState shift) {
    // The base class goes first; a key it sets to 0 falls to the default case.
    TEdit::KeyDown(key, shift);
    switch (key) {
    case VK_RETURN:
        Grid_->HideEditor(true);
        break;
    case VK_ESCAPE:
        Grid_->HideEditor(false);
        break;
    case VK_UP:
    case VK_DOWN:
        // The text is stored before Select moves the grid to another cell.
        Grid_->HideEditor(true);
        Grid_->Select(Grid_->Col(), Grid_->Row() + (key == VK_UP ? -1 : 1));
        break;
    default:
        return;
    }
    key = 0;
}

LRESULT TInplaceEdit::WndProc(UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT result = TEdit::WndProc(message, wParam, lParam);
    if (message == WM_KILLFOCUS) Grid_->HideEditor(true);
    return result;
}
