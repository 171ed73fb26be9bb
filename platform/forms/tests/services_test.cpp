// Threads with Synchronize, boxes, the input query, the common dialogs,
// printing, drag and drop and popup menus.
#include "forms_fixture.h"

#include "platform/common_dialogs.h"
#include "platform/forms/ColorDialog.h"
#include "platform/forms/Dialogs.h"
#include "platform/forms/Edit.h"
#include "platform/forms/Form.h"
#include "platform/forms/OpenDialog.h"
#include "platform/forms/PaintBox.h"
#include "platform/forms/Panel.h"
#include "platform/forms/PopupMenu.h"
#include "platform/forms/PrintDialog.h"
#include "platform/forms/Printer.h"
#include "platform/forms/SaveDialog.h"
#include "platform/forms/Thread.h"

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Drives each service the way a user or caller would and then compares the logs, callbacks and
// files it leaves behind. Modal calls do not return until they are answered, so the answers and
// scripts they use are queued before the call is made. Threads are joined with WaitFor and
// injected mouse input is pumped through before the results are read. A scratch folder holds the
// files that the dialogs and the printer work on.
class ServicesTest : public FormsTest {
protected:
    void SetUp() override {
        FormsTest::SetUp();
        // The process id keeps test programs running side by side apart. Tests within one process
        // share the path, so TearDown has to remove it.
        dir = fs::temp_directory_path() / ("forms_services_" + std::to_string(getpid()));
        fs::create_directories(dir);
    }
    void TearDown() override {
        // Undoes SetUp in reverse: the forms go first, then the folder they may have used.
        FormsTest::TearDown();
        fs::remove_all(dir);
    }
    fs::path dir;
};

class TCountingThread : public TThread {
public:
    // Passing true leaves the thread waiting for Start, which gives the test time to attach
    // OnTerminate.
    explicit TCountingThread(std::vector<int>* seen) : TThread(true), Seen(seen) {}
    void Execute() override {
        // The pushes run on the user interface thread, so the vector needs no lock. Terminated is
        // asked before each round, so a stop request ends the loop between calls.
        for (int i = 1; i <= 3 && !Terminated(); i++)
            Synchronize([this, i] { Seen->push_back(i); });
        SetReturnValue(7);
    }
    // Borrowed: the vector has to outlive the thread, which is why the test declares it first.
    std::vector<int>* Seen;
};

TEST_F(ServicesTest, AThreadHandsItsCallsToTheUserInterfaceThread) {
    std::vector<int> seen;
    TCountingThread thread(&seen);
    bool ended = false;
    thread.OnTerminate = [&](TObject*) { ended = true; };
    thread.Start();
    // This waits on the very thread that Synchronize needs, so WaitFor must run the handed-over
    // calls meanwhile; a plain join would deadlock. It returns the 7 that Execute set.
    EXPECT_EQ(thread.WaitFor(), 7);
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3}));
    EXPECT_TRUE(ended);
    EXPECT_TRUE(thread.Finished());
}

class TFailingThread : public TThread {
public:
    TFailingThread() : TThread(false) {}
    // The exception leaves Execute on the worker, where the thread class has to catch it, or the
    // whole program would end.
    void Execute() override { throw std::runtime_error("the link broke"); }
};

// Execute must see the derived object whole, however long its constructor takes.
class TSlowlyBuiltThread : public TThread {
public:
    TSlowlyBuiltThread() : TThread(false) {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        // Set only after the pause, so an Execute that began during those 30 milliseconds would
        // copy false into SawReady.
        Ready = true;
    }
    void Execute() override { SawReady = Ready; }
    bool Ready = false;
    bool SawReady = false;
};

TEST_F(ServicesTest, AThreadCreatedRunningStartsOnceItsConstructionHasEnded) {
    TSlowlyBuiltThread thread;
    EXPECT_FALSE(thread.Finished());
    thread.WaitFor();
    EXPECT_TRUE(thread.SawReady);
}

TEST_F(ServicesTest, AnExceptionInAThreadIsShownOnTheUserInterfaceThread) {
    TFailingThread thread;
    // WaitFor does not rethrow. The error arrives as the text in FatalException and as exactly one
    // message box.
    thread.WaitFor();
    EXPECT_EQ(thread.FatalException(), "the link broke");
    ASSERT_EQ(messageBoxLog().size(), 1u);
    EXPECT_EQ(messageBoxLog()[0].text, "the link broke");
}

TEST_F(ServicesTest, BoxesAreThePlatformsAndAnswerFromTheQueue) {
    app->SetTitle("Lab");
    // One answer serves two boxes: MessageDlg takes it and turns IDNO into mrNo, while ShowMessage
    // returns without one.
    queueMessageBoxAnswers({IDNO});
    EXPECT_EQ(MessageDlg("Switch to Vacuum setup?", TMsgDlgType::mtConfirmation, mbYesNo), mrNo);
    ShowMessage("Mirovane not enabled.");
    ASSERT_EQ(messageBoxLog().size(), 2u);
    EXPECT_EQ(messageBoxLog()[0].caption, "Confirmation");
    EXPECT_EQ(messageBoxLog()[0].type, MB_YESNO | MB_ICONQUESTION);
    EXPECT_EQ(messageBoxLog()[1].caption, "Lab");
    EXPECT_EQ(messageBoxLog()[1].text, "Mirovane not enabled.");
    EXPECT_EQ(messageBoxLog()[1].type, MB_OK);
}

TEST_F(ServicesTest, InputQueryTakesWhatIsTypedOnOkOnly) {
    // The script acts on the query's form while InputQuery is still waiting. It finds the controls
    // by component name, so renaming them breaks it.
    QueueModalScript([](TCustomForm* form) {
        EXPECT_EQ(form->Caption(), "Save Parameter Settings");
        auto* edit = static_cast<TEdit*>(form->FindComponent("Value"));
        edit->SetText("");
        TypeInto(edit, "run2");
        ClickControl(static_cast<TControl*>(form->FindComponent("OKButton")));
    });
    std::string name;
    EXPECT_TRUE(InputQuery("Save Parameter Settings", "Enter settings name:", name));
    EXPECT_EQ(name, "run2");
    QueueModalScript([](TCustomForm* form) {
        static_cast<TEdit*>(form->FindComponent("Value"))->SetText("other");
        ClickControl(static_cast<TControl*>(form->FindComponent("CancelButton")));
    });
    EXPECT_FALSE(InputQuery("Save Parameter Settings", "Enter settings name:", name));
    // The edit held "other" when Cancel was clicked, yet the variable keeps the earlier answer.
    EXPECT_EQ(name, "run2");
    EXPECT_EQ(InputBox("Caption", "Prompt", "kept"), "kept") << "nobody answers: the default";
}

TEST_F(ServicesTest, TheFileDialogListsTheFolderThroughTheFilterAndReturnsThePath) {
    std::ofstream(dir / "Vacuum-run.ini") << "";
    std::ofstream(dir / "notes.txt") << "";
    fs::create_directories(dir / "setups");
    std::vector<std::string> listed;
    // The steps run in order, so the list is read before OK closes the dialog.
    queueDialogScript({readItemList(IDC_FILE_LIST, &listed), setItemText(IDC_FILE_NAME, "Vacuum-run.ini"),
                       clickItem(IDOK)});
    TOpenDialog open(nullptr);
    open.SetTitle("Load Parameters Settings");
    open.SetInitialDir(dir.string());
    // A description and its pattern, parted by a bar. The pattern leaves notes.txt out of the
    // list, but folders are shown whatever their name.
    open.SetFilter("Vacuum Config Files|Vacuum-*.ini");
    ASSERT_TRUE(open.Execute());
    EXPECT_EQ(listed, (std::vector<std::string>{"[..]", "[setups]", "Vacuum-run.ini"}));
    EXPECT_EQ(open.FileName(), (dir / "Vacuum-run.ini").string());
    EXPECT_EQ(dialogLog().back().name, "FileOpen");
    EXPECT_EQ(dialogLog().back().caption, "Open");
    // A missing file is refused with a box and the dialog stays; the script then cancels it.
    queueMessageBoxAnswers({IDOK});
    queueDialogScript({setItemText(IDC_FILE_NAME, "none.ini"), clickItem(IDOK)});
    EXPECT_FALSE(open.Execute());
    // The same dialog object is reused, and a cancelled run leaves the earlier path in place.
    EXPECT_EQ(open.FileName(), (dir / "Vacuum-run.ini").string());
    EXPECT_NE(messageBoxLog().back().text.find("File not found."), std::string::npos);
    // Saving adds the default extension.
    queueDialogScript({setItemText(IDC_FILE_NAME, "fresh"), clickItem(IDOK)});
    TSaveDialog save(nullptr);
    save.SetInitialDir(dir.string());
    save.SetDefaultExt("his");
    ASSERT_TRUE(save.Execute());
    EXPECT_EQ(save.FileName(), (dir / "fresh.his").string());
    // Case is ignored, but the pattern must cover the whole name, so a trailing ".bak" fails.
    EXPECT_TRUE(matchesFilter("A.RCP", "*.rcp"));
    EXPECT_FALSE(matchesFilter("a.rcp.bak", "*.rcp"));
}

TEST_F(ServicesTest, ColourAndPrintDialogsAndAPrintJobOnThePdfPrinter) {
    queueDialogScript({setItemText(IDC_COLOR_RED, "255"), setItemText(IDC_COLOR_GREEN, "128"),
                       setItemText(IDC_COLOR_BLUE, "0"), clickItem(IDOK)});
    TColorDialog colour(nullptr);
    ASSERT_TRUE(colour.Execute());
    // Red sits in the low byte, so 255, 128, 0 gives 0x000080FF.
    EXPECT_EQ(colour.Color(), TColor(RGB(255, 128, 0)));
    std::string pdf = (dir / "guidance.pdf").string();
    queueDialogScript({setItemText(IDC_PRINT_FILE, pdf), clickItem(IDOK)});
    TPrintDialog print(nullptr);
    ASSERT_TRUE(print.Execute());
    // The dialog hands its file to the shared printer, and the job begun below is written there.
    EXPECT_EQ(Printer().FileName(), pdf);
    Printer().BeginDoc();
    Printer().Canvas().TextOut(100, 100, "Lab Notebook");
    Printer().NewPage();
    EXPECT_EQ(Printer().PageNumber(), 2);
    Printer().EndDoc();
    EXPECT_FALSE(Printer().Printing());
    // Read only after EndDoc, which is what writes the file. A file shorter than five bytes would
    // leave NULs in head and fail the comparison.
    std::ifstream in(pdf, std::ios::binary);
    std::string head(5, '\0');
    in.read(head.data(), 5);
    EXPECT_EQ(head, "%PDF-");
}

TEST_F(ServicesTest, DragAndDropAsksTheTargetAndTellsTheSource) {
    auto* form = new TForm(app.get());
    form->SetBounds(10, 10, 300, 200);
    auto* source = new TPaintBox(form);
    source->SetParent(form);
    source->SetBounds(10, 10, 40, 40);
    source->SetDragMode(TDragMode::dmAutomatic);
    auto* target = new TPanel(form);
    target->SetParent(form);
    target->SetBounds(150, 10, 80, 80);
    std::vector<std::string> seen;
    target->OnDragOver = [&](TObject*, TObject* from, int, int, TDragState state, bool& accept) {
        accept = from == source;
        // Only the entry is recorded, so the expected list does not depend on how many moves the
        // target sees.
        if (state == TDragState::dsDragEnter) seen.push_back("enter");
    };
    target->OnDragDrop = [&](TObject*, TObject* from, int x, int y) {
        seen.push_back("drop " + std::to_string(x) + "," + std::to_string(y) +
                       (from == source ? " source" : ""));
    };
    source->OnEndDrag = [&](TObject*, TObject* to, int, int) {
        seen.push_back(to == target ? "ended on target" : "ended");
    };
    form->Show();
    PumpMessages();
    // The drop point is client point 30,40 of the target turned into screen coordinates, and
    // OnDragDrop must report it back as 30,40.
    TPoint from = source->ClientToScreen(Point(20, 20)), to = target->ClientToScreen(Point(30, 40));
    injectMouseButton(from.x, from.y, MouseButton::Left, true);
    // A short move first, from 20 to 30 within the 40 wide source, lets the drag begin before the
    // pointer reaches the target.
    injectMouseMove(from.x + 10, from.y);
    injectMouseMove(to.x, to.y);
    injectMouseButton(to.x, to.y, MouseButton::Left, false);
    PumpMessages();
    EXPECT_EQ(seen, (std::vector<std::string>{"enter", "drop 30,40 source", "ended on target"}));
}

TEST_F(ServicesTest, ARightClickPopsTheControlsMenuUpForIt) {
    auto* form = new TForm(app.get());
    form->SetBounds(10, 10, 300, 200);
    auto* panel = new TPanel(form);
    panel->SetParent(form);
    panel->SetBounds(10, 10, 100, 100);
    auto* menu = new TPopupMenu(form);
    auto* item = new TMenuItem(form);
    item->SetCaption("What's This?");
    menu->Items()->Add(item);
    panel->SetPopupMenu(menu);
    TComponent* popped = nullptr;
    menu->OnPopup = [&](TObject*) { popped = menu->PopupComponent(); };
    form->Show();
    // The form was made with new and is not the application's main form, so the menu has to pop up
    // without one.
    EXPECT_EQ(app->MainForm(), nullptr);
    ClickControl(panel, TMouseButton::mbRight);
    EXPECT_EQ(popped, panel);
}

} // namespace
