// The string grid as a person uses it: the arrow keys move the selection,
// and with goEditing a cell is edited in place by an edit laid over it.
#include "forms_fixture.h"

#include "platform/forms/Form.h"
#include "platform/forms/InplaceEdit.h"
#include "platform/forms/StringGrid.h"

namespace {

// The fixture opens a form with a grid of 3 columns and 4 rows, row 0 and column 0 fixed, so each
// test starts with cell 1,1 selected. Tests drive the grid by injected keys and clicks, then read
// its selection, its cells and the log of edit events.
class GridTest : public FormsTest {
protected:
    void SetUp() override {
        FormsTest::SetUp();
        form = new TForm(app.get());
        form->SetBounds(40, 30, 400, 240);
        grid = new TStringGrid(form);
        grid->SetParent(form);
        grid->SetBounds(10, 10, 330, 130);
        grid->SetColCount(3);
        grid->SetRowCount(4);
        grid->SetCells(1, 1, "Rate");
        grid->SetCells(2, 1, "2.5");
        // The options are replaced as a whole, so a test that passes 0 or goRowSelect also turns
        // editing off.
        grid->SetOptions(goEditing);
        // Each event is logged as "col,row=value", which lets a test check how many events came as
        // well as what they carried.
        grid->OnSetEditText = [this](TObject*, int col, int row, const std::string& value) {
            edits.push_back(std::to_string(col) + "," + std::to_string(row) + "=" + value);
        };
        form->Show();
        // PressKey names no target, so the grid must hold the focus before the first key is sent.
        grid->SetFocus();
        PumpMessages();
    }
    // A grid that has not edited anything may have no editor yet, so the pointer is tested before
    // Visible is asked.
    bool EditShown() const { return grid->InplaceEditor() && grid->InplaceEditor()->Visible(); }
    TForm* form = nullptr;
    TStringGrid* grid = nullptr;
    std::vector<std::string> edits;
};

TEST_F(GridTest, TheArrowKeysMoveTheSelectionWithinTheCellsThatAreNotFixed) {
    grid->SetOptions(0);
    struct Step {
        int key;
        TShiftState shift;
        int col, row;
    };
    // The steps run on one grid, each from where the last one ended, so their order matters. From
    // 1,1 Right reaches column 2, the last of three, and a second Right stays there. Home stops at
    // column 1 and Up at row 1, because column 0 and row 0 are fixed.
    const Step steps[] = {
        {VK_RIGHT, 0, 2, 1},    {VK_RIGHT, 0, 2, 1},     {VK_DOWN, 0, 2, 2},
        {VK_END, ssCtrl, 2, 3}, {VK_DOWN, 0, 2, 3},      {VK_HOME, 0, 1, 3},
        {VK_LEFT, 0, 1, 3},     {VK_HOME, ssCtrl, 1, 1}, {VK_UP, 0, 1, 1},
    };
    for (const Step& s : steps) {
        PressKey(s.key, s.shift);
        EXPECT_EQ(grid->Col(), s.col) << "key " << s.key;
        EXPECT_EQ(grid->Row(), s.row) << "key " << s.key;
    }
    TypeInto(grid, "x");
    EXPECT_FALSE(EditShown()) << "without goEditing nothing is edited";
    EXPECT_EQ(grid->Cells(1, 1), "Rate");
}

TEST_F(GridTest, F2EditsTheCellInPlaceAndEnterKeepsTheText) {
    PressKey(VK_RIGHT); // 2,1
    PressKey(VK_F2);
    ASSERT_TRUE(EditShown());
    EXPECT_TRUE(grid->EditorMode());
    EXPECT_TRUE(grid->InplaceEditor()->Focused());
    // The edit's bounds can be compared with the cell's rectangle directly, as both are measured
    // in the grid's client area.
    TRect cell = grid->CellRect(2, 1);
    EXPECT_EQ(grid->InplaceEditor()->BoundsRect().left, cell.left);
    EXPECT_EQ(grid->InplaceEditor()->BoundsRect().top, cell.top);
    EXPECT_EQ(grid->InplaceEditor()->Text(), "2.5");
    TypeInto(grid->InplaceEditor(), "7.25"); // the whole text was selected
    EXPECT_EQ(grid->Cells(2, 1), "2.5") << "the cell changes once the edit is done";
    PressKey(VK_RETURN);
    EXPECT_FALSE(EditShown());
    EXPECT_EQ(grid->Cells(2, 1), "7.25");
    // Four characters were typed but the log holds one entry: the event comes when the edit is
    // kept, not for each key.
    EXPECT_EQ(edits, std::vector<std::string>{"2,1=7.25"});
    EXPECT_TRUE(grid->Focused()) << "the focus comes back to the grid";
    PressKey(VK_DOWN);
    EXPECT_EQ(grid->Row(), 2) << "the grid's keys work again";
}

TEST_F(GridTest, EscapeLeavesTheCellAsItWas) {
    // Enter opens the edit when none is shown; the same key closes it and keeps the text when one
    // is.
    PressKey(VK_RETURN);
    ASSERT_TRUE(EditShown());
    TypeInto(grid->InplaceEditor(), "gone");
    PressKey(VK_ESCAPE);
    EXPECT_FALSE(EditShown());
    EXPECT_EQ(grid->Cells(1, 1), "Rate");
    // A cancelled edit must raise no event either, so a listener never hears of "gone".
    EXPECT_TRUE(edits.empty());
}

TEST_F(GridTest, ATypedCharacterStartsANewTextAndDownKeepsItAndMovesOn) {
    // The characters go to the grid, not to an edit. "F" opens the edit and replaces "Rate", "l"
    // follows it, and "ow" typed into the edit completes "Flow".
    TypeInto(grid, "Fl");
    ASSERT_TRUE(EditShown());
    TypeInto(grid->InplaceEditor(), "ow");
    // Inside the edit Down does two things: it keeps the text in row 1 and then moves the
    // selection to row 2.
    PressKey(VK_DOWN);
    EXPECT_FALSE(EditShown());
    EXPECT_EQ(grid->Cells(1, 1), "Flow");
    EXPECT_EQ(grid->Row(), 2);
}

TEST_F(GridTest, APressOnTheSelectedCellEditsItAndAPressElsewhereKeepsTheEdit) {
    TRect other = grid->CellRect(2, 2);
    // The rectangle is in the grid's client coordinates; four pixels in from its corner is well
    // inside the cell.
    ClickControlAt(grid, other.left + 4, other.top + 4);
    EXPECT_FALSE(EditShown()) << "the first press selects";
    ClickControlAt(grid, other.left + 4, other.top + 4);
    ASSERT_TRUE(EditShown()) << "the second edits";
    TypeInto(grid->InplaceEditor(), "9");
    TRect first = grid->CellRect(1, 1);
    // This one press ends the edit, stores "9" in 2,2 and selects 1,1. It opens no new edit,
    // because 1,1 was not the selected cell when it was pressed.
    ClickControlAt(grid, first.left + 4, first.top + 4);
    EXPECT_FALSE(EditShown());
    EXPECT_EQ(grid->Cells(2, 2), "9");
    EXPECT_EQ(grid->Col(), 1);
    EXPECT_EQ(grid->Row(), 1);
}

TEST_F(GridTest, FixedCellsAreNotEditedAndAGridFreedWhileEditingFreesItsEdit) {
    // With columns 0 and 1 fixed, only column 2 is left for the selection, so it is pushed from 1
    // to 2 and F2 edits there.
    grid->SetFixedCols(2);
    PressKey(VK_F2);
    ASSERT_TRUE(EditShown());
    EXPECT_EQ(grid->Col(), 2);
    delete grid; // with its edit shown and focused
    // Messages still queued when the grid went are run here, so that one reaching for the freed
    // grid or its edit would fail inside this test.
    PumpMessages();
    grid = nullptr;
    EXPECT_TRUE(edits.empty());
}

TEST_F(GridTest, RowSelectShowsTheWholeRowSelected) {
    grid->SetOptions(goRowSelect);
    // The grid must repaint with the new option before its pixels are read.
    PumpMessages();
    HDC dc = GetDC(form->Handle());
    PixelImage image = dcPixels(dc);
    ReleaseDC(form->Handle(), dc);
    // The pixels come from the form's device context, so a point in the grid goes through screen
    // coordinates to the form's. The mask drops the top byte and leaves the colour alone.
    auto at = [&](int col, int row) {
        TRect cell = grid->CellRect(col, row);
        TPoint p = form->ScreenToClient(grid->ClientToScreen(Point(cell.right - 3, cell.bottom - 3)));
        return image.at(p.x, p.y) & 0xFFFFFF;
    };
    uint32_t highlight = 0x000080; // the highlight colour, navy
    // Cell 1,1 is the selection; 2,1 shares its row and must be lit as well, while 2,2 is one row
    // below and must not.
    EXPECT_EQ(at(1, 1), highlight);
    EXPECT_EQ(at(2, 1), highlight);
    EXPECT_NE(at(2, 2), highlight);
}

// A grid with more columns and rows than its box: Ctrl+End brings the last
// cell into view, the fixed row and column stay put, the bars' arrows and
// track scroll, and a press selects the cell shown under it.
TEST_F(GridTest, AGridLargerThanItsBoxScrollsByItsBarsAndKeepsTheSelectionInView) {
    grid->SetOptions(0);
    grid->SetColCount(8); // 8 * 65 pixels in a box 326 wide
    grid->SetRowCount(20);
    grid->SetCells(0, 19, "last");
    PumpMessages();
    LONG style = GetWindowLong(grid->Handle(), GWL_STYLE);
    ASSERT_NE(style & WS_HSCROLL, 0);
    ASSERT_NE(style & WS_VSCROLL, 0);
    // The client area leaves out both scroll bars, so all the counts below are taken from it and
    // not from the grid's bounds.
    RECT client;
    GetClientRect(grid->Handle(), &client);
    PressKey(VK_END, ssCtrl);
    EXPECT_EQ(grid->Col(), 7);
    EXPECT_EQ(grid->Row(), 19);
    TRect last = grid->CellRect(7, 19);
    EXPECT_LE(last.right, client.right) << "the selected cell is in view";
    EXPECT_LE(last.bottom, client.bottom);
    // Rows are 25 high and one is fixed. A client 109 high, for example, shows 109 / 25 - 1 = 3
    // whole scrolled rows, so with row 19 at the bottom TopRow is 20 - 3 = 17.
    int rows = int(client.bottom) / 25 - 1; // the scrolled rows in view below the fixed one
    EXPECT_EQ(grid->TopRow(), 20 - rows);
    // The same sum for columns 65 wide: a client 310 wide leaves 245 beside the fixed column, room
    // for 3 whole ones, so LeftCol is 8 - 3 = 5.
    EXPECT_EQ(grid->LeftCol(), 8 - (int(client.right) - 65) / 65);
    EXPECT_EQ(grid->CellRect(0, 0).left, 0) << "the fixed cells stay put";
    EXPECT_EQ(grid->CellRect(0, 0).top, 0);
    EXPECT_EQ(grid->CellRect(0, 19).left, 0);
    EXPECT_EQ(grid->CellRect(grid->LeftCol(), 0).left, 65);
    EXPECT_EQ(grid->CellRect(0, grid->TopRow()).top, 25);
    // Bar positions count from 0 while the first scrolled row and column are number 1, hence the
    // difference of one.
    EXPECT_EQ(GetScrollPos(grid->Handle(), SB_VERT), grid->TopRow() - 1);
    EXPECT_EQ(GetScrollPos(grid->Handle(), SB_HORZ), grid->LeftCol() - 1);

    // Injected mouse events take screen coordinates. The bars lie just right of and below the
    // client area, so they are reached by adding to its origin.
    POINT origin{0, 0};
    ClientToScreen(grid->Handle(), &origin);
    int bar = GetSystemMetrics(SM_CXVSCROLL);
    auto press = [&](int x, int y) {
        injectMouseButton(origin.x + x, origin.y + y, MouseButton::Left, true);
        injectMouseButton(origin.x + x, origin.y + y, MouseButton::Left, false);
        PumpMessages();
    };
    int top = grid->TopRow(), left = grid->LeftCol();
    press(int(client.right) + bar / 2, bar / 2); // the up arrow
    EXPECT_EQ(grid->TopRow(), top - 1);
    // The position stood at top - 1 before the press, and one row up makes it top - 2.
    EXPECT_EQ(GetScrollPos(grid->Handle(), SB_VERT), top - 2);
    press(bar / 2, int(client.bottom) + bar / 2); // the left arrow
    EXPECT_EQ(grid->LeftCol(), left - 1);
    // The up arrow is taken to be as tall as the bar is wide, so two pixels further down is the
    // track. The view is far from the top, which leaves track above the thumb.
    press(int(client.right) + bar / 2, bar + 2); // the track above the thumb
    EXPECT_EQ(grid->TopRow(), top - 1 - rows) << "a page up";
    EXPECT_EQ(grid->Row(), 19) << "scrolling by the bar leaves the selection";

    top = grid->TopRow();
    // After the left arrow the first scrolled column is left - 1. Pressing the first scrolled cell
    // shows that a press is matched to the scrolled view, not to the unscrolled grid.
    TRect cell = grid->CellRect(left - 1, top);
    ClickControlAt(grid, cell.left + 4, cell.top + 4);
    EXPECT_EQ(grid->Col(), left - 1);
    EXPECT_EQ(grid->Row(), top);
    PressKey(VK_HOME);
    EXPECT_EQ(grid->LeftCol(), 1) << "Home brings the first column back";
    // The view is sent to the far corner first, so that Ctrl+Home has to bring it back in both
    // directions.
    PressKey(VK_END, ssCtrl);
    PressKey(VK_HOME, ssCtrl);
    EXPECT_EQ(grid->TopRow(), 1);
    EXPECT_EQ(grid->LeftCol(), 1);
}

} // namespace
