// The memo edited as a person edits text: the caret anywhere, placed by a
// click, moved by the keys; selections by Shift and by dragging, replaced
// by typing; lines split and joined; rows of a wrapped text walked by Up
// and Down; the view following the caret.
#include "forms_fixture.h"

#include "platform/forms/Form.h"
#include "platform/forms/Memo.h"
#include "platform/forms/TypInfo.h"

namespace {

// The fixture shows a focused memo with three unwrapped lines of 10, 6 and 15 characters; the
// expected columns and offsets in the tests rest on these lengths. A caret position is a point
// whose x is the column and y the line, both from 0, while SelStart counts characters through the
// whole text.
class MemoTest : public FormsTest {
protected:
    void SetUp() override {
        FormsTest::SetUp();
        form = new TForm(app.get());
        form->SetBounds(40, 30, 320, 240);
        memo = new TMemo(form);
        memo->SetParent(form);
        memo->SetBounds(10, 10, 200, 100);
        // Without wrapping each line is one row, which PlaceOf needs to turn a line number into a
        // height.
        memo->SetWordWrap(false);
        memo->Font().SetName("Courier New"); // every character as wide as the next
        memo->SetText("first line\r\nsecond\r\nthird line here");
        form->Show();
        memo->SetFocus();
        PumpMessages();
        // The handler is set last, so the text put in above is not counted and each test starts
        // from 0 changes.
        memo->OnChange = [this](TObject*) { changes++; };
    }
    std::string Lines() const { return memo->Text(); }
    TPoint Caret() const { return memo->CaretPos(); }
    // Where a column of a line is drawn, in the memo's client coordinates.
    TPoint PlaceOf(int col, int line) {
        std::string before = memo->Lines()[line].substr(0, size_t(col));
        // A canvas of its own, given the memo's font, measures the text without touching the memo.
        TCanvas c;
        c.Font().Assign(memo->Font());
        return Point(2 + (before.empty() ? 0 : c.TextWidth(before)), 1 + line * c.TextHeight("x") + 4);
    }
    TForm* form = nullptr;
    TMemo* memo = nullptr;
    int changes = 0;
};

TEST_F(MemoTest, TheKeysMoveTheCaretAcrossLinesAndKeepTheColumn) {
    memo->SetCaretPos(Point(8, 0)); // first li|ne
    struct Step {
        int key;
        TShiftState shift;
        TPoint caret;
    };
    // Each step starts where the last one ended. The column aimed at is 8 from the start; "second"
    // has only 6 characters, so the caret shows 6 there, yet the next Down returns to 8.
    const Step steps[] = {
        {VK_DOWN, 0, {6, 1}},      // "second" is shorter: its end
        {VK_DOWN, 0, {8, 2}},      // the column aimed at comes back
        {VK_DOWN, 0, {8, 2}},      // no row below
        {VK_UP, 0, {6, 1}},        //
        {VK_RIGHT, 0, {0, 2}},     // past the end of a line: the next line's start
        {VK_LEFT, 0, {6, 1}},      // and back
        {VK_HOME, 0, {0, 1}},      //
        {VK_LEFT, 0, {10, 0}},     // to the end of the line above
        {VK_END, ssCtrl, {15, 2}}, // the end of the text
        {VK_HOME, ssCtrl, {0, 0}}, // its start
        {VK_LEFT, 0, {0, 0}},      // nothing before the start
    };
    for (const Step& s : steps) {
        PressKey(s.key, s.shift);
        EXPECT_EQ(Caret().x, s.caret.x) << "key " << s.key;
        EXPECT_EQ(Caret().y, s.caret.y) << "key " << s.key;
    }
    // Moving the caret must not count as a change of the text.
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(Lines(), "first line\r\nsecond\r\nthird line here");
}

TEST_F(MemoTest, TypingGoesInAtTheCaretAndEnterBackspaceAndDeleteSplitAndJoinLines) {
    memo->SetCaretPos(Point(5, 0));
    TypeInto(memo, "ed");
    EXPECT_EQ(memo->Lines()[0], "firsted line");
    // Each typed character raises a change of its own, so "ed" makes two.
    EXPECT_EQ(changes, 2);
    TypeInto(memo, "\r");
    // The split is at column 7, before the blank, so the blank opens the new line.
    EXPECT_EQ(Lines(), "firsted\r\n line\r\nsecond\r\nthird line here");
    EXPECT_EQ(Caret().x, 0);
    EXPECT_EQ(Caret().y, 1);
    EXPECT_EQ(changes, 3) << "one change for the split";
    TypeInto(memo, "\b");
    EXPECT_EQ(Lines(), "firsted line\r\nsecond\r\nthird line here");
    EXPECT_EQ(Caret().x, 7);
    // Column 12 is the end of "firsted line", 7 + 1 + 4 characters.
    memo->SetCaretPos(Point(12, 0));
    PressKey(VK_DELETE);
    EXPECT_EQ(Lines(), "firsted linesecond\r\nthird line here") << "Delete at a line's end joins the next";
    memo->SetCaretPos(Point(0, 0));
    PressKey(VK_DELETE);
    EXPECT_EQ(memo->Lines()[0], "irsted linesecond");
    memo->SetCaretPos(Point(0, 0));
    TypeInto(memo, "\b");
    EXPECT_EQ(memo->Lines()[0], "irsted linesecond") << "nothing before the start";
    // Two letters, Enter, Backspace and two Deletes make 6. The Backspace at the start removed
    // nothing and so adds none.
    EXPECT_EQ(changes, 6);
}

TEST_F(MemoTest, ShiftSelectsAndTypingOrDeletingReplacesTheSelection) {
    memo->SetCaretPos(Point(6, 0));
    // End selects the 4 characters of "line", the first Right steps over the line break as a
    // whole, and the second takes the "s": 4 + 2 + 1 = 7.
    PressKey(VK_END, ssShift);
    PressKey(VK_RIGHT, ssShift);
    PressKey(VK_RIGHT, ssShift);
    EXPECT_EQ(memo->SelStart(), 6);
    EXPECT_EQ(memo->SelLength(), 7) << "a line end counts two";
    EXPECT_EQ(memo->SelText(), "line\r\ns");
    TypeInto(memo, "X");
    EXPECT_EQ(Lines(), "first Xecond\r\nthird line here");
    EXPECT_EQ(memo->SelLength(), 0);
    // "first Xecond" has 12 characters and its line break 2, so offset 14 is the start of the
    // third line's text, now the second line.
    memo->SetSelStart(14);
    memo->SetSelLength(6);
    EXPECT_EQ(memo->SelText(), "third ");
    PressKey(VK_DELETE);
    EXPECT_EQ(Lines(), "first Xecond\r\nline here");
    memo->SelectAll();
    EXPECT_EQ(memo->SelText(), "first Xecond\r\nline here");
    memo->SetSelText("new\r\ntext");
    EXPECT_EQ(Lines(), "new\r\ntext");
    EXPECT_EQ(Caret().x, 4);
    EXPECT_EQ(Caret().y, 1);
    // Shift+Left selects the last "t", from 3 to 4. The plain Left then only drops the selection
    // and stays at 3; a further step would have given 2.
    PressKey(VK_LEFT, ssShift);
    PressKey(VK_LEFT);
    EXPECT_EQ(memo->SelLength(), 0);
    EXPECT_EQ(Caret().x, 3) << "Left without Shift goes to the selection's start";
}

TEST_F(MemoTest, AClickPlacesTheCaretAndADragSelects) {
    TPoint at = PlaceOf(6, 1);
    ClickControlAt(memo, at.x, at.y);
    EXPECT_EQ(Caret().x, 6);
    EXPECT_EQ(Caret().y, 1);
    // The injected events take screen coordinates, while PlaceOf answers in the memo's own.
    TPoint from = memo->ClientToScreen(PlaceOf(2, 0)), to = memo->ClientToScreen(PlaceOf(3, 2));
    // Press, move and release are queued together and handled in that order by the one pump below,
    // as a drag across two line ends.
    injectMouseButton(from.x, from.y, MouseButton::Left, true);
    injectMouseMove(to.x, to.y);
    injectMouseButton(to.x, to.y, MouseButton::Left, false);
    PumpMessages();
    EXPECT_EQ(memo->SelText(), "rst line\r\nsecond\r\nthi");
    TPoint below = PlaceOf(4, 2);
    // With rows h pixels high the point is at 2h + 35, under the last row's bottom at 3h + 1 as
    // long as h is below 34.
    ClickControlAt(memo, memo->ClientWidth() - 10, below.y + 30);
    EXPECT_EQ(Caret().x, 15) << "past the last row: the end of the text";
    EXPECT_EQ(Caret().y, 2);
}

// The selection is shown inverted while the memo has the focus; the caret
// is a one-pixel bar; neither shows once the focus has gone.
TEST_F(MemoTest, TheSelectionAndTheCaretShowWhileTheMemoHasTheFocus) {
    // The messages are run first so that the last change is painted. The pixels belong to the
    // form, so the memo's point is carried over to the form's coordinates.
    auto pixel = [&](int x, int y) {
        PumpMessages();
        HDC dc = GetDC(form->Handle());
        PixelImage image = dcPixels(dc);
        ReleaseDC(form->Handle(), dc);
        TPoint p = form->ScreenToClient(memo->ClientToScreen(Point(x, y)));
        return image.at(p.x, p.y) & 0xFFFFFF;
    };
    TPoint start = PlaceOf(0, 1), end = PlaceOf(6, 1);
    // The samples are taken along the row's top edge, where the checks count on plain background
    // and no part of a letter.
    int top = start.y - 4; // the row's top
    // "first line" and its line break take 10 + 2 characters, so "second" starts at 12.
    memo->SetSelStart(12);
    memo->SetSelLength(6); // "second"
    EXPECT_EQ(pixel(end.x - 1, top), 0x000000u) << "selected: inverted";
    EXPECT_EQ(pixel(end.x + 1, top), 0xFFFFFFu) << "past the selection: white";
    // Placing the caret drops the selection: the pixel before the caret is white again and only
    // the one at end.x is black.
    memo->SetCaretPos(Point(6, 1));
    EXPECT_EQ(pixel(end.x, top), 0x000000u) << "the caret";
    EXPECT_EQ(pixel(end.x - 1, top), 0xFFFFFFu);
    // A second memo on the same form is there only to take the focus away.
    auto* other = new TMemo(form);
    other->SetParent(form);
    other->SetBounds(10, 120, 100, 40);
    other->SetFocus();
    EXPECT_EQ(pixel(end.x, top), 0xFFFFFFu) << "no caret without the focus";
}

TEST_F(MemoTest, AReadOnlyMemoMovesItsCaretButKeepsItsText) {
    memo->SetReadOnly(true);
    memo->SetCaretPos(Point(3, 1));
    // A letter, Enter and Backspace are all refused, and so is Delete below. None of them moves
    // the caret from column 3 either, which is why Shift+Right then selects the "o" of "second".
    TypeInto(memo, "x\r\b");
    PressKey(VK_DELETE);
    PressKey(VK_RIGHT, ssShift);
    EXPECT_EQ(memo->SelText(), "o");
    EXPECT_EQ(Lines(), "first line\r\nsecond\r\nthird line here");
    EXPECT_EQ(changes, 0);
}

TEST_F(MemoTest, UpAndDownWalkTheRowsOfAWrappedLine) {
    memo->SetWordWrap(true);
    memo->SetBounds(10, 10, 90, 100);
    memo->SetText("one two three four five six");
    memo->SetCaretPos(Point(0, 0));
    // The caret keeps to column 0 of each row, so its x after every Down is where that row starts
    // within the one long line. Three Downs are pressed although the text makes three rows, so the
    // last has nowhere to go.
    std::vector<int> starts{0};
    for (int i = 0; i < 3; i++) {
        PressKey(VK_DOWN);
        starts.push_back(Caret().x);
        EXPECT_EQ(Caret().y, 0) << "one line, shown on several rows";
    }
    std::string text = memo->Lines()[0];
    EXPECT_GT(starts[1], 0);
    EXPECT_GT(starts[2], starts[1]);
    EXPECT_EQ(starts[3], starts[2]) << "Down on the last row goes nowhere";
    // If the first row were "one two ", the second would start at 8 and character 7 would be the
    // blank.
    EXPECT_EQ(text[size_t(starts[1]) - 1], ' ') << "rows break after a blank";
    EXPECT_EQ(text[size_t(starts[2]) - 1], ' ');
    // Up goes from the last row to the middle one, where End and Home work on the row and not on
    // the whole line. The offset starts[2] already belongs to the next row, so End has to stop one
    // before it.
    PressKey(VK_UP);
    PressKey(VK_END);
    EXPECT_EQ(Caret().x, starts[2] - 1) << "End stops before the blank the row breaks at";
    PressKey(VK_HOME);
    EXPECT_EQ(Caret().x, starts[1]);
}

TEST_F(MemoTest, TheViewScrollsToKeepTheCaretInSight) {
    std::string text;
    for (int i = 0; i < 20; i++)
        text += "line " + std::to_string(i) + (i < 19 ? "\r\n" : "");
    memo->SetText(text);
    memo->SetCaretPos(Point(0, 0));
    EXPECT_EQ(memo->TopRow(), 0);
    PressKey(VK_END, ssCtrl);
    EXPECT_EQ(Caret().y, 19);
    EXPECT_GT(memo->TopRow(), 0);
    int top = memo->TopRow();
    // The view is scrolled now, so this point lies on the first row shown, whatever line that is.
    // Without wrapping, TopRow is also that line's number.
    TPoint first = PlaceOf(0, 0);
    ClickControlAt(memo, first.x, first.y);
    EXPECT_EQ(Caret().y, top) << "the first row shown is line " << top;
    PressKey(VK_HOME, ssCtrl);
    EXPECT_EQ(memo->TopRow(), 0);
    EXPECT_EQ(GetPropValue(memo, "Text").AsText(), text);
}

// A memo with more rows than fit shows the window's scroll bar; its arrows
// scroll the view a row, its track a page, and the caret stays where it is.
TEST_F(MemoTest, TheScrollBarScrollsTheViewAndLeavesTheCaret) {
    EXPECT_EQ(GetWindowLong(memo->Handle(), GWL_STYLE) & WS_VSCROLL, 0) << "three lines fit";
    std::string text;
    for (int i = 0; i < 20; i++)
        text += "line " + std::to_string(i) + (i < 19 ? "\r\n" : "");
    memo->SetText(text);
    memo->SetCaretPos(Point(0, 0));
    ASSERT_NE(GetWindowLong(memo->Handle(), GWL_STYLE) & WS_VSCROLL, 0);
    // The first field must hold the structure's size for GetScrollInfo to fill the rest.
    SCROLLINFO info{sizeof(SCROLLINFO), SIF_ALL, 0, 0, 0, 0, 0};
    GetScrollInfo(memo->Handle(), SB_VERT, &info);
    // The range runs over the row numbers, 0 to 19, and the page is the number of rows in view.
    EXPECT_EQ(info.nMax, 19);
    int page = int(info.nPage);
    EXPECT_GT(page, 2);
    RECT client;
    GetClientRect(memo->Handle(), &client);
    POINT origin{0, 0};
    ClientToScreen(memo->Handle(), &origin);
    // The bar stands right of the client area and is as tall, so x is the middle of the bar and
    // the heights below are counted up from the client's bottom.
    int x = origin.x + client.right + GetSystemMetrics(SM_CXVSCROLL) / 2;
    int arrow = GetSystemMetrics(SM_CXVSCROLL);
    auto click = [&](int y) {
        injectMouseButton(x, y, MouseButton::Left, true);
        injectMouseButton(x, y, MouseButton::Left, false);
        PumpMessages();
        // The clock is moved on so that the next click is well apart in time from this one.
        AdvanceClock(1000);
    };
    click(origin.y + client.bottom - arrow / 2); // the down arrow
    EXPECT_EQ(memo->TopRow(), 1);
    EXPECT_EQ(GetScrollPos(memo->Handle(), SB_VERT), 1);
    click(origin.y + client.bottom - arrow - 2); // the track below the thumb
    // The page is not cut short as long as it is at most 9 rows, since the furthest top row is 20
    // - page.
    EXPECT_EQ(memo->TopRow(), 1 + page);
    EXPECT_EQ(Caret().y, 0) << "scrolling leaves the caret";
    PressKey(VK_DOWN);
    EXPECT_EQ(Caret().y, 1);
    EXPECT_EQ(memo->TopRow(), 1) << "moving the caret brings it back into view";
}

} // namespace
