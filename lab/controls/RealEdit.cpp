/*
 * Passes typed text on to the paired range when Enter is pressed or focus is lost, and keeps
 * position and lifetime of the two in step.
 */
#include "lab/controls/RealEdit.h"

#include "lab/controls/RealRange.h"
#include "platform/forms/Dialogs.h"
#include "platform/forms/NumberText.h"

const TClassInfo& TRealEdit::StaticClassInfo() {
    static const TClassInfo info("TRealEdit", &TEdit::StaticClassInfo());
    return info;
}

TRealEdit::TRealEdit(TComponent* owner) : TEdit(owner) {}

TRealEdit::~TRealEdit() {
    if (!Range_) return;
    TRealRange* range = Range_;
    // Both links are cut first, so neither object can reach the other while the range is being
    // deleted.
    Range_ = nullptr;
    range->Edit_ = nullptr;
    if (range->EditPosition() != TRealEditPosition::pNone && !(range->ComponentState() & csDestroying)) {
        range->SetParent(nullptr);
        delete range;
    }
}

void TRealEdit::SetBounds(int left, int top, int width, int height) {
    TEdit::SetBounds(left, top, width, height);
    if (Range_) Range_->PlaceFromEdit();
}

void TRealEdit::KeyDown(int& key, TShiftState shift) {
    // Read before the base call, which receives key by reference and may change it.
    bool enter = key == 13;
    TEdit::KeyDown(key, shift);
    if (enter) Commit();
}

LRESULT TRealEdit::WndProc(UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT result = TEdit::WndProc(message, wParam, lParam);
    if (message == WM_KILLFOCUS) Commit();
    return result;
}

void TRealEdit::Commit() {
    if (!Range_) return;
    std::string text = Text();
    double value;
    if (TryStrToFloat(text, &value)) {
        Range_->SetValue(value);
        return;
    }
    ShowMessage(text + " is not a valid real number.");
    // Checked again because the message box runs a message loop, during which the range may have
    // gone.
    if (Range_) SetText(Range_->ValueText());
}
