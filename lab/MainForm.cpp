/*
 * Builds the main window in code: panels, tool buttons, the Lab Notebook page, the menus and the
 * simulator link. The constructor makes the containers first, because the builders parent their
 * controls to them. The run buttons call ControlSim directly, and the Operate menu reaches it
 * through PerformOperateActions, so both ways of running a simulation share one path. The form
 * owns the controls, while their parent is the container they appear in.
 */
#include "lab/MainForm.h"

#include "lab/Cluster.h"
#include "lab/DLLConnect.h"
#include "lab/controls/ManyShape.h"
#include "platform/forms/Application.h"

namespace {

// Tool buttons of the control bar, top to bottom.
constexpr int toolButtonWidth = 60;
constexpr int toolButtonHeight = 38;
// The step of 40 leaves 2 pixels between buttons 38 high. The eleven buttons of the bar start at
// 2, 42 and so on to 402, so the last one ends at 440, inside the bar's 448.
constexpr int toolButtonStep = 40;

// Makes a control and gives it its name, parent and bounds. Owner and parent differ on purpose:
// the owner frees the control, the parent displays it. Where the caller sets an alignment
// afterwards, the bounds are a starting size and the container decides the final one.
template <typename T>
T* placed(TComponent* owner, TWinControl* parent, const char* name, int left, int top, int width,
          int height) {
    T* c = new T(owner);
    c->SetName(name);
    c->SetParent(parent);
    c->SetBounds(left, top, width, height);
    return c;
}

} // namespace

// The record is built at the first call and lives until the program ends. Its initializer asks the
// parent class for its own record, so the parent's always exists first, whatever order the units
// are started in.
const TClassInfo& TMainForm::StaticClassInfo() {
    static const TClassInfo info("TMainForm", &TForm::StaticClassInfo());
    return info;
}

TMainForm::TMainForm(TComponent* owner) : TForm(owner) {
    // Has its counterpart in EndLoading below. The builders run between the two; the veil and the
    // form's own event handlers follow after them.
    BeginLoading();
    SetName("MainForm");
    SetCaption("Tovira Application Framework");
    SetPosition(TPosition::poScreenCenter);
    // With key preview on, the form gets key events before the focused control does.
    SetKeyPreview(true);
    SetBounds(0, 0, 800, 720);

    MainPanel = placed<TPanel>(this, this, "MainPanel", 0, 0, 800, 680);
    MainPanel->SetAlign(TAlign::alClient);
    MainPanel->SetBevelOuter(TBevelCut::bvNone);
    TopPanel = placed<TPanel>(this, MainPanel, "TopPanel", 0, 0, 800, 448);
    TopPanel->SetAlign(TAlign::alTop);
    TopPanel->SetBevelOuter(TBevelCut::bvNone);
    // The bar is 60 + 4 = 64 wide, which is where the equipment panels start. A wider button needs
    // their left edge of 64 and their width of 736 changed too.
    ControlBar = placed<TPanel>(this, TopPanel, "ControlBar", 0, 0, toolButtonWidth + 4, 448);
    ControlBar->SetAlign(TAlign::alLeft);
    KestrovaPanel = placed<TPanel>(this, TopPanel, "KestrovaPanel", 64, 0, 736, 448);
    KestrovaPanel->SetAlign(TAlign::alClient);
    KestrovaPanel->SetBevelOuter(TBevelCut::bvLowered);
    KestrovaPanel->SetColor(clWhite);
    // Takes exactly the same place as KestrovaPanel, so one of the two has to be hidden; at the
    // start that is this one.
    ClusterToolPanel = placed<TPanel>(this, TopPanel, "ClusterToolPanel", 64, 0, 736, 448);
    ClusterToolPanel->SetAlign(TAlign::alClient);
    ClusterToolPanel->SetBevelOuter(TBevelCut::bvLowered);
    ClusterToolPanel->SetColor(clWhite);
    ClusterToolPanel->SetVisible(false);
    // The design heights add up: 448 for the top panel and 232 for the tabs fill the main panel's
    // 680.
    Tabs = placed<TPageControl>(this, MainPanel, "Tabs", 0, 448, 800, 232);
    Tabs->SetAlign(TAlign::alClient);
    BuildControlBar();
    BuildLabNotebook();
    BuildMenus();
    // Goes before the cluster panel: it calls RegisterEquipmentPictures, which
    // BuildClusterToolPanel relies on having run and does not repeat.
    BuildKestrovaPanel();
    BuildClusterToolPanel();
    BuildLink();
    EndLoading();
    // No run is going on at the start.
    CreateStoppedRect(KestrovaPanel);
    // CreateStoppedRect leaves the new veil hidden, so it has to be shown explicitly. It lies on
    // KestrovaPanel because that is the panel visible at the start.
    StoppedOverlay->Show();
    QuitButton->OnClick = [this](TObject* sender) { Quit(sender); };
    // One handler serves all four buttons and tells them apart by the sender, which is why
    // StartSim and its siblings can pass a button to ControlSim without a click.
    for (TSpeedButton* b : {StartSimButton, ContinueSimButton, StopSimButton, ReplaySimButton})
        b->OnClick = [this](TObject* sender) { ControlSim(sender); };
    StopWatchButton->OnClick = [this](TObject* sender) { ShowClock(sender); };
    ElapsedTimeItem->OnClick = [this](TObject* sender) { ShowClock(sender); };
    // The form's own events are attached last, when the controls, the link and the veil their
    // handlers may use all exist.
    OnCreate = [this](TObject* sender) { FormCreate(sender); };
    OnShow = [this](TObject* sender) { FormShow(sender); };
    OnDestroy = [this](TObject* sender) { FormDestroy(sender); };
}

TMainForm::~TMainForm() {
    // Runs in the destructor's body, while the form's members and its base class are still intact;
    // afterwards the form could no longer be used through the pointer passed here.
    ReleaseCluster(this);
}

void TMainForm::BuildLink() {
    DLLConnect = new TDLLConnect(this);
    DLLConnect->SetName("DLLConnect");
    // A library that cannot be bound is told, and the lab opens without it.
    try {
        DLLConnect->SetLibraryName("general.dll");
    } catch (const std::exception& error) {
        ShowHandlerException(error);
    }
    // These settings are applied whether or not the library was bound, since the catch above lets
    // the method go on. The two callbacks are therefore attached in either case.
    DLLConnect->SetEnabled(true);
    DLLConnect->SetInterval(100);
    DLLConnect->SetResetOnCall(false);
    DLLConnect->BeforeDravelCall = [this](TObject* sender) { SendInputs(sender); };
    DLLConnect->AfterDravelCall = [this](TObject* sender) { DisplayOutputs(sender); };
}

void TMainForm::BuildControlBar() {
    struct Tool {
        TSpeedButton** field;
        const char* name;
        const char* caption;
        const char* hint;
    };
    // Each row holds the address of a form field, so the loop can store the new button in it. Row
    // order is the order on screen, and an added row pushes the buttons below it down by one step.
    const Tool tools[] = {
        {&StartSimButton, "StartSimButton", "Start", ""},
        {&ContinueSimButton, "ContinueSimButton", "Cont", ""},
        {&StopSimButton, "StopSimButton", "Stop", ""},
        {&ReplaySimButton, "ReplaySimButton", "Replay", ""},
        {&HistoryButton, "HistoryButton", "History", "Show History"},
        {&StopWatchButton, "StopWatchButton", "Clock", "Stop Watch"},
        {&MailButton, "MailButton", "E-Mail", ""},
        {&PrintButton, "PrintButton", "Print", "Print guidance material shown in main window"},
    };
    int top = 2;
    for (const Tool& t : tools) {
        *t.field = placed<TSpeedButton>(this, ControlBar, t.name, 2, top, toolButtonWidth, toolButtonHeight);
        (*t.field)->SetCaption(t.caption);
        (*t.field)->SetHint(t.hint);
        (*t.field)->SetShowHint(true);
        top += toolButtonStep;
    }
    // Before the first run there is nothing to continue or stop. The loop must have filled both
    // fields by this point.
    ContinueSimButton->SetEnabled(false);
    StopSimButton->SetEnabled(false);
    // The variable top carries on from the loop: after eight tools it is 2 + 8 * 40 = 322, so this
    // button sits at 322, the kit button at 362 and Quit at 402.
    GuidancePopupButton =
        placed<TButton95>(this, ControlBar, "GuidancePopupButton", 2, top, toolButtonWidth, toolButtonHeight);
    GuidancePopupButton->SetCaption("Help Win");
    GuidancePopupButton->SetHint("Display current guidance in separate window");
    top += toolButtonStep;
    TeacherKitButton =
        placed<TButton95>(this, ControlBar, "TeacherKitButton", 2, top, toolButtonWidth, toolButtonHeight);
    TeacherKitButton->SetCaption("Teach  Kit");
    TeacherKitButton->SetHint("Show developer kit");
    top += toolButtonStep;
    QuitButton =
        placed<TSpeedButton>(this, ControlBar, "QuitButton", 2, top, toolButtonWidth, toolButtonHeight);
    QuitButton->SetCaption("Quit");
}

void TMainForm::BuildLabNotebook() {
    LabNotebookTab = new TTabSheet(this);
    LabNotebookTab->SetName("LabNotebookTab");
    LabNotebookTab->SetCaption("Lab Notebook");
    // A tab sheet joins its page control through this call rather than through a plain parent and
    // bounds, which is why it is not made with placed.
    LabNotebookTab->SetPageControl(Tabs);
    ParameterSettingsCaption =
        placed<TLabel>(this, LabNotebookTab, "ParameterSettingsCaption", 8, 6, 150, 13);
    ParameterSettingsCaption->SetCaption("Simulation Parameter Settings:");
    LoadedParameterLabel = placed<TLabel>(this, LabNotebookTab, "LoadedParameterLabel", 196, 6, 200, 13);
    ParametersBox = placed<TScrollBox>(this, LabNotebookTab, "ParametersBox", 8, 24, 420, 168);
    CommentsCaption = placed<TLabel>(this, LabNotebookTab, "CommentsCaption", 440, 6, 60, 13);
    CommentsCaption->SetCaption("Comments:");
    ParameterComments = placed<TMemo>(this, LabNotebookTab, "ParameterComments", 440, 24, 340, 96);
    ParameterComments->SetReadOnly(true);
    ParameterWarning = placed<TLabel>(this, LabNotebookTab, "ParameterWarning", 440, 124, 340, 13);
    // Without auto-sizing the label keeps its width of 340, the same as the comments memo above
    // it, so a centred warning of any length stays under the middle of the memo.
    ParameterWarning->SetAutoSize(false);
    ParameterWarning->SetAlignment(TAlignment::taCenter);
    ParameterWarning->Font().SetColor(clRed);
    struct Action {
        TButton** field;
        const char* name;
        const char* caption;
        int left, top;
    };
    // Two columns of two buttons. With a width of 166 the left column ends at 440 + 166 = 606, 6
    // short of the right one at 612; the rows, 24 high, are 28 apart.
    const Action actions[] = {
        {&ApplyParameterChangesButton, "ApplyParameterChangesButton", "Apply Changes", 440, 142},
        {&ResetParametersButton, "ResetParametersButton", "Reset to Default Values", 612, 142},
        {&LoadParameterSettingsButton, "LoadParameterSettingsButton", "Load Parameter Settings", 440, 170},
        {&SaveParameterSettingsButton, "SaveParameterSettingsButton", "Save Parameter Settings", 612, 170},
    };
    for (const Action& a : actions) {
        *a.field = placed<TButton>(this, LabNotebookTab, a.name, a.left, a.top, 166, 24);
        (*a.field)->SetCaption(a.caption);
    }
}

// Appends an item to the parent and returns it, so that the caller can store it in a field, hang a
// submenu on it or chain a setting such as SetEnabled.
TMenuItem* TMainForm::Item(TMenuItem* parent, const char* name, const char* caption, const char* shortCut) {
    auto* item = new TMenuItem(this);
    // Separators, whose caption is "-", come with an empty name and stay unnamed; several of them
    // can then share one owner without a name clash.
    if (*name) item->SetName(name);
    item->SetCaption(caption);
    item->SetShortCut(TextToShortCut(shortCut));
    parent->Add(item);
    return item;
}

void TMainForm::BuildMenus() {
    MainMenu = new TMainMenu(this);
    MainMenu->SetName("MainMenu");
    TMenuItem* bar = MainMenu->Items();
    TMenuItem* operate = Item(bar, "OperateMenu", "Operate");
    StartSimItem = Item(operate, "StartSimItem", "Start", "F9");
    ContinueSimItem = Item(operate, "ContinueSimItem", "Continue");
    StopSimItem = Item(operate, "StopSimItem", "Stop");
    Item(operate, "", "-");
    ReplaySimItem = Item(operate, "ReplaySimItem", "Replay");
    Item(operate, "", "-");
    QuitItem = Item(operate, "QuitItem", "Quit");
    // The handler compares the sender with these fields, so an item added to this list also needs
    // its own test in PerformOperateActions.
    for (TMenuItem* i : {StartSimItem, ContinueSimItem, StopSimItem, ReplaySimItem, QuitItem})
        i->OnClick = [this](TObject* sender) { PerformOperateActions(sender); };

    TMenuItem* investigate = Item(bar, "InvestigateMenu", "Investigate");
    ElapsedTimeItem = Item(investigate, "ElapsedTimeItem", "Show Elapsed Time", "Ctrl+T");
    CurrentHistoryItem = Item(investigate, "CurrentHistoryItem", "Show Current History", "Ctrl+H");
    UserDefinedOutputsItem =
        Item(investigate, "UserDefinedOutputsItem", "Show User-Defined Outputs", "Ctrl+U");
    // Radio items in one submenu with the same group exclude each other: checking one unchecks the
    // other two.
    for (TMenuItem* i : {ElapsedTimeItem, CurrentHistoryItem, UserDefinedOutputsItem})
        i->SetRadioItem(true);

    TMenuItem* experiment = Item(bar, "ExperimentMenu", "Experiment");
    Item(experiment, "SystemDesignParametersItem", "System Design Parameters", "Ctrl+P");
    Item(experiment, "", "-");
    Item(experiment, "CreateRecipeItem", "Create Recipe ...");
    Item(experiment, "EditRecipeItem", "Edit Recipe ...");
    Item(experiment, "RunRecipeItem", "Run Recipe ...", "Ctrl+R");
    Item(experiment, "", "-");
    Item(experiment, "ExperimentItem", "Experiment ...", "Ctrl+E");
    Item(experiment, "CompareHistoriesItem", "Compare Histories")->SetEnabled(false);

    TMenuItem* collaborate = Item(bar, "CollaborateMenu", "Collaborate");
    SendEmailItem = Item(collaborate, "SendEmailItem", "Send Email ...");

    TMenuItem* manage = Item(bar, "ManageMenu", "Manage");
    TeacherKitItem = Item(manage, "TeacherKitItem", "Configure Setups ...", "F1");
    Item(manage, "GuidanceSetupItem", "Guidance Setup");
    Item(manage, "VisibleComponentsItem", "Visible Components");
    Item(manage, "SimulationSetupItem", "Simulation Setup");
    // Hidden rather than greyed out like Compare Histories, yet it still exists and can be found
    // by its name.
    Item(manage, "MappingItem", "Sim <-> GUI Mapping")->SetVisible(false);
    Item(manage, "ParameterSetupItem", "Parameter Setup");
    Item(manage, "ErrorSetupItem", "Error Setup");
    HistorySetupItem = Item(manage, "HistorySetupItem", "History Setup");
    Item(manage, "EmailSetupItem", "Email Setup");
    Item(manage, "", "-");
    Item(manage, "TutorialMakerItem", "Tutorial Maker")->SetEnabled(false);
    TMenuItem* instructions = Item(manage, "GuidanceInstructionsItem", "Guidance Instructions");
    Item(instructions, "HowToLoadSetupItem", "How to Load Setup");
    Item(instructions, "HowToHighlightItem", "How to Highlight Objects");
    Item(instructions, "HowToLoadHistoriesItem", "How to Load Histories and Recipes");
    // Attached to the form once the whole tree is filled.
    SetMenu(MainMenu);

    PopupMenu = new TPopupMenu(this);
    PopupMenu->SetName("PopupMenu");
    MoreInfoItem = Item(PopupMenu->Items(), "MoreInfoItem", "What's This?");
    ExerciseItem = Item(PopupMenu->Items(), "ExerciseItem", "Show Exercises");
}

// Quit button and Quit item both end here. Close takes the form's ordinary closing path, the same
// one as closing the window.
void TMainForm::Quit(TObject*) {
    Close();
}

// Compares by identity, so at most one line acts, and a sender that is none of the five items does
// nothing. The run methods pass the matching tool button on to ControlSim.
void TMainForm::PerformOperateActions(TObject* sender) {
    if (sender == QuitItem) Quit(sender);
    if (sender == StartSimItem) StartSim();
    if (sender == ContinueSimItem) ContinueSim();
    if (sender == StopSimItem) StopSim();
    if (sender == ReplaySimItem) ReplaySim();
}
