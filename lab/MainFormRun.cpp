// The main form's side of setups and runs: what it does when the teacher
// kit loads a setup (engine, panel, history, caption), the four run
// buttons, and the two handlers the link fires around every exchange.
#include "lab/MainForm.h"

#include "lab/CVDStateForm.h"
#include "lab/ChemReactionForm.h"
#include "lab/ClockForm.h"
#include "lab/Cluster.h"
#include "lab/DLLConnect.h"
#include "lab/Dravel.h"
#include "lab/EmailForm.h"
#include "lab/Excel.h"
#include "lab/ExperimentForm.h"
#include "lab/GuiComponents.h"
#include "lab/Guidance.h"
#include "lab/History.h"
#include "lab/HistoryWindow.h"
#include "lab/NoteDialog.h"
#include "lab/OutputForm.h"
#include "lab/Parameters.h"
#include "lab/StopWatchForm.h"
#include "lab/TeacherKitForm.h"
#include "lab/Utils.h"
#include "lab/Vacuum.h"
#include "lab/WaferHeatingForm.h"
#include "lab/controls/ManyShape.h"
#include "platform/forms/Dialogs.h"
#include "platform/forms/IniFile.h"
#include "platform/forms/StringGrid.h"

#include <sys/stat.h>

namespace {

// The change time of a file, -2 when it does not exist.
long long stampOf(const std::string& path) {
    // An empty path counts as a missing file, so callers need not test for one before asking.
    struct stat st;
    if (path.empty() || stat(path.c_str(), &st) != 0) return -2;
    // Size and inode are mixed into the time, so that a file swapped for another with the same
    // change time will usually still give a new number. The sum is good for comparing with an
    // earlier one and is not a time to show.
    return (long long)st.st_mtim.tv_sec * 1000000000LL + st.st_mtim.tv_nsec + (long long)st.st_size * 7 +
           (long long)st.st_ino * 13;
}

// The lab's forms are globals that stay null until they are made, so the null test is kept here
// once for the whole list in BeforeDisplaySetup.
void hide(TCustomForm* form) {
    if (form) form->Hide();
}

} // namespace

void TMainForm::FormCreate(TObject*) {
    ReadHistoryControls(ProgramFolder() + "HistoryControls.txt");
    TSimControlHooks hooks;
    // The hooks hold a bare pointer to this form, so they may be called only while it lives.
    hooks.StartSim = [this] { StartSim(); };
    hooks.ContinueSim = [this] { ContinueSim(); };
    hooks.StopSim = [this] { StopSim(); };
    hooks.ReplaySim = [this] { ReplaySim(); };
    hooks.StopReplay = [this] { StopReplay(); };
    hooks.UpdateSimControls = [this] { UpdateSimControls(); };
    RegisterSimControlHooks(hooks);
    TTeacherKitHooks kit;
    kit.BeforeDisplaySetup = [this](const std::string& setup) { BeforeDisplaySetup(setup); };
    kit.DisplaySetup = [this](TTeacherKitForm* form) { DisplaySetup(form); };
    kit.DisplayParameters = [this](TTeacherKitForm* form) { DisplayParameters(form); };
    // CurrentEngine is read when the hook is called, not when it is registered, so the hook
    // follows each change of engine. ChangeSim returns at once when there is none.
    kit.ChangeSim = [this] { ChangeSim(CurrentEngine); };
    RegisterTeacherKitHooks(kit);
    TGuidanceActions actions;
    actions.LoadSetup = [this](const std::string& name) { LoadSetupByName(name); };
    actions.LoadHistory = [this](const std::string& file) { LoadHistoryFile(file); };
    actions.ReplayHistory = [this](const std::string& file) { ReplayHistoryFile(file); };
    actions.RunRecipe = [this](const std::string& file) { RunRecipeFile(file); };
    InitGuidance(Tabs, actions);
    InitParameters(ParametersBox, ParameterComments);
    SetComponentRoot(TopPanel);
}

void TMainForm::FormShow(TObject*) {
    InitVacuumPlus(this);
    InitCluster(this);
    if (EmailForm) EmailForm->SetApplicationName(AppName);
}

void TMainForm::FormDestroy(TObject*) {
    // The simulator is told to end before the link goes.
    if (CurrentEngine) CurrentEngine->Close();
    CloseExcel();
}

// ---- Setups ----

const std::string& TMainForm::GetParentSetup() {
    // SendInputs and DisplayOutputs ask for the family at each exchange, so the setup file is read
    // again only when the setup's name or the file's stamp changes. The reference returned is to
    // the cached member, which a later call may rewrite.
    if (FamilySetup_ != CurrentSetup) {
        FamilySetup_ = CurrentSetup;
        FamilyFile_ = GetSetupFileName(CurrentSetup);
        // -1 forces one read for the new setup, even if its file is missing: stampOf then gives
        // -2, which differs from -1 the first time and matches from the next call on.
        FamilyStamp_ = -1;
    }
    long long stamp = stampOf(FamilyFile_);
    if (stamp != FamilyStamp_ || stamp == -1) {
        FamilyStamp_ = stamp;
        Family_ = FamilyFile_.empty() ? "" : TIniFile(FamilyFile_).ReadString("Setup", "DerivedFrom", "");
        // A setup that names no parent is its own family: "Vacuum" without a DerivedFrom entry
        // gives "Vacuum".
        if (Family_.empty()) Family_ = CurrentSetup;
    }
    return Family_;
}

TWinControl* TMainForm::GetSetupPanel(const std::string& family) {
    // An empty family means the one of the current setup. A family known to neither test below
    // gets TopPanel.
    const std::string& name = family.empty() ? GetParentSetup() : family;
    if (IsVacuumFamily(name)) return KestrovaPanel;
    if (name == "Cluster Tool") return ClusterToolPanel;
    return TopPanel;
}

bool TMainForm::IsVacuumFamily(const std::string& family) const {
    // The match is exact, case and spaces included. These four share one panel and one set of
    // input and output routines.
    return family == "Vacuum" || family == "Gas Flow" || family == "Heat Transfer" ||
           family == "Chem Reaction";
}

void TMainForm::BeforeDisplaySetup(const std::string& setup) {
    // The family of the setup to come, from its own file.
    std::string file = GetSetupFileName(setup);
    // GetParentSetup answers for CurrentSetup only, so the lookup is made here for the given name,
    // with the same fallback to the setup's own name.
    std::string family = file.empty() ? "" : TIniFile(file).ReadString("Setup", "DerivedFrom", "");
    SetHistoryControlPanel(GetSetupPanel(family.empty() ? setup : family));
    // A running model must not go on exchanging values while its panels and forms are put away.
    // Continue is turned off as well, since the run it would resume belongs to the setup being
    // left.
    if (dynamic_cast<TDravel*>(CurrentEngine.get())) {
        StopSim();
        ContinueSimButton->SetEnabled(false);
        ContinueSimItem->SetEnabled(false);
    }
    hide(ExperimentForm);
    HideHistoryWindow();
    hide(NoteDialog);
    hide(OutputForm);
    hide(ClockForm);
    hide(ChemReactionForm);
    hide(CVDStateForm);
    hide(WaferHeatingForm);
}

void TMainForm::DisplaySetup(TTeacherKitForm*) {
    // While this is set, NewHistory replaces the history without asking, so its result can be
    // ignored below.
    DisplayingSetup = true;
    if (CurrentEngine) CurrentEngine->Close();
    // The old engine is let go before the new one is made, because the TSimEngine constructor
    // clears the global SimRunning.
    CurrentEngine.reset();
    std::string simFile = GetSimFileName();
    std::shared_ptr<TSimEngine> engine;
    // The text is looked for anywhere in the name and in lower case only, so "model.xlsx" also
    // gets the workbook engine. A name with neither text leaves CurrentEngine null, which the code
    // below and the run buttons allow for.
    if (simFile.find(".dxm") != std::string::npos)
        engine = std::make_shared<TDravel>(GetSimViewerName(), DLLConnect);
    else if (simFile.find(".xls") != std::string::npos)
        engine = std::make_shared<TExcel>();
    CurrentEngine = engine;
    if (engine) {
        ChangeSim(engine);
        if (dynamic_cast<TExcel*>(engine.get())) {
            // The link's handlers are taken off, so those of an earlier Dravel setup cannot fire
            // for a workbook, which is started right here instead of by the Start button.
            DLLConnect->BeforeDravelCall = nullptr;
            DLLConnect->AfterDravelCall = nullptr;
            engine->Start();
        } else if (auto* dravel = dynamic_cast<TDravel*>(engine.get())) {
            DLLConnect->BeforeDravelCall = [this](TObject* sender) { SendInputs(sender); };
            DLLConnect->AfterDravelCall = [this](TObject* sender) { DisplayOutputs(sender); };
            dravel->LastErrorTime = 0;
            dravel->ViewerPath = GetSimViewerName();
        }
    }
    NewHistory();
    DisplayParameters(TeacherKitForm);
    // The family's panel is the one shown, under the veil.
    TWinControl* panel = GetSetupPanel();
    KestrovaPanel->SetVisible(panel == KestrovaPanel);
    ClusterToolPanel->SetVisible(panel == ClusterToolPanel);
    InitializeInputs();
    CreateStoppedRect(panel);
    UpdateSimControls();
    SetHighlightPanel(panel, 10);
    // With AppName "Lab" and the setup "Vacuum" the caption reads "Lab.2 - Vacuum"; with no
    // AppName it is just "Vacuum".
    SetCaption(AppName.empty() ? CurrentSetup : AppName + ".2" + " - " + CurrentSetup);
    DisplayingSetup = false;
}

void TMainForm::DisplayParameters(TTeacherKitForm* form) {
    LoadedParameterLabel->SetCaption(LoadedParameterSettingsName());
    // The label above is brought up to date even without a form; the rest needs the form's grid.
    if (!form) return;
    BuildParameterEditors(form->ParameterGrid);
    LabNotebookTab->SetTabVisible(!GridIsEmpty(form->ParameterGrid));
}

void TMainForm::ChangeSim(const std::shared_ptr<TSimEngine>& engine) {
    if (!engine) return;
    // This must come first: it fills SimFile, Inputs and Outputs, which the two forms are then
    // given to work from.
    engine->SetSimFile(GetSimFileName());
    if (TeacherKitForm) TeacherKitForm->ChangeSimVariables(engine.get());
    if (EmailForm) EmailForm->SetSimulationFile(engine->SimFile);
}

bool TMainForm::NewHistory() {
    bool experiment = ExperimentForm && ExperimentForm->Running();
    // The question is put only when there are changes to lose and a person is there to answer: a
    // setup being displayed or a running experiment goes straight on. On "no" the old history and
    // PendingRecipe both stay as they are.
    if (HistoryChanged && !DisplayingSetup && !experiment) {
        if (MessageDlg(
                "Current history will be erased.  Do you wish to continue? If no, changes will be made "
                "upon restart of simulation.",
                TMsgDlgType::mtConfirmation, mbYesNo) != mrYes)
            return false;
    }
    if (!HistoryWindowExists()) CreateHistoryWindow();
    CurrentHistory = std::make_shared<THistory>();
    CurrentHistory->LoadRecipe(PendingRecipe);
    // A recipe serves one history only; left in place, it would be loaded again at the next plain
    // start.
    PendingRecipe.clear();
    ShowHistoryInWindow(CurrentHistory);
    HistoryChanged = false;
    return true;
}

void TMainForm::LoadSetupByName(const std::string& name) {
    if (!FileExists(GetSetupFileName(name))) {
        MessageDlg("Setup named \"" + name + "\" does not exist and cannot be loaded.",
                   TMsgDlgType::mtInformation, mbOK);
    } else if (IsCurrentSetup(name)) {
        MessageDlg("Setup named \"" + name + "\" is already loaded.", TMsgDlgType::mtInformation, mbOK);
    } else {
        LoadSetup(name);
    }
}

void TMainForm::LoadHistoryFile(const std::string&) {
    if (!HistoryWindowExists()) CreateHistoryWindow();
}

void TMainForm::ReplayHistoryFile(const std::string& file) {
    LoadHistoryFile(file);
    ReplaySim();
}

void TMainForm::RunRecipeFile(const std::string& file) {
    // NewHistory picks this up during the start. If the user declines to erase the history, it
    // stays pending for the next new one.
    PendingRecipe = file;
    CallStartSim();
}

void TMainForm::SaveHistoryFile(const std::string&) {}

// ---- Run control ----

void TMainForm::ControlSim(TObject* sender) {
    // The sender tells which button's work to do. Any other sender, or a missing engine, skips the
    // work and only refreshes the controls at the end.
    TSimEngine* engine = CurrentEngine.get();
    if (engine && sender == StartSimButton) {
        Replaying = false;
        if (NewHistory()) {
            UnknownFamilyTold_ = false;
            InitializeInputs();
            // No error is known yet in this run, so the first one the model reports counts as new.
            engine->LastErrorTime = -1;
            ApplyParameters();
            // The engine starts after the history, inputs and parameters are ready, since
            // exchanges can begin as soon as it runs.
            engine->Start();
            StartSimButton->SetCaption("Restart");
            StartSimItem->SetCaption("Restart");
            StartSimButton->SetHint("Restart Simulation");
            if (StopWatchForm && StopWatchForm->Visible()) StopWatchForm->StartWatch();
            if (OnSimStart) OnSimStart();
        }
    } else if (engine && sender == ContinueSimButton) {
        engine->Continue();
        if (StopWatchForm && StopWatchForm->Visible()) StopWatchForm->ContinueWatch();
        if (OnSimContinue) OnSimContinue();
    } else if (engine && sender == StopSimButton) {
        // The watch stops before the engine, so the time the engine takes to stop is not counted.
        if (StopWatchForm && StopWatchForm->Visible()) StopWatchForm->StopWatch();
        engine->Stop();
        HideHighlights();
        if (OnSimStop) OnSimStop();
    } else if (engine && sender == ReplaySimButton && CurrentHistory) {
        // A replay runs the engine too, but keeps the present history and rewinds it;
        // DisplayOutputs then steps through it instead of recording.
        Replaying = true;
        UnknownFamilyTold_ = false;
        InitializeInputs();
        CurrentHistory->Rewind();
        engine->Start();
    }
    // The states follow SimRunning, which the engine sets, and not the button pressed: a start
    // that did not take leaves Start enabled.
    StartSimButton->SetEnabled(!SimRunning);
    ReplaySimButton->SetEnabled(!SimRunning);
    StopSimButton->SetEnabled(SimRunning);
    // A stopped run can go on unless its history has been both changed and edited. Ticks alone set
    // HistoryChanged, so an unedited history does not block it.
    ContinueSimButton->SetEnabled(!SimRunning &&
                                  (!HistoryChanged || !CurrentHistory || !CurrentHistory->Edited));
    StartSimItem->SetEnabled(StartSimButton->Enabled());
    ContinueSimItem->SetEnabled(ContinueSimButton->Enabled());
    StopSimItem->SetEnabled(StopSimButton->Enabled());
    ReplaySimItem->SetEnabled(ReplaySimButton->Enabled());
    if (StoppedOverlay) {
        StoppedOverlay->SetVisible(!SimRunning);
        if (!SimRunning) StoppedOverlay->BringToFront();
    }
    HistorySetupItem->SetEnabled(!SimRunning);
}

void TMainForm::StopReplay() {
    StopSim();
    // Cleared after the stop, so an exchange arriving while the stop is under way is still
    // replayed and not recorded.
    Replaying = false;
}

void TMainForm::InitializeInputs() {
    // Handlers of the former run or family go first. Whatever wants to hear of the coming run must
    // be set after this point.
    OnSimStart = nullptr;
    OnSimContinue = nullptr;
    OnSimStop = nullptr;
    if (!dynamic_cast<TDravel*>(CurrentEngine.get())) return;
    const std::string& family = GetParentSetup();
    if (IsVacuumFamily(family))
        ResetVacuumInputs();
    else if (family == "Cluster Tool")
        ResetClusterInputs();
    CurrentEngine->SendParameters();
}

void TMainForm::SendInputs(TObject*) {
    const std::string& family = GetParentSetup();
    if (!CurrentEngine || !SimRunning) return;
    if (dynamic_cast<TDravel*>(CurrentEngine.get())) {
        if (IsVacuumFamily(family)) {
            SendVacuumInputs();
        } else if (family == "Cluster Tool") {
            SendClusterInputs();
        } else {
            StopSim();
            // A stop that could not be delivered leaves the run going: the
            // message is said once a run.
            if (!UnknownFamilyTold_) {
                // Set before the message is shown, so an exchange arriving while it is open does
                // not open another.
                UnknownFamilyTold_ = true;
                ShowMessage(
                    "The Dravel input/output variables are not defined for this setup.  The application "
                    "code must be modified before this setup can be used.");
            }
            return;
        }
    }
    // Parameters go after the family's own inputs, in the same order as in InitializeInputs.
    CurrentEngine->SendParameters();
}

void TMainForm::DisplayOutputs(TObject*) {
    const std::string& family = GetParentSetup();
    if (!CurrentEngine || !SimRunning) return;
    // The tick's handlers may replace the engine; this one lives to the end of the tick.
    std::shared_ptr<TSimEngine> engine = CurrentEngine;
    // The time is taken once, ahead of the clock and the history, so both work with the same value
    // for this tick.
    engine->UpdateTime();
    if (dynamic_cast<TDravel*>(engine.get())) {
        if (ClockForm && ClockForm->Visible()) ClockForm->UpdateClock(engine->Time);
        if (IsVacuumFamily(family))
            DisplayVacuumOutputs();
        else if (family == "Cluster Tool")
            DisplayClusterOutputs();
        // A local share keeps this tick's history alive and the same one throughout, even if a
        // handler puts another in CurrentHistory.
        std::shared_ptr<THistory> history = CurrentHistory;
        if (history) {
            if (Replaying)
                history->ReplayStep(engine->Time);
            else
                history->RecordStep(engine->Time);
            HistoryChanged = true;
        }
        // The engine is asked at each tick, in a replay too, but a replay writes no errors into
        // the history it is reading.
        int error = engine->CheckError();
        if (error != -1 && history && !Replaying) history->RecordError(engine->Time, error);
    }
    if (OutputForm) OutputForm->UpdateOutputs();
}

void TMainForm::ShowClock(TObject*) {
    if (!ClockForm) return;
    // The reading is renewed before the form appears, so it does not open on an old time.
    if (CurrentEngine) ClockForm->UpdateClock(CurrentEngine->Time);
    ClockForm->Show();
}
