// The lab's shared routines: strings, paths, grids stored in INI sections,
// the grid editor with its required fields and browse button, tree and
// list look-ups, files, and the run-control hooks.
#include "lab/Utils.h"
#include "lab/tests/lab_environment.h"
#include "platform/common_dialogs.h"
#include "platform/dialog_test.h"
#include "platform/forms/Application.h"
#include "platform/forms/Button.h"
#include "platform/forms/Edit.h"
#include "platform/forms/Form.h"
#include "platform/forms/FormsTest.h"
#include "platform/forms/ListBox.h"
#include "platform/forms/StringGrid.h"
#include "platform/forms/TreeNode.h"
#include "platform/forms/TreeView.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;
using namespace labtest;

namespace {

TEST(LabUtils, Strings) {
    // Parts are trimmed, and an empty part between two commas is kept, so the third of the four is
    // "".
    EXPECT_EQ(SplitString(" a , b,,c ", ","), (std::vector<std::string>{"a", "b", "", "c"}));
    EXPECT_EQ(SplitString("one", ";"), std::vector<std::string>{"one"});
    EXPECT_EQ(ReplaceAll("a%20b%20", "%20", " "), "a b ");
    // Text already put in is not searched again: three letters become six, where rescanning would
    // never end.
    EXPECT_EQ(ReplaceAll("aaa", "a", "aa"), "aaaaaa");
    EXPECT_EQ(ReplaceAll("x", "", "y"), "x");
    struct Case {
        const char* text;
        const char* suffix;
        bool ends;
    } cases[] = {
        {"a*b*", "*", true}, // the real suffix, not the first occurrence
        {"Vacuum*", "*", true}, {"Vacuum", "*", false}, {"", "", false},
        {"x", "", true},        {"ab", "abc", false},   {"abcabc", "abc", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(EndsWith(c.text, c.suffix), c.ends) << c.text << " " << c.suffix;
    EXPECT_EQ(StripSuffix("Gas Flow*", "*"), "Gas Flow");
    EXPECT_EQ(StripSuffix("a*b*", "*"), "a*b");
    // A name that already ends with the mark is not marked twice.
    EXPECT_EQ(MarkName("Vacuum*", "*"), "Vacuum*");
    EXPECT_EQ(MarkName("Vacuum", " (edited)"), "Vacuum (edited)");
    // Positions count from 1, so 0 is free to mean "not found". The last dash of "A-b-c" has index
    // 3 and gives 4.
    EXPECT_EQ(LastPosOf("-", "A-b-c"), 4);
    EXPECT_EQ(LastPosOf("-", "Abc"), 0);
    // Only a file URL becomes a drive path with backslashes. The relative path below just has its
    // %20 decoded and keeps its slashes.
    EXPECT_EQ(UrlToFileName("file:///C:/lab/guide%20one.htm"), "C:\\lab\\guide one.htm");
    EXPECT_EQ(UrlToFileName("pages/a%20b.htm"), "pages/a b.htm");
}

// A colon alone does not make a path absolute: what stands before it must look like a scheme or
// drive name. An empty name (":x"), a leading digit ("1:x"), a space ("a b:c") or a dot and slash
// ("./x:y") all leave the path relative.
TEST(LabUtils, APathIsAbsoluteWhenItBeginsWithASlashOrNamesASchemeOrDrive) {
    struct Case {
        const char* text;
        bool absolute;
    } cases[] = {
        {"/usr/bin/dravel32", true},
        {"C:\\lab\\m.dxm", true},
        {"c:m.dxm", true},
        {"file:///x", true},
        {"http://h/p", true},
        {"models/m.dxm", false},
        {"m.dxm", false},
        {"", false},
        {":x", false},
        {"1:x", false},
        {"a b:c", false},
        {"./x:y", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsAbsolutePath(c.text), c.absolute) << c.text;
    // The folder and the name are joined with nothing between them, so ProgramFolder() has to end
    // with a slash. Absolute and empty names come back unchanged.
    EXPECT_EQ(InProgramFolder("models/m.dxm"), ProgramFolder() + "models/m.dxm");
    EXPECT_EQ(InProgramFolder("/m.dxm"), "/m.dxm");
    EXPECT_EQ(InProgramFolder(""), "");
    // The tests' program folder is a copy of the built one.
    EXPECT_TRUE(std::filesystem::exists(ProgramFolder() + "dravel32")) << ProgramFolder();
    EXPECT_TRUE(std::filesystem::exists(ProgramFolder() + "setups/Cluster Tool.ini")) << ProgramFolder();
}

// Gives each test a new form with a grid of two columns whose row 0 holds the titles "Name" and
// "URL". The titles matter beyond display: with the row number added they form the INI keys, so
// row 1 is stored as Name1 and URL1.
class GridTest : public ::testing::Test {
protected:
    void SetUp() override {
        resetWindowSystem();
        clearMessageBoxLog();
        clearDialogLog();
        setTestClock(1000);
        app = std::make_unique<TApplication>();
        form = new TForm(app.get());
        grid = new TStringGrid(form);
        grid->SetParent(form);
        grid->SetColCount(2);
        grid->SetFixedCols(0);
        grid->SetRowCount(2);
        grid->SetCells(0, 0, "Name");
        grid->SetCells(1, 0, "URL");
        ini = scratchFolder("grids") + "/a.ini";
    }
    void TearDown() override {
        // The form, the grid and the controls made by the helpers are plain pointers that no test
        // deletes; each was given an owner when constructed, and the chain ends at the
        // application. It therefore goes first, while the window system its windows belong to is
        // still there.
        app.reset();
        resetWindowSystem();
    }
    // The tag tells the grid editor whether the field must be filled in: 0 for required, 1 for
    // optional.
    TEdit* edit(const char* name, int tag) {
        auto* e = new TEdit(form);
        e->SetName(name);
        e->SetParent(form);
        e->SetTag(tag);
        return e;
    }
    TButton* button(const char* name) {
        auto* b = new TButton(form);
        b->SetName(name);
        b->SetParent(form);
        return b;
    }
    std::unique_ptr<TApplication> app;
    TForm* form = nullptr;
    TStringGrid* grid = nullptr;
    std::string ini;
};

TEST_F(GridTest, AGridIsStoredByColumnTitleAndRowAndReadUntilEMPTY) {
    writeFile(ini, "[Tabs]\nName1=Intro\nURL1=intro.htm\n");
    LoadGridFromIni(grid, ini, "Tabs");
    // RowCount counts the title row, GridDataRowCount does not: one stored row gives 2 and 1.
    EXPECT_EQ(grid->RowCount(), 2);
    EXPECT_EQ(GridDataRowCount(grid), 1);
    EXPECT_EQ(grid->Cells(1, 1), "intro.htm");
    // Loading a section that does not exist clears what the previous load left.
    LoadGridFromIni(grid, ini, "None");
    EXPECT_TRUE(GridIsEmpty(grid));
    EXPECT_EQ(GridDataRowCount(grid), 0);
    // The word EMPTY in any column ends the reading. Row 2 is dropped although Name2 has a value,
    // and row 3 is never reached, which leaves one row.
    writeFile(ini, "[Tabs]\nName1=A\nURL1=a\nName2=B\nURL2=EMPTY\nName3=C\nURL3=c\n");
    LoadGridFromIni(grid, ini, "Tabs");
    EXPECT_EQ(GridDataRowCount(grid), 1);
    // A key that is absent is not an end mark: without URL2, row 2 is kept with a blank cell and
    // the reading goes on to row 3.
    writeFile(ini, "[Tabs]\nName1=A\nURL1=a\nName2=B\nName3=C\n");
    LoadGridFromIni(grid, ini, "Tabs");
    EXPECT_EQ(GridDataRowCount(grid), 3);
    EXPECT_EQ(grid->Cells(1, 2), "");
    // The blank cell in row 2 must survive the round trip. Were it saved in a form that reads back
    // as the end, only one row would return.
    SaveGridToIni(grid, ini, "Tabs");
    LoadGridFromIni(grid, ini, "Tabs");
    EXPECT_EQ(GridDataRowCount(grid), 3);
    EXPECT_EQ(grid->Cells(0, 3), "C");
    // An empty grid writes an empty section.
    ClearGrid(grid);
    // Saving has to remove the keys of the three rows written before, or the next load would bring
    // them back.
    SaveGridToIni(grid, ini, "Tabs");
    EXPECT_EQ(readFile(ini).find("Name1"), std::string::npos);
    LoadGridFromIni(grid, ini, "Tabs");
    EXPECT_TRUE(GridIsEmpty(grid));
}

TEST_F(GridTest, TheEditorAddsOnlyWithTheRequiredFieldsAndSaysWhichAreMissing) {
    TEdit* name = edit("GuidanceName", 0);
    TEdit* location = edit("GuidanceLocation", 0);
    TButton *add = button("Add"), *modify = button("Modify"), *remove = button("Delete"),
            *browse = button("Open"), *up = button("Up"), *down = button("Down");
    TGridEditorBinding binding;
    binding.Grid = grid;
    binding.AddButton = add, binding.ModifyButton = modify, binding.DeleteButton = remove;
    binding.BrowseButton = browse, binding.MoveUpButton = up, binding.MoveDownButton = down;
    binding.Fields = {name, location};
    binding.FileField = location;
    binding.FileFilter = "HTML Files|*.html;*.htm";
    InitGridEditor(binding);
    // Both fields are blank, so the message names both, in column order and by column title rather
    // than by the edits' own names.
    EXPECT_FALSE(PerformGridEditorAction(add));
    ASSERT_EQ(messageBoxLog().size(), 1u);
    EXPECT_EQ(messageBoxLog()[0].text, "Name, URL are required fields and must be filled in.");
    name->SetText("Intro");
    EXPECT_FALSE(PerformGridEditorAction(add));
    EXPECT_EQ(messageBoxLog()[1].text, "URL is a required field and must be filled in.");
    // With the tag changed, the URL may stay blank and the same Add goes through. The edits are
    // cleared after it, ready for the next row.
    location->SetTag(1); // optional now
    EXPECT_TRUE(PerformGridEditorAction(add));
    EXPECT_EQ(grid->Cells(0, 1), "Intro");
    EXPECT_EQ(name->Text(), "");
    name->SetText("Next");
    location->SetText("next.htm");
    EXPECT_TRUE(PerformGridEditorAction(add));
    EXPECT_EQ(GridDataRowCount(grid), 2);
    EXPECT_FALSE(modify->Enabled());
    // Passing the grid as the sender stands for a click on it: the selected row is copied into the
    // edits and Modify becomes available. Row 2 is the last, so Down stays disabled.
    grid->Select(0, 2);
    EXPECT_TRUE(PerformGridEditorAction(grid));
    EXPECT_EQ(name->Text(), "Next");
    EXPECT_TRUE(modify->Enabled());
    EXPECT_FALSE(down->Enabled());
    // The rows change places and the selection follows the moved one, from row 2 to row 1. The
    // Delete below therefore removes "Next" and leaves "Intro".
    PerformGridEditorAction(up);
    EXPECT_EQ(grid->Cells(0, 1), "Next");
    EXPECT_EQ(grid->Row(), 1);
    PerformGridEditorAction(remove);
    EXPECT_EQ(GridDataRowCount(grid), 1);
    EXPECT_EQ(grid->Cells(0, 1), "Intro");
    // No row is selected anew before this second Delete, so the selection must have stayed on a
    // data row after the first.
    PerformGridEditorAction(remove);
    EXPECT_TRUE(GridIsEmpty(grid));
    // Browse: a file in the program folder becomes relative to it; one
    // elsewhere whose path only holds the folder's name stays whole.
    std::string program = makeProgramFolder("browse");
    std::string folder = fs::path(program).parent_path().string() + "/";
    SetProgramPath(program);
    // The mirror path holds the whole program folder in its middle, so a search for the folder
    // anywhere in the path would wrongly shorten it. Only a match at the start counts.
    std::string inside = folder + "pages/a.htm", mirror = scratchFolder("elsewhere") + folder + "b.htm";
    fs::create_directories(fs::path(inside).parent_path());
    fs::create_directories(fs::path(mirror).parent_path());
    writeFile(inside, "");
    writeFile(mirror, "");
    // The script is queued first because the dialog is modal: the browse action does not return
    // until the dialog has ended.
    queueDialogScript({setItemText(IDC_FILE_NAME, inside), clickItem(IDOK)});
    PerformGridEditorAction(browse);
    EXPECT_EQ(location->Text(), "pages/a.htm");
    queueDialogScript({setItemText(IDC_FILE_NAME, mirror), clickItem(IDOK)});
    PerformGridEditorAction(browse);
    EXPECT_EQ(location->Text(), mirror);
    // TearDown does not touch the program path, so the test itself moves it off the scratch
    // folder.
    SetProgramPath(BIN + "/kestrova3");
}

TEST_F(GridTest, TreesAndLists) {
    auto* tree = new TTreeView(form);
    tree->SetParent(form);
    TTreeNode* root = tree->AddChild(nullptr, "lab");
    tree->AddChild(root, "Gas Flow*");
    TTreeNode* vacuum = tree->AddChild(root, "Vacuum");
    tree->AddChild(vacuum, "Vacuum-default");
    // The index counts nodes from the top of the tree, children included: lab 0, "Gas Flow*" 1,
    // Vacuum 2, Vacuum-default 3. Letter case and a closing star, on either side, make no
    // difference.
    EXPECT_EQ(FindTreeNodeIndex(tree, "gas flow", 1), 1);
    EXPECT_EQ(FindTreeNodeIndex(tree, "VACUUM*", 0), 2);
    // The search starts at the given index and does not wrap round, so lab at 0 is not found from
    // 1.
    EXPECT_EQ(FindTreeNodeIndex(tree, "lab", 1), -1);
    EXPECT_EQ(FindTreeNodeIndex(tree, "none", 0), -1);
    EXPECT_EQ(FindTreeNode(tree, "Vacuum"), vacuum);
    // Unlike FindTreeNodeIndex, this look-up respects letter case.
    EXPECT_EQ(FindTreeNode(tree, "vacuum"), nullptr);
    // Descendants of every depth are counted: two children and one grandchild.
    EXPECT_EQ(GetChildNodes(root).size(), 3u);
    EXPECT_EQ(GetChildNodes(vacuum).size(), 1u);
    // The right and bottom edges belong to the rectangle here, which is not so with Win32's
    // PtInRect.
    EXPECT_TRUE(PointInRect(Point(10, 20), Rect(0, 0, 10, 20)));
    EXPECT_FALSE(PointInRect(Point(11, 20), Rect(0, 0, 10, 20)));
    auto* from = new TListBox(form);
    auto* to = new TListBox(form);
    from->SetParent(form);
    to->SetParent(form);
    from->Items().Add("a");
    from->Items().Add("b");
    EXPECT_EQ(FirstSelectedIndex(from), -1);
    MoveSelectedItems(from, to);
    EXPECT_EQ(to->Items().Count(), 0);
    from->SetItemIndex(1);
    MoveSelectedItems(from, to);
    EXPECT_EQ(to->Items()[0], "b");
    EXPECT_EQ(from->Items().Count(), 1);
}

TEST(LabUtils, FilesAndHooks) {
    std::string dir = scratchFolder("files");
    writeFile(dir + "/a.ini", "x\r\ny\n");
    writeFile(dir + "/b-c.ini", "");
    writeFile(dir + "/d.txt", "");
    // The last argument chooses bare names (true) or names with their folder (false).
    EXPECT_EQ(ListFiles(dir, "*.ini", true), (std::vector<std::string>{"a.ini", "b-c.ini"}));
    EXPECT_EQ(ListFiles(dir, "d*", false), std::vector<std::string>{dir + "/d.txt"});
    EXPECT_TRUE(ListFiles(dir + "/none", "*", true).empty());
    CopyTextFile(dir + "/a.ini", dir + "/copy.txt");
    EXPECT_EQ(readFile(dir + "/copy.txt"), "x\r\ny\n");
    DeleteFolderFiles(dir);
    // is_empty throws for a missing path, so this also shows that the folder itself was kept.
    EXPECT_TRUE(fs::is_empty(dir));
    EXPECT_FALSE(FileExists(dir));
    // Unregistered hooks do nothing; registered ones are called.
    RegisterSimControlHooks({});
    CallStartSim();
    CallStopSim();
    int started = 0;
    TSimControlHooks hooks;
    hooks.StartSim = [&] { started++; };
    RegisterSimControlHooks(hooks);
    CallStartSim();
    // Only StartSim is set, so this call meets an empty hook and must pass over it without raising
    // the count.
    CallContinueSim();
    EXPECT_EQ(started, 1);
    // The hook refers to the local counter, so it is taken out before the test returns.
    RegisterSimControlHooks({});
}

} // namespace
