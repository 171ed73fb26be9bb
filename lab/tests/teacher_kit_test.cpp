// The teacher kit's setup files: which files are setups and which belong
// to one, the tree with its default, loading, the names a setup may have,
// deleting with its question, and missing, empty or malformed files,
// after which the lab still opens.
#include "lab/EmailForm.h"
#include "lab/LabProgram.h"
#include "lab/MainForm.h"
#include "lab/TeacherKitForm.h"
#include "lab/Utils.h"
#include "lab/tests/lab_environment.h"
#include "platform/forms/Application.h"
#include "platform/forms/Edit.h"
#include "platform/forms/FormsTest.h"
#include "platform/forms/Label.h"
#include "platform/forms/MenuItem.h"
#include "platform/forms/PageControl.h"
#include "platform/forms/TabSheet.h"
#include "platform/forms/TreeNode.h"
#include "platform/forms/TreeView.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;
using namespace labtest;

namespace {

// Exercises how setups are found, named, loaded and deleted as files in the setups folder, and how
// the teacher kit and main form show the result. SetUp only prepares an empty program folder; a
// test writes its setup and INI files first and then calls open, because the forms read them while
// being made. The loaded setup and the default are globals shared by the forms and the free
// functions, so a test can act through either and check the other. Messages are read from the log,
// and questions are answered from a queue filled beforehand.
class TeacherKitTest : public ::testing::Test {
protected:
    void SetUp() override {
        resetWindowSystem();
        clearMessageBoxLog();
        setTestClock(1000);
        program = makeProgramFolder("kit");
        folder = fs::path(program).parent_path().string() + "/";
        SetProgramPath(program);
    }
    void TearDown() override {
        // The forms go while the program path still names the test's folder; after that the path
        // returns to the common program.
        app.reset();
        SetProgramPath(BIN + "/kestrova3");
        resetWindowSystem();
    }
    // The name includes the extension here, so a test can also place files that belong to a setup
    // or to none.
    void setup(const std::string& name, const std::string& text) {
        writeFile(folder + "setups/" + name, text);
    }
    // The lab's forms, as the program makes them.
    void open() {
        app = std::make_unique<TApplication>();
        form = CreateLabForms(*app);
    }
    // Texts in tree order, with the application as the first node and the default's "*" still
    // attached.
    std::vector<std::string> treeTexts() {
        std::vector<std::string> texts;
        for (TTreeNode* node : AllTreeNodes(TeacherKitForm->TreeView))
            texts.push_back(node->Text());
        return texts;
    }
    std::vector<std::string> boxTexts() {
        std::vector<std::string> texts;
        for (const MessageBoxEntry& box : messageBoxLog())
            texts.push_back(box.text);
        return texts;
    }
    // The folder ends in a slash, so file names can simply be appended to it.
    std::string program, folder;
    std::unique_ptr<TApplication> app;
    TMainForm* form = nullptr;
};

const char* const VACUUM =
    "[Setup]\nDerivedFrom=Vacuum\n[External]\nSimViewer=dravel32\nSimFile=models/vacuum.dxm\n";

TEST_F(TeacherKitTest, SetupFilesAndTheFilesOfASetup) {
    struct Case {
        const char* path;
        const char* setup;
    } cases[] = {
        {"/lab/setups/Vacuum-default.ini", "Vacuum"},
        {"Vacuum.out", "Vacuum"},
        {"A-b-c.ini", "A-b"},
        {"/a-b/Gas Flow.ini", "Gas Flow"},
    };
    // The setup's name ends at the last "-" of the file name, so A-b-c.ini belongs to "A-b". A
    // dash in a folder's name does not count.
    for (const Case& c : cases)
        EXPECT_EQ(GetSetupOfFile(c.path), c.setup) << c.path;
    setup("Vacuum.ini", VACUUM);
    setup("Vacuum-default.ini", "");
    setup("Vacuum-mine.out", "");
    setup("Gas Flow.ini", "");
    setup("notes.txt", "");
    // Only .ini files without a dash are setups, and they come back sorted, not in the order they
    // were written.
    EXPECT_EQ(ListSetups(), (std::vector<std::string>{"Gas Flow", "Vacuum"}));
    // The "*" is the default's mark as the tree shows it, not a wildcard, and is dropped before
    // the search. The setup's own Vacuum.ini is not among its associated files.
    EXPECT_EQ(ListSetupFiles("Vacuum*"), (std::vector<std::string>{folder + "setups/Vacuum-default.ini",
                                                                   folder + "setups/Vacuum-mine.out"}));
    EXPECT_EQ(GetSetupFileName("Vacuum*"), folder + "setups/Vacuum.ini");
    // No name gives no path, rather than a file called ".ini" in the setups folder.
    EXPECT_EQ(GetSetupFileName(""), "");
    EXPECT_EQ(GetAppIniFileName(), folder + "kestrova3.ini");
    // Setup names are compared without regard to case.
    EXPECT_TRUE(SetupExists("vacuum"));
    EXPECT_FALSE(SetupExists("Vacuum-default"));
}

TEST_F(TeacherKitTest, TheApplicationNameDropsOnlyARealExtension) {
    struct Case {
        const char* path;
        const char* name;
    } cases[] = {
        {"/x/kestrova3", "kestrova3"}, {"/x/lab.exe", "lab"}, {"/x.y/lab", "lab"}, {"/x/a.b.c", "a.b"}};
    // Only the last dot of the file name itself starts an extension: /x/a.b.c gives "a.b", while
    // the dot in the folder /x.y leaves "lab" whole.
    for (const Case& c : cases)
        EXPECT_EQ(ApplicationNameOf(c.path), c.name) << c.path;
}

TEST_F(TeacherKitTest, WithoutSetupsTheTreeHoldsTheApplicationOnly) {
    open();
    EXPECT_EQ(treeTexts(), std::vector<std::string>{"kestrova3"});
    EXPECT_EQ(CurrentSetup, "");
    EXPECT_EQ(TeacherKitForm->SetupLabel->Caption(), "<none>");
    EXPECT_EQ(TeacherKitForm->AppLabel->Caption(), "kestrova3");
    EXPECT_EQ(form->Caption(), "Tovira Application Framework");
    EXPECT_TRUE(messageBoxLog().empty());
}

TEST_F(TeacherKitTest, WithoutADefaultTheFirstSetupIsTheDefaultAndIsLoaded) {
    setup("Vacuum.ini", VACUUM);
    setup("Gas Flow.ini", "[Setup]\nDerivedFrom=Vacuum\n");
    setup("Gas Flow-default.ini", "");
    open();
    // No INI names a default, so the first name in sorted order is taken, although Vacuum.ini was
    // written earlier.
    EXPECT_EQ(DefaultSetup, "Gas Flow");
    EXPECT_EQ(CurrentSetup, "Gas Flow");
    EXPECT_EQ(treeTexts(), (std::vector<std::string>{"kestrova3", "Gas Flow*", "Vacuum"}));
    EXPECT_EQ(TeacherKitForm->SetupLabel->Caption(), "Gas Flow");
    EXPECT_EQ(TeacherKitForm->TreeView->Selected()->Text(), "Gas Flow*");
    // The search ignores case and the default's mark; the application is node 0, so the first
    // setup is node 1.
    EXPECT_EQ(FindTreeNodeIndex(TeacherKitForm->TreeView, "gas flow", 1), 1);
    // Loading another from the tree.
    LoadSetup("Vacuum");
    EXPECT_EQ(CurrentSetup, "Vacuum");
    EXPECT_EQ(TeacherKitForm->SimFile->Text(), "models/vacuum.dxm");
    EXPECT_EQ(GetSimFileName(), folder + "models/vacuum.dxm");
    EXPECT_EQ(GetSimViewerName(), folder + "dravel32");
    // The path is taken from the edit field as it stands, without saving. A leading slash or a
    // drive letter keeps it as typed; other names are put under the program folder.
    TeacherKitForm->SimFile->SetText("/abs/m.dxm");
    EXPECT_EQ(GetSimFileName(), "/abs/m.dxm");
    TeacherKitForm->SimFile->SetText("C:\\lab\\m.dxm");
    EXPECT_EQ(GetSimFileName(), "C:\\lab\\m.dxm");
    EXPECT_TRUE(messageBoxLog().empty()) << boxTexts()[0];
}

TEST_F(TeacherKitTest, ANameASetupCannotHaveIsRefusedWithAMessage) {
    open();
    for (const char* name : {"a-b", "a/b", "a\\b", "a*b", "a:b", " a", "a ", ""}) {
        clearMessageBoxLog();
        // A refusal is both a false result and exactly one box, and the name is quoted as given,
        // blanks included.
        EXPECT_FALSE(AddSetup(name)) << name;
        ASSERT_EQ(messageBoxLog().size(), 1u) << name;
        EXPECT_EQ(messageBoxLog()[0].text,
                  std::string("The setup name \"") + name +
                      "\" cannot be used: a setup name may not be empty, hold \"-\", \"/\", \"\\\", \"*\" or "
                      "\":\", or begin or end with a blank.");
    }
    // Loading applies the name rules too: the slash keeps "../x" from reaching outside the setups
    // folder, and the current setup stays as it was.
    EXPECT_FALSE(LoadSetup("../x"));
    EXPECT_EQ(CurrentSetup, "");
    // None of the refused names may have left a file behind.
    EXPECT_TRUE(fs::is_empty(folder + "setups")) << fs::directory_iterator(folder + "setups")->path();
    // The default's mark is no part of a name.
    clearMessageBoxLog();
    EXPECT_TRUE(AddSetup("Mine"));
    EXPECT_TRUE(fs::exists(folder + "setups/Mine.ini"));
    // A trailing "*" is taken off before the name is checked, so a text copied from the tree
    // loads, while "a*b" above is refused.
    EXPECT_TRUE(LoadSetup("Mine*"));
    EXPECT_TRUE(messageBoxLog().empty());
}

TEST_F(TeacherKitTest, DeletingAsksFirstAndTheFallbackDefaultIsAnotherSetup) {
    setup("Alpha.ini", VACUUM);
    setup("Alpha-default.ini", "");
    setup("Alpha-mine.out", "");
    setup("Beta.ini", VACUUM);
    // Alpha is made the default explicitly, so the question carries its extra sentence about the
    // default setup.
    writeFile(folder + "kestrova3.ini", "[Default]\nSetup=Alpha\n");
    open();
    ASSERT_EQ(CurrentSetup, "Alpha");
    queueMessageBoxAnswers({IDNO});
    EXPECT_FALSE(DeleteSetup("Alpha"));
    EXPECT_TRUE(fs::exists(folder + "setups/Alpha.ini"));
    queueMessageBoxAnswers({IDYES});
    // The menu item takes the same path as DeleteSetup and asks the same question, which makes two
    // boxes in the log.
    TeacherKitForm->PerformSetupActions(TeacherKitForm->DeleteSetupItem);
    ASSERT_EQ(messageBoxLog().size(), 2u);
    EXPECT_EQ(messageBoxLog()[0].text,
              "Are you sure you wish to delete the Alpha setup and ALL other associated files? This is the "
              "default setup.");
    EXPECT_EQ(messageBoxLog()[0].caption, "Confirmation");
    for (const char* gone : {"Alpha.ini", "Alpha-default.ini", "Alpha-mine.out"})
        EXPECT_FALSE(fs::exists(folder + "setups/" + gone)) << gone;
    // With its default deleted, the lab falls back to the first remaining setup and loads it at
    // once, so no deleted setup stays current.
    EXPECT_EQ(DefaultSetup, "Beta");
    EXPECT_EQ(CurrentSetup, "Beta");
    EXPECT_EQ(treeTexts(), (std::vector<std::string>{"kestrova3", "Beta*"}));
    // The default written away: the application INI holds no default now.
    EXPECT_EQ(readFile(folder + "kestrova3.ini").find("Alpha"), std::string::npos);
    clearMessageBoxLog();
    queueMessageBoxAnswers({IDNO});
    TeacherKitForm->DefaultSetupItem->Click();
    // Beta stops being the default, so the question must now come without the sentence on the
    // default.
    DefaultSetup = "Other";
    EXPECT_FALSE(DeleteSetup("Beta"));
    EXPECT_EQ(messageBoxLog()[0].text,
              "Are you sure you wish to delete the Beta setup and ALL other associated files?");
}

TEST_F(TeacherKitTest, MissingEmptyAndMalformedFilesStillOpenTheLab) {
    // The default names a setup without a file; a malformed setup file and
    // an empty one load as what they hold.
    writeFile(folder + "kestrova3.ini", "garbage\n[Default\nSetup=Gone\n\x01\x02\n[Default]\nSetup=Gone\n");
    setup("Broken.ini", "[External\nSimFile\n=x\n[[\n\xff\xfe\n");
    setup("Empty.ini", "");
    open();
    // A default without a file still becomes the current setup, only with empty fields.
    EXPECT_EQ(CurrentSetup, "Gone");
    EXPECT_EQ(TeacherKitForm->SimFile->Text(), "");
    EXPECT_EQ(form->Caption(), "kestrova3.2 - Gone");
    // Nothing gives a family for "Gone", so its own name is used, and no panel belongs to that.
    EXPECT_EQ(form->GetSetupPanel(), form->TopPanel);
    for (const char* name : {"Broken", "Empty"}) {
        EXPECT_TRUE(LoadSetup(name));
        EXPECT_EQ(CurrentSetup, name);
        // Neither file yields a simulation file, so loading succeeds but leaves no engine.
        EXPECT_EQ(form->CurrentEngine, nullptr);
    }
    // A default whose name no setup may have is said and passed over.
    app.reset();
    clearMessageBoxLog();
    writeFile(folder + "kestrova3.ini", "[Default]\nSetup=a:b\n");
    open();
    ASSERT_FALSE(messageBoxLog().empty());
    EXPECT_NE(messageBoxLog()[0].text.find("\"a:b\" cannot be used"), std::string::npos);
    // After the refused default the lab takes the first setup in order, and Broken comes before
    // Empty.
    EXPECT_EQ(CurrentSetup, "Broken");
}

TEST_F(TeacherKitTest, TheMainFormLoadsASetupByNameOnlyWhenItExistsAndIsNotLoaded) {
    setup("Vacuum.ini", VACUUM);
    open();
    form->LoadSetupByName("Nowhere");
    // Vacuum is the only setup, so open has already loaded it and this call gets the second
    // message.
    form->LoadSetupByName("Vacuum");
    EXPECT_EQ(boxTexts(),
              (std::vector<std::string>{"Setup named \"Nowhere\" does not exist and cannot be loaded.",
                                        "Setup named \"Vacuum\" is already loaded."}));
    // These bits of the box type select the icon, and 0x40 is the information icon.
    EXPECT_EQ(messageBoxLog()[0].type & 0xF0, 0x40u); // information
}

TEST_F(TeacherKitTest, TheEmailSettingsAndTheAddressBookLiveInTheApplicationIni) {
    writeFile(folder + "kestrova3.ini", "[Email]\nMailServer=mail.lab:2525\nSender=lab@x\nAddressCount=2\n"
                                        "Address0=a@x\nAddress1=b@x\nAddress2=never@x\n");
    open();
    EXPECT_EQ(TeacherKitForm->EmailMailServer->Text(), "mail.lab:2525");
    EXPECT_EQ(TeacherKitForm->EmailSenderAddress->Text(), "lab@x");
    // AddressCount sets how many entries are read: with 2, Address2 is ignored although the file
    // holds it.
    EXPECT_EQ(EmailForm->AddressBook, (std::vector<std::string>{"a@x", "b@x"}));
    EmailForm->AddressBook.push_back("c@x");
    TeacherKitForm->EmailSenderAddress->SetText("teacher@x");
    // Handling a change of one field writes all the mail settings, including the address added to
    // the book in memory.
    TeacherKitForm->PerformEmailActions(TeacherKitForm->EmailSenderAddress);
    std::string written = readFile(folder + "kestrova3.ini");
    for (const char* line : {"MailServer=mail.lab:2525", "Sender=teacher@x", "AddressCount=3", "Address0=a@x",
                             "Address1=b@x", "Address2=c@x"})
        EXPECT_NE(written.find(line), std::string::npos) << line << " in " << written;
    // The new third entry takes over the Address2 key, so the old value that was never read
    // disappears.
    EXPECT_EQ(written.find("never"), std::string::npos);
}

TEST_F(TeacherKitTest, TheTabCodesShowTheirPagesAndAGuidancePageShowsBoth) {
    open();
    TTeacherKitForm* kit = TeacherKitForm;
    struct Case {
        int code;
        TTabSheet* application;
        TTabSheet* setup;
    } cases[] = {
        {0, kit->ApplicationGuidanceTab, kit->SetupGuidanceTab},
        {1, kit->EmailTab, kit->SetupGuidanceTab},
        {2, kit->EmailTab, kit->ComponentTab},
        {3, kit->EmailTab, kit->SimulationTab},
        {4, kit->EmailTab, kit->ErrorTab},
        {5, kit->EmailTab, kit->ParameterTab},
        {6, kit->EmailTab, kit->HistoryTab},
        {9, kit->ApplicationGuidanceTab, kit->ComponentTab},
    };
    for (const Case& c : cases) {
        // The rows run in turn on one form, so a jump starts from the pages the previous one left.
        // Code 9, beyond the tabs' 0 to 6, shows the application guidance with the component page.
        kit->JumpToTab(c.code);
        EXPECT_EQ(kit->ApplicationTabs->ActivePage(), c.application) << c.code;
        EXPECT_EQ(kit->SetupTabs->ActivePage(), c.setup) << c.code;
        EXPECT_TRUE(kit->Visible());
    }
    EXPECT_EQ(kit->Caption(), "Teacher Kit");
    kit->ApplicationTabs->SetActivePage(kit->ApplicationGuidanceTab);
    kit->ChangeTabs(kit->ApplicationTabs);
    // Row 9 left the component page open on the setup side, so it is ChangeTabs that brings the
    // setup guidance here.
    EXPECT_EQ(kit->SetupTabs->ActivePage(), kit->SetupGuidanceTab);
    kit->SetupTabs->SetActivePage(kit->ErrorTab);
    kit->ChangeTabs(kit->SetupTabs);
    // Choosing an ordinary setup page must stick, even though the application side was on its
    // guidance page just before.
    EXPECT_EQ(kit->SetupTabs->ActivePage(), kit->ErrorTab);
}

} // namespace
