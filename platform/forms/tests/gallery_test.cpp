// A form holding every control, compared pixel for pixel with a stored
// picture; and what the controls do when used as a person would.
#include "forms_fixture.h"

#include "platform/forms/Bevel.h"
#include "platform/forms/BitmapResources.h"
#include "platform/forms/Button.h"
#include "platform/forms/CheckBox.h"
#include "platform/forms/CheckListBox.h"
#include "platform/forms/ComboBox.h"
#include "platform/forms/Edit.h"
#include "platform/forms/Form.h"
#include "platform/forms/HintWindow.h"
#include "platform/forms/Image.h"
#include "platform/forms/ImageList.h"
#include "platform/forms/Label.h"
#include "platform/forms/ListBox.h"
#include "platform/forms/MainMenu.h"
#include "platform/forms/Memo.h"
#include "platform/forms/PageControl.h"
#include "platform/forms/PaintBox.h"
#include "platform/forms/Panel.h"
#include "platform/forms/RadioButton.h"
#include "platform/forms/ScrollBox.h"
#include "platform/forms/SpeedButton.h"
#include "platform/forms/SpinEdit.h"
#include "platform/forms/StatusBar.h"
#include "platform/forms/StringGrid.h"
#include "platform/forms/TabSheet.h"
#include "platform/forms/Timer.h"
#include "platform/forms/TrackBar.h"
#include "platform/forms/TreeView.h"
#include "platform/forms/TypInfo.h"

#include <filesystem>

namespace fs = std::filesystem;

namespace {

// Makes a control that the form owns but that may sit inside another parent, such as a page or the
// scroll box. The name is what ClickPath and FindComponent look for, so it has to be unique on the
// form.
template <typename T>
T* put(TForm* form, TWinControl* parent, const char* name, int left, int top, int width, int height) {
    T* c = new T(form);
    c->SetName(name);
    c->SetParent(parent);
    c->SetBounds(left, top, width, height);
    return c;
}

// A 2 x 1 glyph strip of 12 x 12 pictures: a red dot (up) and a green one.
void registerGlyph() {
    std::vector<std::string> rows;
    for (int y = 0; y < 12; y++) {
        std::string row;
        for (int x = 0; x < 24; x++) {
            int cx = x < 12 ? 6 : 18, dx = x - cx, dy = y - 6;
            // The dot has radius 4 about column 6 or 18 and row 6. In row 6, x 2 gives 16 and is
            // painted, while x 1 gives 25 and stays background. The corners are background too, so
            // the bottom-left pixel carries the transparent colour.
            row += dx * dx + dy * dy <= 16 ? (x < 12 ? 'R' : 'G') : '.';
        }
        rows.push_back(row);
    }
    // These colours are written red first, so 0xFF0000 is red here, the opposite byte order to a
    // TColor. Each gallery form registers the same name again with the same rows.
    RegisterBitmapResource("GALLERYGLYPH", rows, {{'.', 0xFF00FF}, {'R', 0xFF0000}, {'G', 0x00A000}});
}

// Builds the whole gallery in its constructor, with fixed places, texts and starting states. The
// stored picture depends on all of them, and the tests below click at offsets and count on the
// states, so a change here usually means a new picture and new expectations.
class TGalleryForm : public TForm {
public:
    explicit TGalleryForm(TComponent* owner) : TForm(owner) {
        registerGlyph();
        BeginLoading();
        SetName("Gallery");
        SetCaption("Gallery");
        SetBounds(20, 20, 640, 480);
        auto* menu = new TMainMenu(this);
        for (const char* caption : {"File", "Edit", "Help"}) {
            auto* item = new TMenuItem(this);
            item->SetCaption(caption);
            menu->Items()->Add(item);
        }
        SetMenu(menu);
        Status = put<TStatusBar>(this, this, "Status", 0, 400, 640, 19);
        Status->AddPanel("Ready", 100);
        Status->AddPanel("Panels", 80);
        auto* panel = put<TPanel>(this, this, "Panel", 8, 8, 150, 40);
        panel->SetCaption("Panel");
        put<TLabel>(this, this, "Label", 170, 8, 60, 13)->SetCaption("A label");
        auto* disabled = put<TLabel>(this, this, "DisabledLabel", 170, 26, 60, 13);
        disabled->SetCaption("Disabled");
        disabled->SetEnabled(false);
        put<TBevel>(this, this, "Bevel", 250, 8, 60, 40);
        Edit = put<TEdit>(this, this, "Edit", 320, 8, 120, 21);
        Edit->SetText("Edit text");
        // Creation order sets the tab order. The memo comes just before Button among the controls
        // that take the focus by Tab, and the Tab test relies on that.
        auto* memo = put<TMemo>(this, this, "Memo", 450, 8, 170, 60);
        memo->Lines().SetText("First line\nSecond line");
        Button = put<TButton>(this, this, "Button", 8, 60, 75, 25);
        Button->SetCaption("Button");
        for (int i = 0; i < 2; i++) {
            auto* b = put<TSpeedButton>(this, this, i ? "Speed2" : "Speed1", 90 + i * 60, 60, 56, 25);
            b->SetCaption(i ? "Two" : "One");
            // A shared group index other than 0 makes the two buttons exclude each other. Speed1
            // is put down after the loop, so the group starts with one button down.
            b->SetGroupIndex(1);
            b->Glyph().LoadFromResourceName("GALLERYGLYPH");
            // Tells the button that the 24 pixel strip holds two pictures of 12 pixels side by
            // side, not one wide picture.
            b->SetNumGlyphs(2);
            Speed[i] = b;
        }
        Speed[0]->SetDown(true);
        Check = put<TCheckBox>(this, this, "Check", 220, 60, 90, 17);
        Check->SetCaption("Check box");
        Check->SetChecked(true);
        Radio1 = put<TRadioButton>(this, this, "Radio1", 320, 60, 60, 17);
        Radio1->SetCaption("One");
        Radio1->SetChecked(true);
        Radio2 = put<TRadioButton>(this, this, "Radio2", 380, 60, 60, 17);
        Radio2->SetCaption("Two");
        Combo = put<TComboBox>(this, this, "Combo", 8, 96, 120, 21);
        Combo->Items().SetText("Alpha\nBeta\nGamma");
        // Index 1 is "Beta", which the mouse test expects still to be shown at its end.
        Combo->SetItemIndex(1);
        Spin = put<TSpinEdit>(this, this, "Spin", 140, 96, 80, 22);
        Spin->SetValue(42);
        List = put<TListBox>(this, this, "List", 8, 128, 120, 70);
        List->Items().SetText("Red\nGreen\nBlue");
        List->SetItemIndex(0);
        Checks = put<TCheckListBox>(this, this, "Checks", 140, 128, 120, 70);
        Checks->Items().SetText("Pump\nValve\nHeater");
        // Only Valve starts checked. The mouse test toggles item 2, Heater, and needs it unchecked
        // at the start.
        Checks->SetChecked(1, true);
        Grid = put<TStringGrid>(this, this, "Grid", 270, 96, 200, 102);
        Grid->SetColCount(3);
        Grid->SetRowCount(4);
        // Three columns of 60 and four rows of 18 need about 180 by 72 pixels of the 200 by 102,
        // so each cell is in view and can be clicked without scrolling.
        Grid->SetDefaultColWidth(60);
        Grid->SetDefaultRowHeight(18);
        // The column comes first, then the row. Row 0 holds the headings and column 0 stays empty.
        Grid->SetCells(1, 0, "Name");
        Grid->SetCells(2, 0, "Value");
        Grid->SetCells(1, 1, "Rate");
        Grid->SetCells(2, 1, "2.5");
        Tree = put<TTreeView>(this, this, "Tree", 480, 80, 140, 118);
        TTreeNode* setups = Tree->AddChild(nullptr, "Setups");
        Tree->AddChild(setups, "Vacuum");
        Tree->AddChild(setups, "Cluster Tool");
        Tree->AddChild(nullptr, "Histories");
        // Expanded, the tree shows four rows: Setups, Vacuum, Cluster Tool, Histories. The key and
        // scroll tests count on this.
        setups->SetExpanded(true);
        Pages = put<TPageControl>(this, this, "Pages", 8, 210, 250, 120);
        for (const char* caption : {"First", "Second"}) {
            auto* sheet = new TTabSheet(this);
            sheet->SetCaption(caption);
            sheet->SetPageControl(Pages);
        }
        // The sheets have to be added first, as Pages(0) does not exist before the loop. The label
        // is owned by the form but shown on the first page.
        put<TLabel>(this, Pages->Pages(0), "OnPage", 8, 8, 80, 13)->SetCaption("On the page");
        auto* scroll = put<TScrollBox>(this, this, "Scroll", 270, 210, 120, 120);
        for (int i = 0; i < 6; i++)
            put<TLabel>(this, scroll, ("Row" + std::to_string(i)).c_str(), 4, 4 + i * 30, 80, 13)
                ->SetCaption("Row " + std::to_string(i));
        Paint = put<TPaintBox>(this, this, "Paint", 400, 210, 100, 80);
        // The handler uses Images, which is made further down, so nothing may paint this box
        // before the constructor has got that far.
        Paint->OnPaint = [this](TObject*) {
            TCanvas& c = Paint->Canvas();
            c.Brush().SetColor(clWhite);
            c.FillRect(Paint->ClientRect());
            c.Pen().SetColor(clNavy);
            c.Brush().SetColor(clYellow);
            c.Ellipse(5, 5, 45, 45);
            c.Brush().SetStyle(TBrushStyle::bsDiagCross);
            c.Brush().SetColor(clRed);
            c.Rectangle(50, 5, 95, 45);
            // The first fill of each painting sets only the colour. A hatch left in the brush
            // could turn that background fill into a pattern.
            c.Brush().SetStyle(TBrushStyle::bsSolid);
            c.Pen().SetColor(clGreen);
            c.MoveTo(5, 60);
            c.LineTo(95, 50);
            Images->Draw(c, 5, 62, 0);
            Images->Draw(c, 25, 62, 1, false);
        };
        Images = new TImageList(this);
        // The size is set before the strip is added, so that the 24 pixel strip is cut into two
        // pictures, the indexes 0 and 1 drawn by OnPaint. The strip is a local and gone by the
        // first painting, so the list must hold its own copy.
        Images->SetWidth(12);
        Images->SetHeight(12);
        TBitmap strip;
        strip.LoadFromResourceName("GALLERYGLYPH");
        Images->Add(strip);
        auto* image = put<TImage>(this, this, "Image", 510, 210, 48, 48);
        image->Picture().Bitmap().LoadFromResourceName("GALLERYGLYPH");
        // The 24 x 12 picture is stretched to 48 x 48, twice as wide and four times as high, so
        // its dots appear as upright ovals.
        image->SetStretch(true);
        Track = put<TTrackBar>(this, this, "Track", 400, 300, 150, 45);
        // The maximum is set before the position, so that 3 is placed on the scale of 0 to 10.
        Track->SetMax(10);
        Track->SetPosition(3);
        auto* timer = new TTimer(this);
        timer->SetName("Timer");
        EndLoading();
    }
    // Only the controls that tests or handlers reach directly have a field. The form owns them
    // all, so the pointers last as long as the form; the others are found by name.
    TStatusBar* Status;
    TEdit* Edit;
    TButton* Button;
    TSpeedButton* Speed[2];
    TCheckBox* Check;
    TRadioButton *Radio1, *Radio2;
    TComboBox* Combo;
    TSpinEdit* Spin;
    TListBox* List;
    TCheckListBox* Checks;
    TStringGrid* Grid;
    TTreeView* Tree;
    TPageControl* Pages;
    TPaintBox* Paint;
    TImageList* Images;
    TTrackBar* Track;
};

class GalleryTest : public FormsTest {
protected:
    // The base SetUp has to come first, as it makes the application that CreateForm uses. Showing
    // the form here lets each test send input at once. Run is never called, so messages move only
    // when a helper or PumpMessages handles them.
    void SetUp() override {
        FormsTest::SetUp();
        app->CreateForm(form);
        form->Show();
    }
    TGalleryForm* form = nullptr;
};

TEST_F(GalleryTest, EveryControlLooksAsStored) {
    PixelImage shown = FormImage(form);
    std::string actual = (fs::path(DRAVEL_BIN_DIR) / ".." / "tests" / "forms_gallery.png").string();
    // The picture is saved before the stored one is read, so that a missing or different fixture
    // still leaves a file to look at, at the path named in the failure message.
    savePng(shown, actual);
    PixelImage stored;
    ASSERT_TRUE(readPng(std::string(DRAVEL_FIXTURES) + "/gallery.png", &stored)) << "see " << actual;
    std::string difference;
    EXPECT_TRUE(SameImage(shown, stored, &difference)) << difference << "; see " << actual;
}

TEST_F(GalleryTest, SpeedButtonsOfAGroupStayDownOneAtATime) {
    int clicks = 0;
    form->Speed[1]->OnClick = [&](TObject*) { clicks++; };
    ClickPath("Gallery.Speed2");
    EXPECT_TRUE(form->Speed[1]->Down());
    EXPECT_FALSE(form->Speed[0]->Down());
    // The second press changes nothing but still counts as a click. With AllowAllUp the third
    // press may raise the button, which brings the count to 3.
    ClickPath("Gallery.Speed2");
    EXPECT_TRUE(form->Speed[1]->Down()) << "without AllowAllUp one stays down";
    form->Speed[1]->SetAllowAllUp(true);
    ClickPath("Gallery.Speed2");
    EXPECT_FALSE(form->Speed[1]->Down());
    EXPECT_EQ(clicks, 3);
    // A press that leaves the button before the release is no click.
    TPoint inside = form->Speed[1]->ClientToScreen(Point(5, 5));
    // The three events are queued in screen coordinates and handled together by PumpMessages. The
    // button is 56 pixels wide, so a move of 200 is well outside it when the release comes.
    injectMouseButton(inside.x, inside.y, MouseButton::Left, true);
    injectMouseMove(inside.x + 200, inside.y);
    injectMouseButton(inside.x + 200, inside.y, MouseButton::Left, false);
    PumpMessages();
    EXPECT_EQ(clicks, 3);
}

TEST_F(GalleryTest, ButtonsChecksAndRadiosAnswerClicks) {
    int clicks = 0;
    form->Button->OnClick = [&](TObject*) { clicks++; };
    ClickPath("Gallery.Button");
    EXPECT_EQ(clicks, 1);
    // Check and Radio1 both start checked, so one click clears the box, and choosing Radio2 has to
    // clear its sibling.
    ClickPath("Gallery.Check");
    EXPECT_FALSE(form->Check->Checked());
    ClickPath("Gallery.Radio2");
    EXPECT_TRUE(form->Radio2->Checked());
    EXPECT_FALSE(form->Radio1->Checked());
    EXPECT_EQ(GetPropValue(form->Check, "Checked").AsInteger(), 0);
}

TEST_F(GalleryTest, TypingGoesIntoTheFocusedEditAndChangesAreHeard) {
    std::vector<std::string> texts;
    form->Edit->OnChange = [&](TObject*) { texts.push_back(form->Edit->Text()); };
    // Setting the text from code raises the change event too, hence the empty first entry. After
    // that each typed character gives one event with the text so far.
    form->Edit->SetText("");
    TypeInto(form->Edit, "12");
    EXPECT_EQ(form->Edit->Text(), "12");
    EXPECT_EQ(texts, (std::vector<std::string>{"", "1", "12"}));
    EXPECT_EQ(GetPropValue(form->Edit, "Text").AsText(), "12");
    form->Edit->SetReadOnly(true);
    TypeInto(form->Edit, "3");
    PressKey(VK_BACK);
    EXPECT_EQ(form->Edit->Text(), "12") << "a read-only edit keeps its text";
    // The property is an integer but is given as text, so the value has to be converted on the way
    // in.
    SetPropValue(form->Spin, "Value", TVariant("7"));
    EXPECT_EQ(form->Spin->Value(), 7);
    // Five pixels from the right edge and four from the top is the upper arrow of the spin edit,
    // which adds 1 to the 7.
    ClickControlAt(form->Spin, form->Spin->Width() - 5, 4);
    EXPECT_EQ(form->Spin->Value(), 8);
}

TEST_F(GalleryTest, ListsGridsTreesPagesAndTrackBarsFollowTheMouse) {
    // Rows are 16 pixels high, so y 40 is the middle of the third row, index 2. A press at x 30,
    // on the text, only selects; one at x 6, on the box, changes the check.
    ClickControlAt(form->Checks, 30, 16 * 2 + 8);
    EXPECT_EQ(form->Checks->ItemIndex(), 2);
    EXPECT_FALSE(form->Checks->Checked(2));
    ClickControlAt(form->Checks, 6, 16 * 2 + 8);
    EXPECT_TRUE(form->Checks->Checked(2));
    TRect cell = form->Grid->CellRect(2, 2);
    ClickControlAt(form->Grid, cell.left + 3, cell.top + 3);
    EXPECT_EQ(form->Grid->Col(), 2);
    EXPECT_EQ(form->Grid->Row(), 2);
    TTreeNode* changed = nullptr;
    form->Tree->OnChange = [&](TObject*, TTreeNode* node) { changed = node; };
    // y 24 is the middle of the second row, Vacuum. Nothing may have collapsed or scrolled the
    // tree before this point.
    ClickControlAt(form->Tree, 40, 16 + 8);
    ASSERT_NE(changed, nullptr);
    EXPECT_EQ(changed->Text(), "Vacuum");
    int pageChanges = 0;
    form->Pages->OnChange = [&](TObject*) { pageChanges++; };
    TRect tab = form->Pages->TabRect(1);
    ClickControlAt(form->Pages, tab.left + 4, tab.top + 4);
    EXPECT_EQ(form->Pages->ActivePageIndex(), 1);
    // One click on a tab raises one change event, and the page left behind must be hidden.
    EXPECT_EQ(pageChanges, 1);
    EXPECT_FALSE(form->Pages->Pages(0)->Visible());
    // Ten pixels from the right edge is already enough for the maximum, and the thumb jumps there
    // from 3 in one press.
    ClickControlAt(form->Track, form->Track->Width() - 10, 10);
    EXPECT_EQ(form->Track->Position(), 10);
    form->List->SetItemIndex(2);
    EXPECT_EQ(GetPropValue(form->List, "ItemIndex").AsInteger(), 2);
    EXPECT_EQ(form->Combo->Text(), "Beta");
}

TEST_F(GalleryTest, TheTreeViewAnswersTheArrowKeys) {
    TTreeView* tree = form->Tree;
    tree->SetFocus();
    PumpMessages();
    std::vector<std::string> seen;
    tree->OnChange = [&](TObject*, TTreeNode* node) { seen.push_back(node->Text()); };
    auto selected = [&] { return tree->Selected() ? tree->Selected()->Text() : std::string("none"); };
    // Nothing is selected at first, so this key makes a selection instead of moving one.
    PressKey(VK_DOWN);
    EXPECT_EQ(selected(), "Setups") << "the first key selects the first row";
    PressKey(VK_DOWN);
    PressKey(VK_DOWN);
    EXPECT_EQ(selected(), "Cluster Tool");
    PressKey(VK_LEFT);
    EXPECT_EQ(selected(), "Setups") << "Left on a leaf goes to its parent";
    PressKey(VK_LEFT);
    EXPECT_FALSE(tree->TopItem(0)->Expanded());
    PressKey(VK_DOWN);
    EXPECT_EQ(selected(), "Histories") << "a collapsed node's children are skipped";
    PressKey(VK_DOWN);
    EXPECT_EQ(selected(), "Histories") << "Down stops at the last row";
    PressKey(VK_HOME);
    PressKey(VK_RIGHT);
    EXPECT_TRUE(tree->TopItem(0)->Expanded());
    PressKey(VK_RIGHT);
    EXPECT_EQ(selected(), "Vacuum") << "Right on an expanded node goes to its first child";
    PressKey(VK_END);
    EXPECT_EQ(selected(), "Histories");
    PressKey(VK_UP);
    EXPECT_EQ(selected(), "Cluster Tool");
    TypeInto(tree, "-");
    EXPECT_EQ(selected(), "Cluster Tool") << "a leaf has nothing to collapse";
    // This node is already selected, so no event is raised. The line only makes the starting point
    // of the collapse plain.
    tree->SetSelected(tree->TopItem(0)->Item(1));
    tree->TopItem(0)->SetExpanded(false);
    EXPECT_EQ(selected(), "Setups") << "collapsing the selection's parent selects the parent";
    TypeInto(tree, "+");
    EXPECT_TRUE(tree->TopItem(0)->Expanded());
    // The list holds changes of selection only. Expanding, collapsing, Down on the last row and
    // selecting the same node again add nothing, so sixteen steps leave ten entries.
    EXPECT_EQ(seen, (std::vector<std::string>{"Setups", "Vacuum", "Cluster Tool", "Setups", "Histories",
                                              "Setups", "Vacuum", "Histories", "Cluster Tool", "Setups"}));
}

// A tree with more rows than fit: the selection is kept in view, the bar
// scrolls the rows, and a press picks the row shown under it.
TEST_F(GalleryTest, ALongTreeScrollsItsRows) {
    TTreeView* tree = form->Tree;
    for (int i = 0; i < 12; i++)
        tree->AddChild(nullptr, "Extra " + std::to_string(i));
    // Twelve more top-level nodes make 16 rows, more than the 118 pixel tree can show, so the
    // window must have gained its scroll bar.
    ASSERT_NE(GetWindowLong(tree->Handle(), GWL_STYLE) & WS_VSCROLL, 0);
    tree->SetFocus();
    PumpMessages();
    PressKey(VK_END);
    EXPECT_EQ(tree->Selected()->Text(), "Extra 11");
    int rows = int(tree->VisibleNodes().size());
    RECT client;
    GetClientRect(tree->Handle(), &client);
    // The division drops a row that is only partly in view. A client height of 114 with rows of 16
    // would give 7, and the top row would be 16 - 7 = 9.
    int shown = int(client.bottom) / tree->RowHeight();
    EXPECT_EQ(tree->TopRow(), rows - shown) << "the last row in view";
    POINT origin{0, 0};
    ClientToScreen(tree->Handle(), &origin);
    // The scroll bar lies outside the client area, so x is the client's right edge plus half the
    // bar's width, in screen coordinates as the injected events need.
    int x = origin.x + client.right + GetSystemMetrics(SM_CXVSCROLL) / 2;
    int y = origin.y + GetSystemMetrics(SM_CXVSCROLL) / 2; // the up arrow
    injectMouseButton(x, y, MouseButton::Left, true);
    injectMouseButton(x, y, MouseButton::Left, false);
    PumpMessages();
    EXPECT_EQ(tree->TopRow(), rows - shown - 1);
    EXPECT_EQ(GetScrollPos(tree->Handle(), SB_VERT), rows - shown - 1);
    ClickControlAt(tree, 40, 8); // the first row shown
    // The row under the mouse is the pressed row plus the top row. After one step up, the first
    // row shown has the index rows - shown - 1.
    EXPECT_EQ(tree->Selected(), tree->VisibleNodes()[size_t(rows - shown - 1)]);
}

TEST_F(GalleryTest, TabMovesTheFocusAlongTheTabStopsAndMemosTakeTyping) {
    auto* memo = static_cast<TMemo*>(form->FindComponent("Memo"));
    memo->SetFocus();
    PumpMessages();
    memo->Lines().Clear();
    // Enter starts a second line, and the backspace removes only the c. The empty second line
    // still counts, so Count is 2 and the text ends in a line break.
    TypeInto(memo, "ab\rc\b");
    EXPECT_EQ(memo->Lines().Count(), 2);
    EXPECT_EQ(memo->Lines()[0], "ab");
    EXPECT_EQ(memo->Lines()[1], "");
    EXPECT_EQ(GetPropValue(memo, "Text").AsText(), "ab\r\n");
    PressKey(VK_TAB);
    TWinControl* focused = TWinControl::FromHandle(GetFocus());
    EXPECT_TRUE(form->Button->Focused()) << (focused ? focused->Name() : "none");
    PressKey(VK_TAB, ssShift);
    EXPECT_TRUE(memo->Focused());
    EXPECT_EQ(GetPropValue(memo, "Text").AsText(), "ab\r\n") << "the Tab is not typed";
}

TEST_F(GalleryTest, AHintShowsOnceTheMouseRestsOnTheControlAndGoesWhenItLeaves) {
    form->Speed[0]->SetHint("First speed button");
    form->Speed[0]->SetShowHint(true);
    TPoint over = form->Speed[0]->ClientToScreen(Point(10, 10));
    injectMouseMove(over.x, over.y);
    // The move has to be handled before the clock advances, so that the resting time is counted
    // from now.
    PumpMessages();
    AdvanceClock(400);
    // The hint window may not have been made yet, so either no window or an inactive one will do.
    // The hint is due after 500 ms of rest, and this is 400.
    EXPECT_TRUE(!app->HintWindow() || !app->HintWindow()->Active());
    AdvanceClock(100);
    ASSERT_NE(app->HintWindow(), nullptr);
    EXPECT_TRUE(app->HintWindow()->Active());
    EXPECT_EQ(app->HintWindow()->Caption(), "First speed button");
    EXPECT_EQ(app->HintWindow()->Top(), over.y + 20);
    TPoint away = form->Button->ClientToScreen(Point(5, 5));
    injectMouseMove(away.x, away.y);
    PumpMessages();
    // Leaving hides the hint at once, with no advance of the clock. The window object remains and
    // is only inactive.
    EXPECT_FALSE(app->HintWindow()->Active());
}

} // namespace
