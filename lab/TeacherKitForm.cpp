/*
 * Keeps named setups as INI files and offers a form to edit, switch, add and delete them.
 * FormCreate fills the tree from the files on disk, settles the default setup and loads it; from
 * then on a tree selection or a menu item leads to LoadSetup, which fills the pages and calls the
 * registered hooks so that other units can follow. The free functions and the form share
 * CurrentSetup, DefaultSetup, SetupLoading and TeacherKitForm. SetupLoading keeps events raised by
 * a running load from starting more work. Edits on the simulation and email pages are written when
 * the field is left, and FormClose writes those settings once more.
 */
#include "lab/TeacherKitForm.h"

#include "lab/EmailForm.h"
#include "lab/GuiComponents.h"
#include "lab/Guidance.h"
#include "lab/HistoryWindow.h"
#include "lab/Parameters.h"
#include "lab/SetupConfigForm.h"
#include "lab/SimEngine.h"
#include "lab/Utils.h"
#include "platform/forms/Application.h"
#include "platform/forms/Button.h"
#include "platform/forms/ComboBox.h"
#include "platform/forms/Dialogs.h"
#include "platform/forms/Edit.h"
#include "platform/forms/IniFile.h"
#include "platform/forms/Label.h"
#include "platform/forms/MainMenu.h"
#include "platform/forms/MenuItem.h"
#include "platform/forms/OpenDialog.h"
#include "platform/forms/PageControl.h"
#include "platform/forms/StringGrid.h"
#include "platform/forms/TabSheet.h"
#include "platform/forms/TreeNode.h"
#include "platform/forms/TreeView.h"
#include "platform/paths.h"

#include <algorithm>
#include <cstdio>

std::string AppName;
// Name of the setup loaded last, empty while there is none. The menu actions, the edit handlers
// and FormClose take it as the setup to work on.
std::string CurrentSetup;
// The "*" seen in the tree belongs to the node text only; MarkDefaults compares this value with
// names whose mark has been cut.
std::string DefaultSetup;
// True from the start until the first LoadSetup has finished, and again during each later load.
// TreeViewClick loads nothing and ChangeSimFileAction returns at once while it is set.
bool SetupLoading = true;
// Set at the end of the form's constructor and cleared by its destructor, so the free functions
// that touch controls test it for null first.
TTeacherKitForm* TeacherKitForm = nullptr;

namespace {

// Each hook is tested before it is called, so one that was left empty is simply skipped.
TTeacherKitHooks teacherKitHooks;

constexpr int VK_DELETE_KEY = 46;

// Makes a control, places it inside its parent and returns it typed, so the constructor can store
// it in a field. An empty name leaves the control unnamed, which is how the plain text labels are
// made; PerformSimActions depends on the names given to the two browse buttons.
template <typename T>
T* put(TComponent* owner, TWinControl* parent, const char* name, int left, int top, int width, int height) {
    T* c = new T(owner);
    if (*name) c->SetName(name);
    c->SetParent(parent);
    c->SetBounds(left, top, width, height);
    return c;
}

TTabSheet* page(TComponent* owner, TPageControl* pages, const char* name, const char* caption) {
    auto* sheet = new TTabSheet(owner);
    sheet->SetName(name);
    sheet->SetCaption(caption);
    sheet->SetPageControl(pages);
    return sheet;
}

// Every grid of the form: row select, one fixed row, rows 22 high, two rows.
TStringGrid* grid(TComponent* owner, TWinControl* parent, const char* name,
                  std::initializer_list<const char*> titles) {
    auto* g = put<TStringGrid>(owner, parent, name, 8, 8, 420, 120);
    // The column count follows from the titles. For a grid kept in an INI section the title is
    // also the stem of its keys ("URL" gives "URL1", "URL2"), so a changed title no longer finds
    // values saved under the old one.
    g->SetColCount(int(titles.size()));
    g->SetFixedCols(0);
    g->SetFixedRows(1);
    g->SetDefaultRowHeight(22);
    // One title row and one blank row are what GridIsEmpty takes for an empty grid.
    g->SetRowCount(2);
    int c = 0;
    for (const char* t : titles)
        g->SetCells(c++, 0, t);
    return g;
}

// Removes one trailing "*" and no more: "Plant*" becomes "Plant", while "Plant**" becomes
// "Plant*", which SetupNameProblem then refuses.
std::string withoutMark(const std::string& name) {
    return StripSuffix(name, "*");
}

} // namespace

// Replaces the whole set of hooks, so a second registration drops the ones from the first.
void RegisterTeacherKitHooks(const TTeacherKitHooks& hooks) {
    teacherKitHooks = hooks;
}

// ---- Setup files ----

std::string GetSetupsDir() {
    return ProgramFolder() + "setups/";
}

// The suffix pointer points into the buffer of path, so path has to stay alive and unchanged until
// the difference is taken. That difference is the length of the part before the suffix, to which
// ".ini" is added.
std::string GetAppIniFileName() {
    std::string path = ProgramPath();
    const char* suffix = findFileSuffix(path.c_str());
    return path.substr(0, size_t(suffix - path.c_str())) + ".ini";
}

std::string ApplicationNameOf(const std::string& programPath) {
    std::string name = fileNameOf(programPath);
    const char* suffix = findFileSuffix(name.c_str());
    return name.substr(0, size_t(suffix - name.c_str()));
}

// An empty name gives an empty path instead of a file called ".ini". Callers use this: FileExists
// is false for it, and SaveSetup and WriteSimSettings return without writing.
std::string GetSetupFileName(const std::string& name) {
    if (name.empty()) return "";
    return GetSetupsDir() + withoutMark(name) + ".ini";
}

// The name is judged after one mark has been cut, so "Plant*" passes and "*" alone counts as
// empty. "-" is refused because it separates the setup's name from the rest in files such as
// "Plant-default.ini"; without that rule ListSetups could not tell the two kinds of file apart.
std::string SetupNameProblem(const std::string& name) {
    std::string bare = withoutMark(name);
    bool bad = bare.empty() || bare != Trim(bare) || bare.find_first_of("-/\\*:") != std::string::npos;
    if (!bad) return "";
    return "The setup name \"" + name +
           "\" cannot be used: a setup name may not be empty, hold \"-\", \"/\", \"\\\", \"*\" or \":\", "
           "or begin or end with a blank.";
}

// The files on disk are the only register of setups; there is no separate list to keep in step.
// The pattern guarantees that each name ends in ".ini", so cutting four characters cannot
// underflow.
std::vector<std::string> ListSetups() {
    std::vector<std::string> names;
    for (const std::string& file : ListFiles(GetSetupsDir(), "*.ini", true)) {
        std::string name = file.substr(0, file.size() - 4);
        // Files of a setup hold "-"; a name no setup may have is no setup.
        if (SetupNameProblem(name).empty()) names.push_back(name);
    }
    return names;
}

// The dash belongs to the prefix: for "Plant" it finds "Plant-default.ini" but neither "Plant.ini"
// nor "Plant2-default.ini". DeleteSetup therefore removes the setup's own INI file separately.
std::vector<std::string> ListSetupFiles(const std::string& setup) {
    std::vector<std::string> files;
    std::string prefix = withoutMark(setup) + "-";
    for (const std::string& name : ListFiles(GetSetupsDir(), "*", true))
        if (name.rfind(prefix, 0) == 0) files.push_back(GetSetupsDir() + name);
    return files;
}

// Cuts a four-character extension and then everything from the last dash: "Plant-default.ini"
// gives "Plant", and "Plant.ini", having no dash, gives "Plant" too. A file name of four
// characters or fewer gives an empty result.
std::string GetSetupOfFile(const std::string& path) {
    std::string name = fileNameOf(path);
    name = name.size() > 4 ? name.substr(0, name.size() - 4) : "";
    size_t dash = name.rfind('-');
    return dash == std::string::npos ? name : name.substr(0, dash);
}

// Compares without regard to case, so "plant" counts as existing when "Plant.ini" is there.
bool SetupExists(const std::string& name) {
    for (const std::string& s : ListSetups())
        if (SameText(s, name)) return true;
    return false;
}

// Unlike SetupExists this comparison is exact: case and a trailing mark both count.
bool IsCurrentSetup(const std::string& name) {
    return name == CurrentSetup;
}

// A stored name that breaks the naming rules is reported and then treated as if none were stored.
// The fallback is taken from the tree, so the tree has to be filled first, as LoadApp does. It is
// set in memory only; the INI file changes when WriteDefaultSetup is called.
void ReadDefaultSetup(const std::string& appIni, const std::string& skip) {
    DefaultSetup = TIniFile(appIni).ReadString("Default", "Setup", "");
    if (!DefaultSetup.empty() && !SetupNameProblem(DefaultSetup).empty()) {
        ShowMessage(SetupNameProblem(DefaultSetup));
        DefaultSetup.clear();
    }
    if (!DefaultSetup.empty() || !TeacherKitForm) return;
    TTreeView* tree = TeacherKitForm->TreeView;
    if (tree->TopCount() == 0) return;
    TTreeNode* root = tree->TopItem(0);
    for (int i = 0; i < root->Count(); i++) {
        std::string name = withoutMark(root->Item(i)->Text());
        // Both names are compared without mark and case, because the caller may pass a node's text
        // or a plain name.
        if (skip.empty() || !SameText(name, withoutMark(skip))) {
            DefaultSetup = name;
            return;
        }
    }
}

// The section is erased first, so an empty DefaultSetup leaves no old entry behind to be read next
// time.
void WriteDefaultSetup(const std::string& appIni) {
    TIniFile ini(appIni);
    ini.EraseSection("Default");
    if (!DefaultSetup.empty()) ini.WriteString("Default", "Setup", DefaultSetup);
}

// Filling SimFile can raise its OnChange event; LoadSetup calls this with SetupLoading set, which
// keeps the ChangeSim hook from running halfway through a load.
void ReadSimSettings(const std::string& setupFile) {
    if (!TeacherKitForm) return;
    TIniFile ini(setupFile);
    TeacherKitForm->SimViewer->SetText(ini.ReadString("External", "SimViewer", ""));
    TeacherKitForm->SimFile->SetText(ini.ReadString("External", "SimFile", ""));
}

// Empty fields are left out of the section. ReadSimSettings supplies "" for a missing key, so they
// come back as empty fields.
void WriteSimSettings(const std::string& setupFile) {
    if (!TeacherKitForm || setupFile.empty()) return;
    TIniFile ini(setupFile);
    ini.EraseSection("External");
    std::string viewer = TeacherKitForm->SimViewer->Text(), file = TeacherKitForm->SimFile->Text();
    if (!viewer.empty()) ini.WriteString("External", "SimViewer", viewer);
    if (!file.empty()) ini.WriteString("External", "SimFile", file);
}

// Yields the path to open, whereas the field may hold one relative to the program folder. An empty
// field, or no form, gives "".
std::string GetSimFileName() {
    return TeacherKitForm ? InProgramFolder(TeacherKitForm->SimFile->Text()) : "";
}

std::string GetSimViewerName() {
    return TeacherKitForm ? InProgramFolder(TeacherKitForm->SimViewer->Text()) : "";
}

// Makes a setup the current one, or with an empty name shows the state without a setup. The name
// is checked before anything is touched, so a refusal leaves the loaded setup and SetupLoading as
// they were. A valid name without a file is accepted too and gives cleared pages, which AddSetup
// relies on for a new setup.
bool LoadSetup(const std::string& name) {
    std::string problem = name.empty() ? "" : SetupNameProblem(name);
    if (!problem.empty()) {
        ShowMessage(problem);
        return false;
    }
    TTeacherKitForm* form = TeacherKitForm;
    SetupLoading = true;
    if (teacherKitHooks.BeforeDisplaySetup) teacherKitHooks.BeforeDisplaySetup(name);
    std::string file = GetSetupFileName(name);
    if (form) {
        if (FileExists(file)) {
            // The row count of the application's guidance grid goes into this call, so LoadApp
            // must have filled GuidanceGrid1 before a setup is loaded.
            ReadGuidanceTabs(form->GuidanceGrid2, file, form->GuidanceGrid1->RowCount() - 1);
            LoadComponentTree(file);
            ReadSimSettings(file);
            LoadGridFromIni(form->ErrorGrid, file, "Error Messages");
            LoadHistorySetup(name);
            ReadParameterSettings(form->ParameterGrid, GetSetupsDir() + withoutMark(name) + "-default.ini");
        } else {
            // The pages are emptied one by one, because otherwise they would still show the
            // previous setup's values under the new name, and SaveSetup would write them into its
            // file.
            ClearGrid(form->GuidanceGrid2);
            ClearGrid(form->ErrorGrid);
            ClearGrid(form->ParameterGrid);
            LoadComponentTree("");
            form->SimViewer->SetText("");
            form->SimFile->SetText("");
            LoadHistorySetup("");
        }
    }
    // Set before the DisplaySetup hook and the page generation run, so that code reading
    // CurrentSetup from there sees the new setup and not the previous one.
    CurrentSetup = name;
    if (teacherKitHooks.DisplaySetup) teacherKitHooks.DisplaySetup(form);
    RegenerateGuidancePages();
    if (form) {
        if (!CurrentSetup.empty()) {
            form->SetupLabel->SetCaption(CurrentSetup);
            TTreeNode* node = form->SetupNode(CurrentSetup);
            TTreeNode* selected = form->TreeView->Selected();
            // A selection outside level 1, such as the root, is left alone, as is a node that
            // already names this setup. With nothing selected, or another setup selected, the
            // loaded setup's node becomes the selection.
            bool keep = selected && (selected->Level() != 1 ||
                                     SameText(withoutMark(selected->Text()), withoutMark(CurrentSetup)));
            if (node && !keep) form->TreeView->SetSelected(node);
        } else {
            form->SetupLabel->SetCaption("<none>");
        }
    }
    // Cleared only after the selection above, since SetSelected can raise OnChange and
    // TreeViewClick would then load the setup a second time.
    SetupLoading = false;
    return true;
}

// Writes the form's present contents into the file of the given setup, which need not be the
// current one. Opening in append mode creates a missing file without cutting an existing one, and
// the file's existence is what makes ListSetups report the setup.
void SaveSetup(const std::string& name) {
    std::string file = GetSetupFileName(name);
    if (file.empty() || !TeacherKitForm) return;
    // The file names the setup, even while it holds nothing yet.
    if (!FileExists(file))
        if (FILE* created = std::fopen(file.c_str(), "a")) std::fclose(created);
    WriteGuidanceTabs(TeacherKitForm->GuidanceGrid2, file);
    SaveVisibleComponents(file);
    WriteSimSettings(file);
    SaveGridToIni(TeacherKitForm->ErrorGrid, file, "Error Messages");
}

// The node is added before loading so that LoadSetup can find and select it. Saving follows
// loading, so a new setup starts from the cleared pages and an existing one is read before it is
// written back.
bool AddSetup(const std::string& name) {
    std::string problem = SetupNameProblem(name);
    if (!problem.empty()) {
        ShowMessage(problem);
        return false;
    }
    if (TeacherKitForm && !TeacherKitForm->SetupNode(name)) TeacherKitForm->AddSetupNode(name);
    LoadSetup(name);
    SaveSetup(name);
    RegenerateGuidancePages();
    return true;
}

// Asks first, and returns false without any change unless the answer is yes. It leaves the tree
// and the loaded setup alone; PerformSetupActions rebuilds the tree and loads another setup when
// this returns true.
bool DeleteSetup(const std::string& name) {
    std::string question =
        "Are you sure you wish to delete the " + name + " setup and ALL other associated files?";
    // Remembered before the files go, because the answer both extends the question and decides
    // whether a new default is needed.
    bool wasDefault = name == DefaultSetup;
    if (wasDefault) question += " This is the default setup.";
    if (MessageDlg(question, TMsgDlgType::mtConfirmation, mbYesNo) != mrYes) return false;
    std::string file = GetSetupFileName(name);
    if (FileExists(file)) std::remove(file.c_str());
    for (const std::string& f : ListSetupFiles(name))
        if (FileExists(f)) std::remove(f.c_str());
    if (wasDefault) {
        // The empty default is written before the default is read again; otherwise
        // ReadDefaultSetup would find the deleted name in the INI file and never reach its
        // fallback.
        DefaultSetup.clear();
        WriteDefaultSetup(GetAppIniFileName());
        // The tree still lists the deleted setup: it is no fallback.
        ReadDefaultSetup(GetAppIniFileName(), name);
    }
    RegenerateGuidancePages();
    return true;
}

// Reads the file into the grid first, so that the DisplayParameters hook finds the new values
// there. The setup's other pages stay as they are.
void LoadParameterSettings(const std::string& file) {
    if (!TeacherKitForm) return;
    ReadParameterSettings(TeacherKitForm->ParameterGrid, file);
    if (teacherKitHooks.DisplayParameters) teacherKitHooks.DisplayParameters(TeacherKitForm);
}

void SaveParameterSettings(const std::string&) {}

// ---- The form ----

const TClassInfo& TTeacherKitForm::StaticClassInfo() {
    // Built on the first call, which also asks the base class for its info, so the order in which
    // source files are initialised does not matter.
    static const TClassInfo info("TTeacherKitForm", &TForm::StaticClassInfo());
    return info;
}

// Builds the controls and connects their events, but loads no data; that is left to FormCreate.
// The form's own pointer is published only near the end, so functions that test TeacherKitForm do
// not meet a half-built form.
TTeacherKitForm::TTeacherKitForm(TComponent* owner) : TForm(owner) {
    // The unit's state is the form's: nothing is loaded until it has been made.
    CurrentSetup.clear();
    DefaultSetup.clear();
    SetupLoading = true;
    BeginLoading();
    SetName("TeacherKitForm");
    SetCaption("Teacher Kit");
    SetBounds(0, 0, 700, 520);
    TreeView = put<TTreeView>(this, this, "TreeView", 8, 8, 200, 460);
    TreeView->OnChange = [this](TObject* sender, TTreeNode*) { TreeViewClick(sender); };
    TreeView->OnKeyUp = [this](TObject* sender, int& key, TShiftState shift) {
        TreeViewKeyUp(sender, key, shift);
    };
    put<TLabel>(this, this, "", 220, 8, 80, 13)->SetCaption("Application:");
    AppLabel = put<TLabel>(this, this, "AppLabel", 300, 8, 200, 13);
    put<TLabel>(this, this, "", 220, 26, 80, 13)->SetCaption("Setup:");
    SetupLabel = put<TLabel>(this, this, "SetupLabel", 300, 26, 200, 13);
    SetupLabel->SetCaption("<none>");

    MainMenu = new TMainMenu(this);
    MainMenu->SetName("MainMenu");
    SetupMenu = new TMenuItem(this);
    SetupMenu->SetName("SetupMenu");
    SetupMenu->SetCaption("Setup");
    MainMenu->Items()->Add(SetupMenu);
    struct Entry {
        TMenuItem** field;
        const char* name;
        const char* caption;
    };
    // Each entry carries the address of the member to fill, so the loop can store the item it has
    // made. PerformSetupActions tells the items apart by these pointers, which is why one handler
    // serves the four of them.
    for (const Entry& e : {Entry{&CreateSetupItem, "CreateSetupItem", "Create New ..."},
                           Entry{&SaveSetupAsItem, "SaveSetupAsItem", "Save As ..."},
                           Entry{&DeleteSetupItem, "DeleteSetupItem", "Delete"},
                           Entry{&DefaultSetupItem, "DefaultSetupItem", "Set Default"}}) {
        auto* item = new TMenuItem(this);
        item->SetName(e.name);
        item->SetCaption(e.caption);
        item->OnClick = [this](TObject* sender) { PerformSetupActions(sender); };
        SetupMenu->Add(item);
        *e.field = item;
    }
    // Hidden but still created, since PerformSetupActions compares its sender with this pointer.
    CreateSetupItem->SetVisible(false);
    SetMenu(MainMenu);

    ApplicationTabs = put<TPageControl>(this, this, "ApplicationTabs", 220, 48, 470, 180);
    ApplicationGuidanceTab = page(this, ApplicationTabs, "ApplicationGuidanceTab", "Guidance Setup");
    GuidanceGrid1 = grid(this, ApplicationGuidanceTab, "GuidanceGrid1", {"Name", "URL"});
    EmailTab = page(this, ApplicationTabs, "EmailTab", "Email Setup");
    EmailMailServer = put<TEdit>(this, EmailTab, "EmailMailServer", 8, 8, 200, 21);
    EmailSenderAddress = put<TEdit>(this, EmailTab, "EmailSenderAddress", 8, 36, 200, 21);
    for (TEdit* edit : {EmailMailServer, EmailSenderAddress})
        edit->OnExit = [this](TObject* sender) { PerformEmailActions(sender); };

    SetupTabs = put<TPageControl>(this, this, "SetupTabs", 220, 236, 470, 240);
    SetupGuidanceTab = page(this, SetupTabs, "SetupGuidanceTab", "Guidance Setup");
    GuidanceGrid2 = grid(this, SetupGuidanceTab, "GuidanceGrid2", {"Name", "URL"});
    ComponentTab = page(this, SetupTabs, "ComponentTab", "GUI Components");
    HiddenComponents = put<TTreeView>(this, ComponentTab, "HiddenComponents", 8, 8, 200, 180);
    VisibleComponents = put<TTreeView>(this, ComponentTab, "VisibleComponents", 240, 8, 200, 180);
    SimulationTab = page(this, SetupTabs, "SimulationTab", "Simulation Setup");
    SimViewer = put<TEdit>(this, SimulationTab, "SimViewer", 8, 8, 380, 21);
    SimFile = put<TEdit>(this, SimulationTab, "SimFile", 8, 40, 380, 21);
    // The two browse buttons have no member of their own; PerformSimActions recognises them by
    // these names, so the strings have to agree in both places.
    auto* viewerButton = put<TButton>(this, SimulationTab, "OpenSimViewerButton", 394, 8, 24, 21);
    viewerButton->SetCaption("...");
    auto* fileButton = put<TButton>(this, SimulationTab, "OpenSimFileButton", 394, 40, 24, 21);
    fileButton->SetCaption("...");
    put<TLabel>(this, SimulationTab, "", 8, 72, 380, 13)
        ->SetCaption("Changes to simulation viewer/file take affect when started/restarted");
    for (TButton* button : {viewerButton, fileButton})
        button->OnClick = [this](TObject* s) { PerformSimActions(s); };
    for (TEdit* edit : {SimViewer, SimFile})
        edit->OnExit = [this](TObject* s) { PerformSimActions(s); };
    SimFile->OnChange = [this](TObject* s) { ChangeSimFileAction(s); };
    ParameterTab = page(this, SetupTabs, "ParameterTab", "System Design Parameters");
    ParameterGrid = grid(this, ParameterTab, "ParameterGrid", {"Name", "Default", "Type"});
    ParameterName = put<TComboBox>(this, ParameterTab, "ParameterName", 8, 136, 140, 21);
    ErrorTab = page(this, SetupTabs, "ErrorTab", "Error Setup");
    ErrorGrid = grid(this, ErrorTab, "ErrorGrid", {"Error Condition", "URL", "Comment"});
    HistoryTab = page(this, SetupTabs, "HistoryTab", "History Setup");
    for (TPageControl* tabs : {ApplicationTabs, SetupTabs})
        tabs->OnChange = [this](TObject* sender) { ChangeTabs(sender); };
    EndLoading();
    TeacherKitForm = this;
    OnCreate = [this](TObject* sender) { FormCreate(sender); };
    // Closing and destroying both lead to FormClose. Running it twice does no harm to the files,
    // as the same sections are written again from the same state.
    OnClose = [this](TObject* sender, TCloseAction&) { FormClose(sender); };
    // A setting that cannot be saved at the end is told, and the end goes on.
    OnDestroy = [this](TObject* sender) {
        try {
            FormClose(sender);
        } catch (const std::exception& error) {
            ShowHandlerException(error);
        }
    };
}

TTeacherKitForm::~TTeacherKitForm() {
    // The test keeps the destruction of one form from clearing the pointer to another that has
    // been created since.
    if (TeacherKitForm == this) TeacherKitForm = nullptr;
}

// The order matters: AppName is the text of the tree's root, the component trees are handed over
// before LoadSetup calls LoadComponentTree with nothing but a file name, and LoadApp settles
// DefaultSetup before it is loaded. The root is always present, so a count above one means that at
// least one setup exists.
void TTeacherKitForm::FormCreate(TObject*) {
    AppName = ApplicationNameOf(ProgramPath());
    InitComponentTree(HiddenComponents, VisibleComponents);
    LoadApp();
    if (TreeView->Count() > 1) LoadSetup(DefaultSetup);
    MarkSetupTabs();
    ApplicationTabs->SetActivePage(ApplicationGuidanceTab);
    SetupTabs->SetActivePage(ComponentTab);
    EnableButtons();
}

// Saves the email settings, the simulation fields and the visible components. The guidance and
// error grids are not written here; SaveSetup does that. With no current setup only the
// application's part is written.
void TTeacherKitForm::FormClose(TObject*) {
    WriteEmailSettings(GetAppIniFileName());
    std::string file = GetSetupFileName(CurrentSetup);
    if (!file.empty()) {
        WriteSimSettings(file);
        SaveVisibleComponents(file);
    }
}

// Builds the tree anew with the program as single root and the setups at level 1, the level other
// methods test for. Node pointers obtained earlier must not be used afterwards. The sort works on
// a copy and is case-sensitive, so "Zinc" comes before "acid".
void TTeacherKitForm::FillTree(const std::vector<std::string>& names) {
    TreeView->Clear();
    TTreeNode* root = TreeView->AddChild(nullptr, AppName);
    std::vector<std::string> sorted = names;
    std::sort(sorted.begin(), sorted.end(),
              [](const std::string& a, const std::string& b) { return Trim(a) < Trim(b); });
    for (const std::string& name : sorted)
        TreeView->AddChild(root, name);
    TreeView->FullExpand();
}

void TTeacherKitForm::LoadTreeView() {
    FillTree(ListSetups());
}

// The tree comes first because ReadDefaultSetup may take its fallback from it, and the marks come
// after that because they depend on the default. The edits are filled from EmailSettings only once
// it has been read.
void TTeacherKitForm::LoadApp() {
    LoadTreeView();
    ReadDefaultSetup(GetAppIniFileName());
    MarkDefaults();
    ReadGuidanceTabs(GuidanceGrid1, GetAppIniFileName(), 0);
    ReadEmailSettings(GetAppIniFileName());
    EmailMailServer->SetText(EmailSettings().MailServer);
    EmailSenderAddress->SetText(EmailSettings().Sender);
    AppLabel->SetCaption(AppName);
}

// Collects the present names before FillTree clears the tree, so the new one lands in its sorted
// place. The old texts may carry a mark, which MarkDefaults then puts right.
void TTeacherKitForm::AddSetupNode(const std::string& name) {
    std::vector<std::string> names;
    if (TreeView->TopCount() > 0) {
        TTreeNode* root = TreeView->TopItem(0);
        for (int i = 0; i < root->Count(); i++)
            names.push_back(root->Item(i)->Text());
    }
    names.push_back(name);
    FillTree(names);
    MarkDefaults();
}

// The index refers to the list AllTreeNodes builds, and the tree does not change between the two
// calls, so the same position yields the same node. Level 1 excludes the root, whose text could
// equal a setup's name.
TTreeNode* TTeacherKitForm::SetupNode(const std::string& name) {
    int index = FindTreeNodeIndex(TreeView, name, 1);
    return index < 0 ? nullptr : AllTreeNodes(TreeView)[size_t(index)];
}

// Cuts each mark before setting it again, so repeated calls never double it. With default "B", the
// nodes "A*" and "B" become "A" and "B*".
void TTeacherKitForm::MarkDefaults() {
    for (TTreeNode* node : AllTreeNodes(TreeView)) {
        if (node->Level() != 1) continue;
        std::string name = withoutMark(node->Text());
        node->SetText(name == DefaultSetup ? name + "*" : name);
    }
}

// Codes 1 to 6 change one of the two page controls and leave the other as it was; 0 and unknown
// codes set both. The form is shown in either case.
void TTeacherKitForm::JumpToTab(int code) {
    switch (code) {
    case 0:
        ApplicationTabs->SetActivePage(ApplicationGuidanceTab);
        SetupTabs->SetActivePage(SetupGuidanceTab);
        break;
    case 1:
        ApplicationTabs->SetActivePage(EmailTab);
        break;
    case 2:
        SetupTabs->SetActivePage(ComponentTab);
        break;
    case 3:
        SetupTabs->SetActivePage(SimulationTab);
        break;
    case 4:
        SetupTabs->SetActivePage(ErrorTab);
        break;
    case 5:
        SetupTabs->SetActivePage(ParameterTab);
        break;
    case 6:
        SetupTabs->SetActivePage(HistoryTab);
        break;
    default:
        ApplicationTabs->SetActivePage(ApplicationGuidanceTab);
        SetupTabs->SetActivePage(ComponentTab);
    }
    Show();
}

void TTeacherKitForm::ChangeTabs(TObject* sender) {
    auto* tabs = dynamic_cast<TPageControl*>(sender);
    // Both guidance pages bear this caption, so one test serves either page control. Changing a
    // caption in the constructor would break the link between them.
    if (!tabs || !tabs->ActivePage() || tabs->ActivePage()->Caption() != "Guidance Setup") return;
    ApplicationTabs->SetActivePage(ApplicationGuidanceTab);
    SetupTabs->SetActivePage(SetupGuidanceTab);
}

// Deleting needs a setup node to be selected, and setting the default makes sense only while the
// current setup is not the default. Called again after each action that may change the selection
// or either name.
void TTeacherKitForm::EnableButtons() {
    TTreeNode* selected = TreeView->Selected();
    DeleteSetupItem->SetEnabled(selected && selected->Level() == 1);
    DefaultSetupItem->SetEnabled(CurrentSetup != DefaultSetup);
}

// An object of another class, or null, leaves the list as it is; an engine replaces it with the
// names of its inputs.
void TTeacherKitForm::ChangeSimVariables(TObject* engine) {
    auto* e = dynamic_cast<TSimEngine*>(engine);
    if (!e) return;
    ParameterName->Items().Clear();
    for (const TSimVariable& v : e->Inputs)
        ParameterName->Items().Add(v.Name);
}

void TTeacherKitForm::TreeViewClick(TObject*) {
    TTreeNode* selected = TreeView->Selected();
    // The mark is cut so that CurrentSetup can equal the bare name in DefaultSetup; with "Plant*"
    // the comparison in EnableButtons would fail.
    if (selected && selected->Level() == 1 && !SetupLoading) LoadSetup(withoutMark(selected->Text()));
    EnableButtons();
}

void TTeacherKitForm::TreeViewKeyUp(TObject*, int& key, TShiftState) {
    TTreeNode* selected = TreeView->Selected();
    // Passing the menu item as sender gives the key the same path as the menu, with its question
    // and the refresh afterwards.
    if (key == VK_DELETE_KEY && selected && selected->Level() == 1) PerformSetupActions(DeleteSetupItem);
}

// Serves the menu items and the Delete key, telling the actions apart by the sender's address.
// Marks and button states are refreshed at the end whatever was chosen, even when a deletion was
// declined.
void TTeacherKitForm::PerformSetupActions(TObject* sender) {
    if (sender == CreateSetupItem) {
        if (SetupConfigForm) SetupConfigForm->ShowCreateSetup();
    } else if (sender == SaveSetupAsItem) {
        if (SetupConfigForm) SetupConfigForm->ShowSaveAsSetup();
    } else if (sender == DeleteSetupItem) {
        if (DeleteSetup(CurrentSetup)) {
            // The tree is read again from disk, where the deleted setup is now gone. DeleteSetup
            // has already chosen a new default if one was needed, so the marks and the load can
            // use it.
            LoadTreeView();
            MarkDefaults();
            if (TreeView->Count() > 1) LoadSetup(DefaultSetup);
        }
    } else if (sender == DefaultSetupItem) {
        DefaultSetup = CurrentSetup;
        WriteDefaultSetup(GetAppIniFileName());
        MarkDefaults();
    }
    MarkSetupTabs();
    EnableButtons();
}

// Serves the browse buttons and the leaving of either edit. Whichever it was, both fields are then
// written to the current setup's file; a cancelled dialog leaves the text unchanged.
void TTeacherKitForm::PerformSimActions(TObject* sender) {
    TComponent* component = dynamic_cast<TComponent*>(sender);
    std::string name = component ? component->Name() : "";
    if (name == "OpenSimViewerButton" || name == "OpenSimFileButton") {
        TOpenDialog dialog(nullptr);
        bool viewer = name == "OpenSimViewerButton";
        dialog.SetFilter(viewer ? "Dravel|*.exe" : "Dravel Files|*.dxm|Excel Files|*.xls");
        if (dialog.Execute()) (viewer ? SimViewer : SimFile)->SetText(dialog.FileName());
    }
    WriteSimSettings(GetSetupFileName(CurrentSetup));
}

// Copies both fields whichever one was left, so the shared settings and the INI file agree with
// the form.
void TTeacherKitForm::PerformEmailActions(TObject*) {
    EmailSettings().MailServer = EmailMailServer->Text();
    EmailSettings().Sender = EmailSenderAddress->Text();
    WriteEmailSettings(GetAppIniFileName());
}

void TTeacherKitForm::ChangeSimFileAction(TObject*) {
    // A setup being loaded fills the edit; the main form makes its engine afterwards.
    if (SetupLoading) return;
    // The text changes while a path is still being typed; the test for an existing file keeps the
    // hook from running for incomplete paths. A relative path is looked up in the program folder.
    if (FileExists(InProgramFolder(SimFile->Text())) && teacherKitHooks.ChangeSim)
        teacherKitHooks.ChangeSim();
}
