// TMainForm (unit main): the lab's main window. Its layout: the main
// panel holds the top panel (the column of tool buttons and the two
// equipment panels) above the page control whose first page is the Lab
// Notebook with the design-parameter area; the main menu and the
// right-click menu. Run control, setups and the handlers behind the
// buttons and menus come with the units that own them; here Quit closes
// the form and ends the program.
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

class TValve;
class TGate;
class TThrottleValve;
class TWaferChamber;
class THeatLamp;
class TManyShape;

class TMainForm : public TForm {
public:
    FORMS_CLASS
    explicit TMainForm(TComponent* owner);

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

    void Quit(TObject* sender);
    // A new veil, hidden, over the panel; run control shows it while no run is going on.
    void CreateStoppedRect(TWinControl* panel);
    void PerformOperateActions(TObject* sender);

private:
    void BuildControlBar();
    void BuildLabNotebook();
    void BuildMenus();
    void BuildKestrovaPanel();
    void BuildClusterToolPanel();
    TMenuItem* Item(TMenuItem* parent, const char* name, const char* caption, const char* shortCut = "");
};
