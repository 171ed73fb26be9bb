// TMainForm (unit main): the lab's main window. Its layout: the main
// panel holds the top panel (the column of tool buttons and the two
// equipment panels) above the page control whose first page is the Lab
// Notebook with the design-parameter area; the main menu and the
// right-click menu; the link to the simulator. It shows the setup the
// teacher kit loads (the engine chosen by the setup's simulation file, the
// panel of its family, the caption) and runs it: Start, Continue, Stop and
// Replay, and the exchange tick of the link (SendInputs before each
// exchange, DisplayOutputs after it).
//
// Engines and histories are shared: the main form holds the current one,
// and whoever else still refers to a replaced one keeps it alive.
#pragma once

#include "lab/controls/Button95.h"
#include "platform/forms/Button.h"
#include "platform/forms/Form.h"
#include "platform/forms/Label.h"
#include "platform/forms/MainMenu.h"
#include "platform/forms/Memo.h"
#include "platform/forms/PageControl.h"
#include "platform/forms/Panel.h"
#include "platform/forms/PopupMenu.h"
#include "platform/forms/ScrollBox.h"
#include "platform/forms/SpeedButton.h"
#include "platform/forms/TabSheet.h"

#include <functional>
#include <memory>
#include <string>

class TValve;
class TGate;
class TThrottleValve;
class TWaferChamber;
class THeatLamp;
class TManyShape;
class TDLLConnect;
class TSimEngine;
class THistory;
class TTeacherKitForm;

class TMainForm : public TForm {
public:
    FORMS_CLASS
    explicit TMainForm(TComponent* owner);
    ~TMainForm() override;

    TPanel* MainPanel;
    TPanel* TopPanel;
    TPanel* ControlBar;
    TPanel* KestrovaPanel;
    TPanel* ClusterToolPanel;
    // Of the equipment panels, what the program's own handlers reach; the
    // rest are found by name.
    TValve* V1 = nullptr;
    TGate* V2 = nullptr;
    TThrottleValve* ThrottleValve = nullptr;
    TWaferChamber* ChamberSeeThrough = nullptr;
    THeatLamp* HeatLamps = nullptr;
    TThrottleValve* CVDThrottleValve = nullptr;
    // The translucent red veil over the shown panel while no run is going on.
    TManyShape* StoppedOverlay = nullptr;
    TPageControl* Tabs;
    TTabSheet* LabNotebookTab;
    TLabel* ParameterSettingsCaption;
    TLabel* LoadedParameterLabel;
    TScrollBox* ParametersBox;
    TLabel* CommentsCaption;
    TMemo* ParameterComments;
    TLabel* ParameterWarning;
    TButton* ApplyParameterChangesButton;
    TButton* ResetParametersButton;
    TButton* LoadParameterSettingsButton;
    TButton* SaveParameterSettingsButton;
    TSpeedButton* StartSimButton;
    TSpeedButton* ContinueSimButton;
    TSpeedButton* StopSimButton;
    TSpeedButton* ReplaySimButton;
    TSpeedButton* HistoryButton;
    TSpeedButton* StopWatchButton;
    TSpeedButton* MailButton;
    TSpeedButton* PrintButton;
    TButton95* GuidancePopupButton;
    TButton95* TeacherKitButton;
    TSpeedButton* QuitButton;
    TMainMenu* MainMenu;
    TPopupMenu* PopupMenu;
    TMenuItem* StartSimItem;
    TMenuItem* ContinueSimItem;
    TMenuItem* StopSimItem;
    TMenuItem* ReplaySimItem;
    TMenuItem* QuitItem;
    TMenuItem* ElapsedTimeItem;
    TMenuItem* CurrentHistoryItem;
    TMenuItem* UserDefinedOutputsItem;
    TMenuItem* SendEmailItem;
    TMenuItem* TeacherKitItem;
    TMenuItem* HistorySetupItem;
    TMenuItem* MoreInfoItem;
    TMenuItem* ExerciseItem;

    TDLLConnect* DLLConnect = nullptr;

    // ---- State of the unit ----
    std::shared_ptr<TSimEngine> CurrentEngine;
    std::shared_ptr<THistory> CurrentHistory;
    bool HistoryChanged = false;
    bool DisplayingSetup = false;
    bool Replaying = false;
    std::string PendingRecipe;
    std::function<void()> OnSimStart, OnSimContinue, OnSimStop;

    void Quit(TObject* sender);
    // A new veil, hidden, over the panel; run control shows it while no run is going on.
    void CreateStoppedRect(TWinControl* panel);
    void PerformOperateActions(TObject* sender);

    void FormCreate(TObject* sender);
    void FormShow(TObject* sender);
    void FormDestroy(TObject* sender);

    // ---- Setups ----
    void BeforeDisplaySetup(const std::string& setup);
    void DisplaySetup(TTeacherKitForm* form);
    void DisplayParameters(TTeacherKitForm* form);
    void ChangeSim(const std::shared_ptr<TSimEngine>& engine);
    // The setup family: DerivedFrom of the current setup's file, else its
    // own name; read from the file at every call.
    const std::string& GetParentSetup();
    // The panel of a family (empty: the current one's).
    TWinControl* GetSetupPanel(const std::string& family = "");
    bool NewHistory();
    void LoadSetupByName(const std::string& name);
    void LoadHistoryFile(const std::string& file);
    void ReplayHistoryFile(const std::string& file);
    void RunRecipeFile(const std::string& file);
    void SaveHistoryFile(const std::string& file);

    // ---- Run control ----
    void ControlSim(TObject* sender);
    void StartSim() { ControlSim(StartSimButton); }
    void ContinueSim() { ControlSim(ContinueSimButton); }
    void StopSim() { ControlSim(StopSimButton); }
    void ReplaySim() { ControlSim(ReplaySimButton); }
    void UpdateSimControls() { ControlSim(nullptr); }
    void StopReplay();
    void InitializeInputs();
    void SendInputs(TObject* sender);
    void DisplayOutputs(TObject* sender);
    // The clock window, from the Clock button and "Show Elapsed Time".
    void ShowClock(TObject* sender);

private:
    void BuildControlBar();
    void BuildLink();
    bool IsVacuumFamily(const std::string& family) const;
    // The family whose unknown-map message was shown in this run.
    bool UnknownFamilyTold_ = false;
    // The parent setup read last, with the file and its change time, so a
    // tick reads the file only once it has changed.
    std::string FamilySetup_, FamilyFile_, Family_;
    long long FamilyStamp_ = -1;
    void BuildLabNotebook();
    void BuildMenus();
    void BuildKestrovaPanel();
    void BuildClusterToolPanel();
    TMenuItem* Item(TMenuItem* parent, const char* name, const char* caption, const char* shortCut = "");
};
