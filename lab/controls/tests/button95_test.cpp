// The picture button makes its window again only when a style bit changes.
#include "controls_fixture.h"

#include "lab/controls/Button95.h"
#include "platform/dialogs.h"

namespace {

class CountingButton : public TButton95 {
public:
    using TButton95::TButton95;
    int windows = 0;

protected:
    void CreateWnd() override {
        ++windows;
        TButton95::CreateWnd();
    }
};

using Button95Test = ControlsTest;

TEST_F(Button95Test, OnlyAStyleBitChangeMakesTheWindowAgain) {
    auto* b = new CountingButton(form);
    b->SetParent(form);
    b->HandleNeeded();
    EXPECT_EQ(b->windows, 1);
    EXPECT_EQ(b->ChosenStyle() & (BS_CENTER | BS_VCENTER | BS_MULTILINE | BS_BITMAP), BS_CENTER | BS_VCENTER);
    b->SetHorAlignment(THorizontalAlignment::haCenter); // no change
    EXPECT_EQ(b->windows, 1);
    b->SetHorAlignment(THorizontalAlignment::haLeft);
    EXPECT_EQ(b->windows, 2);
    EXPECT_EQ(b->ChosenStyle() & BS_CENTER, BS_LEFT);
    b->SetWordWrap(true);
    EXPECT_EQ(b->windows, 3);
    EXPECT_TRUE(b->ChosenStyle() & BS_MULTILINE);
    b->Picture().Bitmap().SetSize(16, 16); // the first bitmap: a new style bit
    EXPECT_EQ(b->windows, 4);
    EXPECT_TRUE(b->ChosenStyle() & BS_BITMAP);
    b->Picture().Bitmap().SetSize(20, 20); // another bitmap: only the image
    EXPECT_EQ(b->windows, 4);
}

} // namespace
