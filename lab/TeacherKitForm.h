// TTeacherKitForm (unit TeacherKit): the configuration side of the lab.
// It owns the application INI file (the program's path with ".ini") and
// the setup files (folder "setups/" of the program folder, one "<name>.ini"
// per setup, whose name holds no "-"; files of a setup are named
// "<name>-<more>"), keeps the tree of setups with the default one marked
// "*", and loads a setup, letting the main form show it through the hooks
// the main form registers.
//
// Setup names are file names here: a name holding "-", "/", "\", "*", ":"
// or beginning or ending with a blank is refused with a message (one
// trailing "*", the default's mark, is removed first).
#pragma once

#include "platform/forms/Form.h"

#include <functional>
#include <string>
#include <vector>

class TComboBox;
class TEdit;
class TLabel;
class TMainMenu;
class TMenuItem;
class TPageControl;
class TStringGrid;
class TTabSheet;
class TTreeNode;
class TTreeView;

class TTeacherKitForm;

// What the main form does for the teacher kit, registered at its creation.
struct TTeacherKitHooks {
    std::function<void(const std::string& setup)> BeforeDisplaySetup;
    std::function<void(TTeacherKitForm* form)> DisplaySetup;
    std::function<void(TTeacherKitForm* form)> DisplayParameters;
    std::function<void()> ChangeSim;
};
void RegisterTeacherKitHooks(const TTeacherKitHooks& hooks);

// ---- Unit state ----
extern std::string AppName;
extern std::string CurrentSetup;
extern std::string DefaultSetup;
extern bool SetupLoading;

// ---- Setup files ----
std::string GetSetupsDir();
std::string GetAppIniFileName();
std::string GetSetupFileName(const std::string& name);
std::vector<std::string> ListSetups();
std::vector<std::string> ListSetupFiles(const std::string& setup);
std::string GetSetupOfFile(const std::string& path);
bool SetupExists(const std::string& name);
bool IsCurrentSetup(const std::string& name);
// The program file name without its extension, when it has one.
std::string ApplicationNameOf(const std::string& programPath);
// "" when the name can name a setup, else the message saying why not.
std::string SetupNameProblem(const std::string& name);
// Reads Default/Setup; without one, the first setup of the tree other
// than skip becomes the default.
void ReadDefaultSetup(const std::string& appIni, const std::string& skip = "");
void WriteDefaultSetup(const std::string& appIni);
void ReadSimSettings(const std::string& setupFile);
void WriteSimSettings(const std::string& setupFile);
std::string GetSimFileName();
std::string GetSimViewerName();
// False, with a message, for a name that cannot name a setup.
bool LoadSetup(const std::string& name);
void SaveSetup(const std::string& name);
bool AddSetup(const std::string& name);
bool DeleteSetup(const std::string& name);
void LoadParameterSettings(const std::string& file);
void SaveParameterSettings(const std::string& file);

class TTeacherKitForm : public TForm {
public:
    FORMS_CLASS
    explicit TTeacherKitForm(TComponent* owner);
    ~TTeacherKitForm() override;

    TTreeView* TreeView;
    TLabel* AppLabel;
    TLabel* SetupLabel;
    TMainMenu* MainMenu;
    TMenuItem* SetupMenu;
    TMenuItem* CreateSetupItem;
    TMenuItem* SaveSetupAsItem;
    TMenuItem* DeleteSetupItem;
    TMenuItem* DefaultSetupItem;
    TPageControl* ApplicationTabs;
    TTabSheet* ApplicationGuidanceTab;
    TTabSheet* EmailTab;
    TStringGrid* GuidanceGrid1;
    TEdit* EmailMailServer;
    TEdit* EmailSenderAddress;
    TPageControl* SetupTabs;
    TTabSheet* SetupGuidanceTab;
    TTabSheet* ComponentTab;
    TTabSheet* SimulationTab;
    TTabSheet* ParameterTab;
    TTabSheet* ErrorTab;
    TTabSheet* HistoryTab;
    TStringGrid* GuidanceGrid2;
    TTreeView* HiddenComponents;
    TTreeView* VisibleComponents;
    TEdit* SimViewer;
    TEdit* SimFile;
    TStringGrid* ParameterGrid;
    TComboBox* ParameterName;
    TStringGrid* ErrorGrid;

    void FormCreate(TObject* sender);
    void FormClose(TObject* sender);
    void LoadApp();
    void LoadTreeView();
    void AddSetupNode(const std::string& name);
    void MarkDefaults();
    void JumpToTab(int code);
    void EnableButtons();
    // Either page control showed another page: a guidance page shows both.
    void ChangeTabs(TObject* sender);
    void ChangeSimVariables(TObject* engine);
    void TreeViewClick(TObject* sender);
    void TreeViewKeyUp(TObject* sender, int& key, TShiftState shift);
    void PerformSetupActions(TObject* sender);
    void PerformSimActions(TObject* sender);
    void ChangeSimFileAction(TObject* sender);
    void PerformEmailActions(TObject* sender);
    // The tree's level-1 node of a setup, or null.
    TTreeNode* SetupNode(const std::string& name);

private:
    void FillTree(const std::vector<std::string>& names);
};

extern TTeacherKitForm* TeacherKitForm;
