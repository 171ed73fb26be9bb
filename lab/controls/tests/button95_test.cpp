// The picture button makes its window again only when a style bit changes;
// its caption and picture are drawn where its alignment puts them.
#include "controls_fixture.h"

#include "lab/controls/Button95.h"
#include "platform/dialogs.h"

#include <array>

namespace {

// Counts how often the button makes its window and measures where its caption or picture lands on
// the form. The count comes from an override that adds one before it passes on to the real window
// creation. The places come from InkBox, which lets pending painting finish, reads the form's
// pixels and returns the box around one colour. The tests change a property and then count or
// measure again, so the setter itself has to bring about the new window or the repaint.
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
    // BS_CENTER is BS_LEFT and BS_RIGHT together, so the mask keeps both of these bits and BS_LEFT
    // alone must be left.
    EXPECT_EQ(b->ChosenStyle() & BS_CENTER, BS_LEFT);
    b->SetWordWrap(true);
    EXPECT_EQ(b->windows, 3);
    EXPECT_TRUE(b->ChosenStyle() & BS_MULTILINE);
    // The size changes on the bitmap itself with no call on the button, so the button has to learn
    // of it through its picture.
    b->Picture().Bitmap().SetSize(16, 16); // the first bitmap: a new style bit
    EXPECT_EQ(b->windows, 4);
    EXPECT_TRUE(b->ChosenStyle() & BS_BITMAP);
    b->Picture().Bitmap().SetSize(20, 20); // another bitmap: only the image
    EXPECT_EQ(b->windows, 4);
    b->Picture().Bitmap().SetSize(0, 0); // no picture any more: the bit goes
    EXPECT_EQ(b->windows, 5);
    EXPECT_FALSE(b->ChosenStyle() & BS_BITMAP);
}

// The box of the pixels of one colour inside the button's frame, in the
// button's coordinates: {left, top, right, bottom}, all -1 when none.
std::array<int, 4> InkBox(TForm* form, TControl* c, uint32_t colour) {
    PumpMessages();
    // The pixels are the form's, so the control's Left and Top are added below; this holds for a
    // direct child of the form.
    HDC dc = GetDC(form->Handle());
    PixelImage image = dcPixels(dc);
    ReleaseDC(form->Handle(), dc);
    std::array<int, 4> box{-1, -1, -1, -1};
    // Two pixels are left out at each side so that the frame does not count as ink: a 120 by 40
    // button is scanned over x 2..117 and y 2..37.
    for (int y = 2; y < c->Height() - 2; y++)
        for (int x = 2; x < c->Width() - 2; x++) {
            if ((image.at(c->Left() + x, c->Top() + y) & 0xFFFFFF) != colour) continue;
            // The first hit replaces the -1s, which would otherwise win each std::min. Right and
            // bottom lie one past the ink: a lone pixel at (55, 16) gives {55, 16, 56, 17}.
            if (box[0] < 0) box = {x, y, x + 1, y + 1};
            box = {std::min(box[0], x), std::min(box[1], y), std::max(box[2], x + 1),
                   std::max(box[3], y + 1)};
        }
    return box;
}

TEST_F(Button95Test, TheCaptionGoesWhereTheAlignmentPutsIt) {
    auto* b = Put<TButton95>(10, 10);
    b->SetBounds(10, 10, 120, 40);
    b->SetCaption("Go");
    std::array<int, 4> centred = InkBox(form, b, 0x000000);
    ASSERT_GE(centred[0], 0);
    int w = centred[2] - centred[0], h = centred[3] - centred[1];
    EXPECT_NEAR(centred[0] + w / 2, 60, 2);
    EXPECT_NEAR(centred[1] + h / 2, 20, 3);
    const struct {
        THorizontalAlignment across;
        TVerticalAlignment down;
        bool left, right, top, bottom; // which edges the ink keeps close to
    } rows[] = {
        {THorizontalAlignment::haLeft, TVerticalAlignment::vaTop, true, false, true, false},
        {THorizontalAlignment::haRight, TVerticalAlignment::vaBottom, false, true, false, true},
        {THorizontalAlignment::haLeft, TVerticalAlignment::vaBottom, true, false, false, true},
        {THorizontalAlignment::haRight, TVerticalAlignment::vaCenter, false, true, false, false},
    };
    for (const auto& r : rows) {
        b->SetHorAlignment(r.across);
        b->SetVerAlignment(r.down);
        std::array<int, 4> ink = InkBox(form, b, 0x000000);
        SCOPED_TRACE(int(r.across) * 10 + int(r.down));
        EXPECT_EQ(ink[2] - ink[0], w) << "the same caption";
        if (r.left) {
            EXPECT_LE(ink[0], 6);
        }
        if (r.right) {
            EXPECT_GE(ink[2], 120 - 6);
        }
        if (r.top) {
            EXPECT_LE(ink[1], 8);
        }
        if (r.bottom) {
            EXPECT_GE(ink[3], 40 - 6);
        }
        // This is the vaCenter row; the same text centred top to bottom must start on the same row
        // as before.
        if (!r.top && !r.bottom) {
            EXPECT_EQ(ink[1], centred[1]);
        }
    }
}

TEST_F(Button95Test, AWrappedCaptionTakesSeveralLines) {
    auto* b = Put<TButton95>(10, 10);
    b->SetBounds(10, 10, 70, 60);
    b->SetCaption("Help Window Now");
    std::array<int, 4> one = InkBox(form, b, 0x000000);
    b->SetWordWrap(true);
    std::array<int, 4> wrapped = InkBox(form, b, 0x000000);
    EXPECT_GT(wrapped[3] - wrapped[1], 2 * (one[3] - one[1]));
    // InkBox scans 66 columns of a 70 wide button and can't report more, so ink cut off at both
    // sides would give exactly 66.
    EXPECT_LT(wrapped[2] - wrapped[0], 66) << "every line fits the button";
    EXPECT_NEAR((wrapped[1] + wrapped[3]) / 2, 30, 3) << "the lines are centred top to bottom";
}

TEST_F(Button95Test, APictureIsShownInTheCaptionsPlace) {
    auto* b = Put<TButton95>(10, 10);
    b->SetBounds(10, 10, 120, 40);
    b->SetCaption("Go");
    TBitmap& picture = b->Picture().Bitmap();
    picture.SetSize(10, 8);
    picture.Canvas().Brush().SetColor(clRed);
    picture.Canvas().FillRect(Rect(0, 0, 10, 8));
    // Centred: (120 - 10) / 2 = 55 and (40 - 8) / 2 = 16, with right and bottom one past the
    // picture.
    EXPECT_EQ(InkBox(form, b, 0xFF0000), (std::array<int, 4>{55, 16, 65, 24}));
    EXPECT_EQ(InkBox(form, b, 0x000000)[0], -1) << "no caption beside the picture";
    b->SetHorAlignment(THorizontalAlignment::haLeft);
    b->SetVerAlignment(TVerticalAlignment::vaTop);
    EXPECT_EQ(InkBox(form, b, 0xFF0000), (std::array<int, 4>{4, 3, 14, 11}));
    b->Picture().Bitmap().SetSize(0, 0);
    EXPECT_EQ(InkBox(form, b, 0xFF0000)[0], -1);
}

} // namespace
