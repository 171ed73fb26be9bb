// TMainForm (unit main): the lab's main window. Its layout: the main
// panel holds the top panel (the column of tool buttons and the two
// equipment panels) above the page control whose first page is the Lab
// Notebook with the design-parameter area; the main menu and the
// right-click menu. Run control, setups and the handlers behind the
// buttons and menus come with the units that own them; here Quit closes
// the form and ends the program.
#pragma once

#include "lab/Button95.h"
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

class TMainForm : public TForm {
public:
    FORMS_CLASS
    explicit TMainForm(TComponent* owner);

    TPanel* MainPanel;
    TPanel* TopPanel;
    TPanel* ControlBar;
    TPanel* KestrovaPanel;
    TPanel* ClusterToolPanel;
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
    void PerformOperateActions(TObject* sender);

private:
    void BuildControlBar();
    void BuildLabNotebook();
    void BuildMenus();
    TMenuItem* Item(TMenuItem* parent, const char* name, const char* caption, const char* shortCut = "");
};
