// Controls on forms: who gets the mouse, alignment, timers on the test
// clock (in a modal loop too), exceptions from handlers, key preview and
// menu short cuts.
#include "forms_fixture.h"

#include "platform/forms/Button.h"
#include "platform/forms/Edit.h"
#include "platform/forms/Exception.h"
#include "platform/forms/Form.h"
#include "platform/forms/Label.h"
#include "platform/forms/MainMenu.h"
#include "platform/forms/PaintBox.h"
#include "platform/forms/Panel.h"
#include "platform/forms/Timer.h"
#include "platform/forms/TrackBar.h"
#include "platform/forms/TypInfo.h"

#include <climits>

namespace {

// Base of the tests below. SetUp has already made the application and held the clock at 1000, so
// time moves only when a test advances it or a message loop runs on to the next timer. Controls
// are built by hand, input goes in through helpers such as ClickControlAt and PressKey, and the
// results are read back from the controls or from lists that the handlers fill.
class ControlTest : public FormsTest {
protected:
    TForm* NewForm() {
        // The application is the owner, so the tests never delete the form; it has to last until
        // TearDown resets the application. The form comes back hidden, and tests that need
        // painting or input call Show themselves.
        auto* form = new TForm(app.get());
        form->SetBounds(50, 40, 300, 200);
        return form;
    }
};

TEST_F(ControlTest, OfTwoOverlappingGraphicControlsTheLaterGetsThePressADisabledOneNone) {
    TForm* form = NewForm();
    std::vector<std::string> pressed;
    auto make = [&](const char* name, int left) {
        auto* box = new TPaintBox(form);
        box->SetName(name);
        box->SetParent(form);
        box->SetBounds(left, 20, 60, 40);
        // The handler copies the pointer, not the characters, so name has to outlive the box. The
        // string literals passed below do.
        box->OnMouseDown = [&pressed, name](TObject*, TMouseButton, TShiftState, int, int) {
            pressed.push_back(name);
        };
        return box;
    };
    TPaintBox* first = make("First", 10);
    TPaintBox* second = make("Second", 40); // overlaps First from x 40 to 70
    form->OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int, int) { pressed.push_back("Form"); };
    form->Show();
    // First covers x 10 to 70 and Second x 40 to 100. The point x 50 therefore lies in both and
    // goes to Second, made later, while x 20 lies in First alone.
    ClickControlAt(form, 50, 30);
    ClickControlAt(form, 20, 30);
    second->SetEnabled(false);
    ClickControlAt(form, 50, 30); // the disabled one takes nothing; the one below does
    first->SetEnabled(false);
    // With both boxes disabled the press falls through to the form itself, which gives the one
    // "Form" entry.
    ClickControlAt(form, 50, 30);
    // Hiding has the same effect as disabling here: Second no longer stands in the way, and First,
    // enabled again, gets the last press.
    second->SetVisible(false);
    first->SetEnabled(true);
    ClickControlAt(form, 50, 30);
    EXPECT_EQ(pressed, (std::vector<std::string>{"Second", "First", "First", "Form", "First"}));
}

TEST_F(ControlTest, APressAndReleaseOverAGraphicControlIsAClick) {
    TForm* form = NewForm();
    auto* box = new TPaintBox(form);
    box->SetParent(form);
    box->SetBounds(10, 10, 50, 50);
    int clicks = 0;
    box->OnClick = [&](TObject* sender) {
        EXPECT_EQ(sender, box);
        clicks++;
    };
    form->Show();
    ClickControl(box);
    // A right press and release must not count as a click, so the total stays at 1.
    ClickControl(box, TMouseButton::mbRight);
    EXPECT_EQ(clicks, 1);
}

TEST_F(ControlTest, AlignedControlsShareTheClientAreaInOrder) {
    TForm* form = NewForm();
    // Setting the client size rather than the outer bounds keeps the expected numbers free of the
    // border and caption sizes.
    form->SetClientWidth(200);
    form->SetClientHeight(150);
    auto make = [&](TAlign align, int size) {
        auto* p = new TPanel(form);
        p->SetParent(form);
        // Alignment keeps only the size across the docked edge: the height for top and bottom, the
        // width for left. The client panel keeps neither, so its 5 is lost.
        p->SetBounds(0, 0, size, size);
        p->SetAlign(align);
        return p;
    };
    TPanel* top = make(TAlign::alTop, 30);
    TPanel* left = make(TAlign::alLeft, 40);
    TPanel* bottom = make(TAlign::alBottom, 20);
    TPanel* client = make(TAlign::alClient, 5);
    form->Show();
    auto bounds = [](TControl* c) {
        TRect r = c->BoundsRect();
        return std::vector<int>{int(r.left), int(r.top), int(r.right), int(r.bottom)};
    };
    EXPECT_EQ(form->ClientWidth(), 200);
    EXPECT_EQ(form->ClientHeight(), 150);
    EXPECT_EQ(bounds(top), (std::vector<int>{0, 0, 200, 30}));
    EXPECT_EQ(bounds(bottom), (std::vector<int>{0, 130, 200, 150}));
    // Top and bottom take their full 200 pixel strips before left is placed, although left was
    // made before bottom. Left then gets the height between them, 30 to 130, and the client panel
    // the rest, x 40 to 200.
    EXPECT_EQ(bounds(left), (std::vector<int>{0, 30, 40, 130}));
    EXPECT_EQ(bounds(client), (std::vector<int>{40, 30, 200, 130}));
    // A change of height lays out the siblings at once, with no messages pumped in between. The
    // client panel's top moves from 30 to 50 and its other edges stay.
    top->SetHeight(50);
    EXPECT_EQ(bounds(client), (std::vector<int>{40, 50, 200, 130}));
}

TEST_F(ControlTest, AHundredMillisecondTimerFiresOncePerHundredMillisecondsOfTestClock) {
    TForm* form = NewForm();
    auto* timer = new TTimer(form);
    timer->SetInterval(100);
    int fired = 0;
    timer->SetOnTimer([&](TObject*) { fired++; });
    // The form is never shown, so the timer has to run without a visible window. One millisecond
    // short of the interval nothing may fire.
    AdvanceClock(99);
    EXPECT_EQ(fired, 0);
    AdvanceClock(1);
    EXPECT_EQ(fired, 1);
    // A long advance has to stop at each due time instead of firing once at the end: 1000 / 100
    // gives ten more calls, 11 in all, the last one exactly on the final millisecond.
    AdvanceClock(1000);
    EXPECT_EQ(fired, 11);
    timer->SetEnabled(false);
    AdvanceClock(500);
    EXPECT_EQ(fired, 11);
}

TEST_F(ControlTest, TimersFireInsideShowModalToo) {
    TForm* main = NewForm();
    main->Show();
    auto* dialog = new TForm(app.get());
    auto* timer = new TTimer(dialog);
    timer->SetInterval(100);
    std::vector<DWORD> times;
    timer->SetOnTimer([&](TObject*) {
        times.push_back(GetTickCount());
        // The fifth call ends the modal loop. A sixth would make the size check below fail, so the
        // loop has to stop before the next interval.
        if (times.size() == 5) dialog->SetModalResult(mrOk);
    });
    DWORD start = GetTickCount();
    // Nothing here advances the clock. ShowModal blocks, so its own loop has to move the test
    // clock on to the next due timer, or the call would never return.
    EXPECT_EQ(dialog->ShowModal(), mrOk);
    ASSERT_EQ(times.size(), 5u);
    for (size_t i = 0; i < times.size(); i++)
        EXPECT_EQ(times[i] - start, 100 * (i + 1));
    EXPECT_FALSE(dialog->Visible());
    // The other form must accept input again once the dialog has closed.
    EXPECT_TRUE(IsWindowEnabled(main->Handle()));
}

TEST_F(ControlTest, AModalScriptActsInsideTheModalForm) {
    auto* dialog = new TForm(app.get());
    dialog->SetName("Dialog");
    auto* ok = new TButton(dialog);
    ok->SetName("OkButton");
    ok->SetParent(dialog);
    ok->SetBounds(10, 10, 75, 25);
    ok->SetModalResult(mrOk);
    // The script is queued before ShowModal because that call does not return until the dialog is
    // answered. ClickPath finds the button by the two names set above, and the button's modal
    // result becomes the result of the dialog.
    QueueModalScript([](TCustomForm*) { ClickPath("Dialog.OkButton"); });
    EXPECT_EQ(dialog->ShowModal(), mrOk);
    // One script serves one ShowModal. The second call finds the queue empty and comes back with
    // mrCancel instead of waiting for ever.
    EXPECT_EQ(dialog->ShowModal(), mrCancel) << "without a script nobody answers";
}

TEST_F(ControlTest, AnExceptionEscapingAHandlerIsShownAndTheProgramGoesOn) {
    app->SetTitle("Lab");
    TForm* form = NewForm();
    auto* button = new TButton(form);
    button->SetParent(form);
    button->SetBounds(10, 10, 75, 25);
    int clicks = 0;
    button->OnClick = [&](TObject*) {
        // The count goes up before the throw, so the failed click is counted too and the second
        // one passes without an exception.
        if (++clicks == 1) throw EConvertError("'abc' is not a valid floating point value");
    };
    auto* timer = new TTimer(form);
    timer->SetInterval(100);
    // A standard exception, not one of the forms' own classes, must reach the message box as well,
    // with its what() text.
    timer->SetOnTimer([](TObject*) { throw std::runtime_error("tick failed"); });
    form->Show();
    ClickControl(button);
    ClickControl(button);
    AdvanceClock(100);
    // Left running, the timer would throw and log another box at every further 100 ms.
    timer->SetEnabled(false);
    EXPECT_EQ(clicks, 2);
    ASSERT_EQ(messageBoxLog().size(), 2u);
    EXPECT_EQ(messageBoxLog()[0].caption, "Lab");
    EXPECT_EQ(messageBoxLog()[0].text, "'abc' is not a valid floating point value");
    // The caption is the application title set at the start, and the box has only an OK button and
    // the error icon.
    EXPECT_EQ(messageBoxLog()[0].type, MB_OK | MB_ICONERROR);
    EXPECT_EQ(messageBoxLog()[1].text, "tick failed");
}

TEST_F(ControlTest, KeyPreviewGivesTheFormTheKeysFirstAndShortCutsClickMenuItems) {
    TForm* form = NewForm();
    form->SetKeyPreview(true);
    auto* menu = new TMainMenu(form);
    auto* operate = new TMenuItem(form);
    operate->SetCaption("Operate");
    menu->Items()->Add(operate);
    auto* start = new TMenuItem(form);
    start->SetCaption("Start");
    start->SetShortCut(TextToShortCut("F9"));
    operate->Add(start);
    form->SetMenu(menu);
    auto* panel = new TPanel(form);
    panel->SetParent(form);
    panel->SetTabStop(true);
    std::vector<std::string> seen;
    // The key arrives by reference, so a form handler could change it before the focused control
    // sees it. This one leaves it alone, and the panel gets the same code.
    form->OnKeyUp = [&](TObject*, int& key, TShiftState) {
        seen.push_back("form up " + std::to_string(key));
    };
    panel->OnKeyUp = [&](TObject*, int& key, TShiftState) {
        seen.push_back("panel up " + std::to_string(key));
    };
    start->OnClick = [&](TObject*) { seen.push_back("Start"); };
    form->Show();
    panel->SetFocus();
    PressKey(VK_F1);
    PressKey(VK_F9);
    // VK_F1 is 112 and VK_F9 is 120. "Start" stands before both F9 entries because the short cut
    // acts on the press, while these handlers hear the release, which still goes to form and
    // panel.
    EXPECT_EQ(seen, (std::vector<std::string>{"form up 112", "panel up 112", "Start", "form up 120",
                                              "panel up 120"}));
    EXPECT_EQ(TextToShortCut("Ctrl+T"), scCtrl | 'T');
    EXPECT_EQ(ShortCutToText(scCtrl | 'H'), "Ctrl+H");
    // An unknown modifier gives 0, meaning no short cut, rather than an exception.
    EXPECT_EQ(TextToShortCut("Hyper+Q"), 0);
}

// Tab walks the tab stops in tab order, into a container at its own place;
// TabOrder moves one control and renumbers its siblings; Shift+Tab goes back.
TEST_F(ControlTest, TabAndShiftTabFollowTheTabOrder) {
    TForm* form = NewForm();
    auto edit = [&](TWinControl* parent, const char* name, int top) {
        auto* e = new TEdit(form);
        e->SetName(name);
        e->SetParent(parent);
        e->SetBounds(10, top, 60, 21);
        return e;
    };
    TEdit* a = edit(form, "A", 10);
    TEdit* b = edit(form, "B", 40);
    auto* panel = new TPanel(form);
    panel->SetParent(form);
    panel->SetBounds(100, 10, 150, 100);
    TEdit* d = edit(panel, "D", 10);
    TEdit* e = edit(panel, "E", 40);
    TEdit* c = edit(form, "C", 70);
    // Orders start as A 0, B 1, panel 2, C 3. Moving C to 0 pushes the others up by one. The
    // panel's children are numbered apart from the form's, so E at 0 only moves D to 1.
    c->SetTabOrder(0);
    SetPropValue(e, "TabOrder", TVariant(0));
    EXPECT_EQ(c->TabOrder(), 0);
    EXPECT_EQ(a->TabOrder(), 1);
    EXPECT_EQ(b->TabOrder(), 2);
    EXPECT_EQ(panel->TabOrder(), 3);
    EXPECT_EQ(GetPropValue(d, "TabOrder").AsInteger(), 1);
    form->Show();
    c->SetFocus();
    std::vector<std::string> walk;
    auto focused = [] {
        TWinControl* w = TWinControl::FromHandle(GetFocus());
        return w ? w->Name() : std::string("none");
    };
    // Five presses visit all five edits and wrap round to C. The panel takes no focus itself but
    // is entered at its place, after B, and its children follow their own order, E before D.
    for (int i = 0; i < 5; i++) {
        PressKey(VK_TAB);
        walk.push_back(focused());
    }
    EXPECT_EQ(walk, (std::vector<std::string>{"A", "B", "E", "D", "C"}));
    PressKey(VK_TAB, ssShift);
    EXPECT_EQ(focused(), "D");
    // The order is now C, B, panel, A. Deleting B then closes the gap, leaving panel 1 and A 2.
    a->SetTabOrder(99);
    EXPECT_EQ(a->TabOrder(), 3) << "past the end is last";
    EXPECT_EQ(panel->TabOrder(), 2);
    delete b;
    EXPECT_EQ(panel->TabOrder(), 1);
    EXPECT_EQ(a->TabOrder(), 2);
}

TEST_F(ControlTest, AStyleChangeMakesTheWindowAgainAndKeepsWhatItShows) {
    TForm* form = NewForm();
    form->SetPosition(TPosition::poScreenCenter);
    auto* edit = new TEdit(form);
    edit->SetParent(form);
    edit->SetBounds(10, 10, 100, 21);
    form->Show();
    EXPECT_EQ(form->Left(), (GetSystemMetrics(SM_CXSCREEN) - form->Width()) / 2);
    EXPECT_EQ(form->Top(), (GetSystemMetrics(SM_CYSCREEN) - form->Height()) / 2);
    TypeInto(edit, "kept");
    EXPECT_NE(GetWindowLong(form->Handle(), GWL_STYLE) & WS_THICKFRAME, 0);
    form->SetBorderStyle(TFormBorderStyle::bsDialog);
    // Handle() is asked for again at each check, since a new border style replaces the window and
    // a stored handle would go stale.
    EXPECT_NE(GetWindowLong(form->Handle(), GWL_EXSTYLE) & WS_EX_DLGMODALFRAME, 0);
    EXPECT_TRUE(IsWindowVisible(form->Handle()));
    EXPECT_EQ(GetWindowLong(form->Handle(), GWL_STYLE) & WS_THICKFRAME, 0);
    EXPECT_EQ(edit->Text(), "kept");
    // The edit's window must hang under the new form window, with the typed text carried over.
    EXPECT_TRUE(IsChild(form->Handle(), edit->Handle()));
    form->SetFormStyle(TFormStyle::fsStayOnTop);
    EXPECT_NE(GetWindowLong(form->Handle(), GWL_EXSTYLE) & WS_EX_TOPMOST, 0);
}

TEST_F(ControlTest, ColourAndFontFollowTheParentUntilSetThemselves) {
    TForm* form = NewForm();
    auto* panel = new TPanel(form);
    panel->SetParent(form);
    auto* label = new TLabel(form);
    label->SetParent(panel);
    panel->SetColor(clNavy);
    panel->Font().SetColor(clYellow);
    EXPECT_EQ(label->Color(), clNavy);
    EXPECT_EQ(label->Font().Color(), clYellow);
    label->Font().SetSize(12);
    // Changing one font property cuts the label off from the whole parent font. It keeps the
    // yellow it had inherited and no longer hears of the panel's red.
    EXPECT_FALSE(label->ParentFont());
    panel->Font().SetColor(clRed);
    EXPECT_EQ(label->Font().Color(), clYellow);
    EXPECT_EQ(label->Font().Size(), 12);
    // 12 points at 96 dots per inch are 12 * 96 / 72 = 16 pixels; the minus sign marks a character
    // height, as in Windows font records.
    EXPECT_EQ(label->Font().Height(), -16);
}

// A main form that closes itself: showing it starts a 50 ms timer, which clicks the Quit button by
// name, whose handler calls Close. Run can therefore return without outside help.
class TQuitForm : public TForm {
public:
    explicit TQuitForm(TComponent* owner) : TForm(owner) {
        BeginLoading();
        SetName("MainForm");
        SetCaption("Main");
        Quit = new TButton(this);
        Quit->SetName("QuitButton");
        Quit->SetParent(this);
        Quit->SetBounds(5, 5, 75, 25);
        Quit->SetCaption("Quit");
        EndLoading();
        Quit->OnClick = [this](TObject*) { Close(); };
        // Assigned inside the constructor, so Created reaches 1 only if the event is raised after
        // construction is complete.
        OnCreate = [this](TObject*) { Created++; };
        OnShow = [this](TObject*) {
            QueueTimer = new TTimer(this);
            QueueTimer->SetInterval(50);
            QueueTimer->SetOnTimer([](TObject*) { ClickPath("MainForm.QuitButton"); });
        };
    }
    TButton* Quit;
    TTimer* QueueTimer = nullptr;
    int Created = 0;
};

TEST_F(ControlTest, TheMainFormIsTheFirstCreatedAndClosingItEndsTheRun) {
    TQuitForm* main = nullptr;
    app->CreateForm(main);
    TForm* second = nullptr;
    app->CreateForm(second);
    EXPECT_EQ(app->MainForm(), main);
    EXPECT_EQ(app->FormCount(), 2);
    EXPECT_EQ(main->Created, 1);
    // The test never shows the form, so Run has to; otherwise OnShow would not start the timer and
    // the run would not end. The second form is still there and must not keep the program alive.
    EXPECT_EQ(app->Run(), 0);
    EXPECT_TRUE(app->Terminated());
}

TEST_F(ControlTest, ATrackBarOverTheWholeRangeOfIntDrawsItsTicksAndTakesClicks) {
    TForm* form = NewForm();
    auto* bar = new TTrackBar(form);
    bar->SetParent(form);
    bar->SetBounds(10, 10, 150, 45);
    // Max goes up first, so that Min does not end above it when it moves close to INT_MAX.
    bar->SetMax(INT_MAX);
    bar->SetMin(INT_MAX - 2);
    bar->SetFrequency(1); // three ticks, the last at the end of int
    form->Show();
    // Painting walks the ticks INT_MAX - 2, INT_MAX - 1 and INT_MAX. An int counter stepped past
    // the last one would overflow, so returning from this call is itself the check.
    PumpMessages(); // ends
    // The range is now 2^32 - 1 wide, more than an int can hold, so both the tick spacing and the
    // pixel-to-position sum need wider arithmetic.
    bar->SetMin(INT_MIN);
    bar->SetFrequency(1); // four billion ticks on 150 pixels
    PumpMessages();
    ClickControlAt(bar, 75, 15); // the middle of the channel
    // One pixel stands for tens of millions of positions, so the middle is only checked to lie
    // within a billion of 0. The clicks at the two edges must give the exact limits.
    EXPECT_GT(bar->Position(), -1000000000);
    EXPECT_LT(bar->Position(), 1000000000);
    ClickControlAt(bar, 149, 15);
    EXPECT_EQ(bar->Position(), INT_MAX);
    ClickControlAt(bar, 0, 15);
    EXPECT_EQ(bar->Position(), INT_MIN);
}

} // namespace
