// The real-valued track bar and its edit: positions and values, commits
// from the edit, the edit's place, name and lifetime beside the range.
#include "controls_fixture.h"

#include "lab/controls/RealEdit.h"
#include "lab/controls/RealRange.h"
#include "platform/forms/Dialogs.h"

namespace {

using RealRangeTest = ControlsTest;

// Checks the track bar together with the edit it keeps beside it: values against thumb positions,
// commits, placing, naming and freeing. Most tests start from this range of 0 to 5000 at (100,
// 100), whose name the edit's name is built from. Changes are made on one of the pair and read on
// the other, since value, place and lifetime are linked both ways.
TRealRange* power(RealRangeTest& t) {
    auto* r = t.Put<TRealRange>(100, 100);
    r->SetName("Power");
    r->SetMaxReal(5000);
    return r;
}

TEST_F(RealRangeTest, ValuesAndThumbPositionsMapBothWays) {
    TRealRange* r = power(*this);
    r->SetValue(2500);
    // The thumb has 1000 steps, so 2500 of 5000 is position 500, and one step is worth 5.
    EXPECT_EQ(r->Position(), 500);
    r->SetValue(0);
    SendMessage(r->Handle(), WM_KEYDOWN, VK_RIGHT, 0); // the thumb one step on
    EXPECT_EQ(r->Position(), 1);
    EXPECT_DOUBLE_EQ(r->Value(), 5);
    r->SetDecimals(1);
    r->SetMaxReal(10);
    r->SetValue(2.46);
    EXPECT_DOUBLE_EQ(r->Value(), 2.5);
    // The position comes from the unrounded 2.46, although Value gives it with one decimal as 2.5.
    EXPECT_EQ(r->Position(), 246);
    r->SetMinReal(3);
    r->SetMaxReal(3);
    // With equal real limits there is no span to divide by, and the thumb stands in the middle.
    EXPECT_EQ(r->Position(), 500);
    r->SetMin(0);
    r->SetMax(0);
    EXPECT_DOUBLE_EQ(r->ValueOf(0), 3);
}

TEST_F(RealRangeTest, ManyDecimalsKeepTwelveSignificantDigits) {
    auto* r = Put<TRealRange>(50, 80);
    r->SetValue(1.0 / 3);
    r->SetDecimals(15);
    // Twelve digits are kept and the remaining three decimals are filled with zeros.
    EXPECT_EQ(r->EditComponent()->Text(), "0.333333333333000");
    EXPECT_EQ(r->Value(), 0.333333333333);
}

TEST_F(RealRangeTest, TheEditCommitsNumbersClampedAndRefusesTheRest) {
    TRealRange* r = power(*this);
    r->SetDecimals(0);
    r->SetValue(2500);
    TRealEdit* e = r->EditComponent();
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->Name(), "PowerValue");
    // The edit is centred over the 100 wide range, 100 + (100 - 82) / 2 = 109, and stands 3 above
    // it, 100 - 21 - 3 = 76.
    EXPECT_EQ(e->Left(), 109);
    EXPECT_EQ(e->Top(), 76);
    EXPECT_EQ(e->Width(), 82);
    EXPECT_EQ(e->Height(), 21);
    e->SetText("6000");
    int enter = 13;
    e->KeyDown(enter, 0);
    EXPECT_DOUBLE_EQ(r->Value(), 5000);
    // The edit shows the clamped value, not the 6000 typed.
    EXPECT_EQ(e->Text(), "5000");
    e->SetText("12a");
    e->Commit();
    ASSERT_FALSE(messageBoxLog().empty());
    EXPECT_EQ(messageBoxLog().back().text, "12a is not a valid real number.");
    EXPECT_EQ(e->Text(), "5000");
    EXPECT_DOUBLE_EQ(r->Value(), 5000);
}

TEST_F(RealRangeTest, TheEditFollowsNameSideAndVisibility) {
    TRealRange* r = power(*this);
    r->SetValue(1);
    r->SetName("Heat");
    EXPECT_EQ(r->EditComponent()->Name(), "HeatValue");
    r->SetEditPosition(TRealEditPosition::pNone);
    EXPECT_EQ(r->EditComponent(), nullptr);
    EXPECT_EQ(form->FindComponent("HeatValue"), nullptr);
    r->SetEditPosition(TRealEditPosition::pTop);
    ASSERT_NE(r->EditComponent(), nullptr);
    EXPECT_EQ(r->EditComponent()->Name(), "HeatValue");
    EXPECT_EQ(r->EditComponent()->Top(), 76);
    r->SetEditPosition(TRealEditPosition::pRight);
    // The edit stands 3 beyond the range's right side: 100 + 100 + 3.
    EXPECT_EQ(r->EditComponent()->Left(), 203);
    r->EditComponent()->SetLeft(250); // the range follows its edit
    EXPECT_EQ(r->Left(), 250 - 100 - 3);
    r->Hide();
    EXPECT_FALSE(r->EditComponent()->Visible());
}

TEST_F(RealRangeTest, RangeAndEditFreeEachOtherOnce) {
    TRealRange* r = power(*this);
    r->SetValue(1);
    delete r; // takes its edit along
    // The pointers are dead after the delete, so the form is asked by name; that name must be free
    // again for the next range.
    EXPECT_EQ(form->FindComponent("PowerValue"), nullptr);
    TRealRange* s = power(*this);
    s->SetValue(1);
    delete s->EditComponent(); // takes its range along
    EXPECT_EQ(form->FindComponent("Power"), nullptr);
    TRealRange* t = power(*this);
    t->SetValue(1);
    // And both go once when their form goes (the form's teardown).
}

} // namespace
