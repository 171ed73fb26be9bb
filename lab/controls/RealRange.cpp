/*
 * Keeps a real value, the track bar's integer position, the text of a linked edit and the places
 * of both controls in step. Changes of value, limits or decimals run through SetValue, which
 * clamps, creates an edit if one is wanted, moves the bar and writes the text; movement of the bar
 * arrives through WndProc and takes the same path. The range and its edit point at each other
 * through Edit_ and Range_. While loading, SetValue only stores the clamped value, and Paint later
 * creates an edit that is still lacking.
 */
#include "lab/controls/RealRange.h"

#include "lab/controls/RealEdit.h"
#include "platform/forms/NumberText.h"
#include "platform/forms/WinControl.h"

#include <cmath>

const TClassInfo& TRealRange::StaticClassInfo() {
    using R = TRealRange;
    static const TClassInfo info("TRealRange", &TTrackBar::StaticClassInfo(), [](TClassInfo& c) {
        c.Object<R, TRealEdit>(
            "EditComponent", "TRealEdit", [](R& o) { return o.EditComponent(); },
            [](R& o, TRealEdit* e) { o.SetEditComponent(e); });
        c.Float<R>("Value", &R::Value, &R::SetValue);
        c.Float<R>("MinReal", &R::MinReal, &R::SetMinReal);
        c.Float<R>("MaxReal", &R::MaxReal, &R::SetMaxReal);
        c.Int<R>("Decimals", &R::Decimals, &R::SetDecimals);
        c.Enum<R, TRealEditPosition>("EditPosition", "TRealEditPosition",
                                     {"pLeft", "pRight", "pTop", "pBottom", "pNone"}, &R::EditPosition,
                                     &R::SetEditPosition);
    });
    return info;
}

TRealRange::TRealRange(TComponent* owner) : TTrackBar(owner) {
    SetMin(0);
    SetMax(1000);
    SetFrequency(0);
    Width_ = 100, Height_ = 30;
}

TRealRange::~TRealRange() {
    if (!Edit_) return;
    TRealEdit* edit = Edit_;
    // Both pointers are cut before the delete, so the edit no longer refers to this range while it
    // goes.
    Edit_ = nullptr;
    edit->Range_ = nullptr;
    // An edit already under destruction must not be deleted a second time.
    if (!(edit->ComponentState() & csDestroying)) {
        edit->SetParent(nullptr);
        delete edit;
    }
}

std::string TRealRange::ValueText() const {
    return FloatToStrF(Value_, TFloatFormat::ffFixed, 12, Decimals_);
}

double TRealRange::Value() const {
    // Rounds by way of the text, so Value equals what the edit is given: 2.468 with one decimal
    // gives 2.5.
    return StrToFloat(ValueText());
}

int TRealRange::PositionOf(double v) const {
    // Equal limits would divide by zero; the bar then stands halfway, at 500 of 0 to 1000.
    if (MaxReal_ == MinReal_) return int(Round((Max() - Min()) * 0.5));
    // With limits 0 to 10 on a bar of 0 to 1000, 2.5 becomes position 250, and ValueOf turns 250
    // back into 2.5.
    return int(Round((v - MinReal_) / (MaxReal_ - MinReal_) * (Max() - Min())));
}

double TRealRange::ValueOf(int p) const {
    // A bar without a range has nothing to divide by: it stands at MinReal.
    if (Max() == Min()) return MinReal_;
    return MinReal_ + double(p) / (Max() - Min()) * (MaxReal_ - MinReal_);
}

void TRealRange::SetValue(double value) {
    Value_ = value;
    if (Value_ < MinReal_) Value_ = MinReal_;
    // The negated test also catches a NaN, which fails every comparison and so becomes MaxReal_.
    if (!(Value_ <= MaxReal_)) Value_ = MaxReal_;
    if (Loading()) return;
    if (!Edit_ && EditPosition_ != TRealEditPosition::pNone) {
        auto* edit = new TRealEdit(Owner());
        edit->SetParent(Parent());
        if (!Name().empty()) edit->SetName(Name() + "Value");
        // Links the pair first, since PlaceEdit does nothing without Edit_.
        SetEditComponent(edit);
        PlaceEdit();
    }
    SetPosition(PositionOf(Value_));
    if (Edit_) Edit_->SetText(ValueText());
}

void TRealRange::SetMinReal(double v) {
    MinReal_ = v;
    if (MinReal_ > Value_) Value_ = MinReal_;
    SetValue(Value_);
}

void TRealRange::SetMaxReal(double v) {
    MaxReal_ = v;
    if (MaxReal_ < Value_) Value_ = MaxReal_;
    SetValue(Value_);
}

void TRealRange::SetDecimals(int d) {
    Decimals_ = d;
    SetValue(Value_);
}

void TRealRange::SetEditPosition(TRealEditPosition p) {
    EditPosition_ = p;
    if (Edit_) {
        // pNone deletes the edit. EditPosition_ is already stored, so a later SetValue does not
        // create a new one.
        if (p == TRealEditPosition::pNone) {
            TRealEdit* edit = Edit_;
            Edit_ = nullptr;
            edit->Range_ = nullptr;
            edit->SetParent(nullptr);
            delete edit;
        } else {
            PlaceEdit();
        }
    } else if (!Loading() && p != TRealEditPosition::pNone) {
        // SetValue creates the missing edit, as the new position now asks for one.
        SetValue(Value_);
        if (Edit_) Edit_->SetVisible(true);
    }
}

void TRealRange::SetEditComponent(TRealEdit* edit) {
    // Without this return, setting the same edit again would delete it below as the old one.
    if (edit == Edit_) return;
    if (!edit) {
        // A null edit only breaks the link; the edit itself lives on.
        if (Edit_) Edit_->Range_ = nullptr;
        Edit_ = nullptr;
        return;
    }
    if (Edit_ && !Loading()) {
        TRealEdit* old = Edit_;
        Edit_ = nullptr;
        old->Range_ = nullptr;
        old->SetParent(nullptr);
        delete old;
    }
    // An edit taken over from another range leaves that range without one, so two ranges never
    // both claim it.
    if (edit->Range_ && edit->Range_ != this) edit->Range_->Edit_ = nullptr;
    Edit_ = edit;
    edit->Range_ = this;
}

void TRealRange::SetName(const std::string& name) {
    TTrackBar::SetName(name);
    if (Edit_ && !Loading()) Edit_->SetName(name + "Value");
}

void TRealRange::SetBounds(int left, int top, int width, int height) {
    TTrackBar::SetBounds(left, top, width, height);
    if (!Loading() && !Placing_) PlaceEdit();
}

void TRealRange::PlaceEdit() {
    if (!Edit_ || Loading()) return;
    TRealEdit* e = Edit_;
    // The link is cut while the edit moves, so it does not move the range back.
    Placing_ = true;
    e->Range_ = nullptr;
    int ew = e->Width(), eh = e->Height();
    switch (EditPosition_) {
    case TRealEditPosition::pLeft:
        e->SetBounds(Left_ - ew - 3, Top_, ew, eh);
        break;
    case TRealEditPosition::pRight:
        e->SetBounds(Left_ + Width_ + 3, Top_, ew, eh);
        break;
    // A range at 100, 50 that is 100 wide, with an edit 21 high, puts the edit at 109, 26 with
    // width 82.
    case TRealEditPosition::pTop:
        e->SetBounds(Left_ + 9, Top_ - eh - 3, Width_ - 18, eh);
        break;
    case TRealEditPosition::pBottom:
        e->SetBounds(Left_ + 9, Top_ + Height_ + 3, Width_ - 18, eh);
        break;
    case TRealEditPosition::pNone:
        break;
    }
    e->Range_ = this;
    Placing_ = false;
}

// The inverse of PlaceEdit: an edit at 109, 26 sized 82 by 21 puts the range back at 100, 50 with
// width 100. Placing_ stops SetBounds from placing the edit in turn.
void TRealRange::PlaceFromEdit() {
    if (!Edit_ || Loading() || Placing_) return;
    TRealEdit* e = Edit_;
    Placing_ = true;
    switch (EditPosition_) {
    case TRealEditPosition::pLeft:
        SetBounds(e->Left() + e->Width() + 3, e->Top(), Width_, Height_);
        break;
    case TRealEditPosition::pRight:
        SetBounds(e->Left() - Width_ - 3, e->Top(), Width_, Height_);
        break;
    case TRealEditPosition::pTop:
        SetBounds(e->Left() - 9, e->Top() + e->Height() + 3, e->Width() + 18, Height_);
        break;
    case TRealEditPosition::pBottom:
        SetBounds(e->Left() - 9, e->Top() - Height_ - 3, e->Width() + 18, Height_);
        break;
    case TRealEditPosition::pNone:
        break;
    }
    Placing_ = false;
}

LRESULT TRealRange::WndProc(UINT message, WPARAM wParam, LPARAM lParam) {
    int before = Position();
    LRESULT result = TTrackBar::WndProc(message, wParam, lParam);
    // Comparing positions around the base call catches a move whatever message caused it. Value_
    // is replaced only on a real move, so a finer value than the bar can show survives other
    // messages.
    if (Position() != before) SetValue(ValueOf(Position()));
    return result;
}

void TRealRange::Paint() {
    if (!Edit_ && !Loading() && EditPosition_ != TRealEditPosition::pNone) SetValue(Value_);
    TTrackBar::Paint();
}

void TRealRange::VisibleChanged() {
    TTrackBar::VisibleChanged();
    if (Edit_) Edit_->SetVisible(Visible_);
}
