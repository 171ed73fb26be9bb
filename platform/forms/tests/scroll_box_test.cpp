// The scroll box's bar as a person uses it: the thumb shows how much of
// the contents is in view and where, the arrows step, the track pages,
// and dragging the thumb moves the contents along.
#include "forms_fixture.h"

#include "platform/forms/Form.h"
#include "platform/forms/Label.h"
#include "platform/forms/ScrollBox.h"

namespace {

class ScrollBoxTest : public FormsTest {
protected:
    void SetUp() override {
        FormsTest::SetUp();
        form = new TForm(app.get());
        form->SetBounds(40, 30, 300, 300);
        box = new TScrollBox(form);
        box->SetParent(form);
        box->SetBounds(10, 10, 150, 104); // a client 100 high inside the edge
        for (int i = 0; i < 10; i++) {
            auto* row = new TLabel(form);
            row->SetParent(box);
            row->SetBounds(4, i * 40, 80, 13);
            row->SetCaption("Row " + std::to_string(i));
            rows.push_back(row);
        }
        form->Show();
        PumpMessages();
    }
    // The bar's strip on the screen: right of the client area.
    RECT Strip() {
        RECT client;
        GetClientRect(box->Handle(), &client);
        POINT origin{0, 0};
        ClientToScreen(box->Handle(), &origin);
        return RECT{origin.x + client.right, origin.y,
                    origin.x + client.right + GetSystemMetrics(SM_CXVSCROLL), origin.y + client.bottom};
    }
    void Press(int x, int y, bool down) {
        injectMouseButton(x, y, MouseButton::Left, down);
        PumpMessages();
    }
    TForm* form = nullptr;
    TScrollBox* box = nullptr;
    std::vector<TLabel*> rows;
};

TEST_F(ScrollBoxTest, TheBarShowsOnlyWhileTheContentsReachBeyondTheBox) {
    EXPECT_NE(GetWindowLong(box->Handle(), GWL_STYLE) & WS_VSCROLL, 0);
    SCROLLINFO info{sizeof(SCROLLINFO), SIF_ALL, 0, 0, 0, 0, 0};
    ASSERT_TRUE(GetScrollInfo(box->Handle(), SB_VERT, &info));
    EXPECT_EQ(info.nMin, 0);
    EXPECT_EQ(info.nMax, 9 * 40 + 13 - 1) << "the contents' height";
    EXPECT_EQ(info.nPage, 100u) << "the client height";
    EXPECT_EQ(box->ContentHeight(), 373);
    for (size_t i = 3; i < rows.size(); i++)
        rows[i]->Hide();
    EXPECT_EQ(GetWindowLong(box->Handle(), GWL_STYLE) & WS_VSCROLL, 0) << "all rows in view";
    rows[2]->SetTop(150);
    EXPECT_NE(GetWindowLong(box->Handle(), GWL_STYLE) & WS_VSCROLL, 0) << "a row moved out of view";
    delete rows[2];
    EXPECT_EQ(GetWindowLong(box->Handle(), GWL_STYLE) & WS_VSCROLL, 0);
}

TEST_F(ScrollBoxTest, ArrowsStepTheTrackPagesAndTheThumbDrags) {
    RECT s = Strip();
    int width = s.right - s.left, middle = (s.left + s.right) / 2;
    Press(middle, s.bottom - width / 2, true); // the down arrow
    Press(middle, s.bottom - width / 2, false);
    EXPECT_EQ(box->VertScrollPosition(), 8);
    EXPECT_EQ(rows[1]->Top(), 40 - 8) << "the contents moved up";
    EXPECT_EQ(GetScrollPos(box->Handle(), SB_VERT), 8);
    Press(middle, s.top + width / 2, true); // the up arrow
    Press(middle, s.top + width / 2, false);
    EXPECT_EQ(box->VertScrollPosition(), 0);
    Press(middle, s.bottom - width - 4, true); // the track below the thumb
    Press(middle, s.bottom - width - 4, false);
    EXPECT_EQ(box->VertScrollPosition(), 100) << "a page";
    // The thumb: as long as the page's share of the track, where the position puts it.
    int track = (s.bottom - s.top) - 2 * width;
    int thumbLength = std::max(8, track * 100 / 373);
    int thumbTop = s.top + width + (track - thumbLength) * 100 / (373 - 100);
    int grip = thumbTop + thumbLength / 2;
    injectMouseButton(middle, grip, MouseButton::Left, true);
    injectMouseMove(middle, grip + 20);
    injectMouseButton(middle, grip + 20, MouseButton::Left, false);
    PumpMessages();
    EXPECT_GT(box->VertScrollPosition(), 100) << "the contents follow the thumb";
    EXPECT_LT(box->VertScrollPosition(), 273);
    grip = s.top + width + (track - thumbLength) * box->VertScrollPosition() / (373 - 100) + thumbLength / 2;
    AdvanceClock(1000); // a second press soon after would be a double click
    injectMouseButton(middle, grip, MouseButton::Left, true);
    injectMouseMove(middle, s.bottom - 1);
    injectMouseButton(middle, s.bottom - 1, MouseButton::Left, false);
    PumpMessages();
    EXPECT_EQ(box->VertScrollPosition(), 373 - 100) << "dragged to the end: the last page";
    EXPECT_EQ(rows[9]->Top() + rows[9]->Height(), 100);
}

TEST_F(ScrollBoxTest, ScrollInViewBringsAControlIntoTheClientArea) {
    box->ScrollInView(rows[5]);
    EXPECT_EQ(box->VertScrollPosition(), 5 * 40 + 13 - 100);
    EXPECT_EQ(GetScrollPos(box->Handle(), SB_VERT), 5 * 40 + 13 - 100);
    box->ScrollInView(rows[0]);
    EXPECT_EQ(box->VertScrollPosition(), 0);
}

} // namespace
