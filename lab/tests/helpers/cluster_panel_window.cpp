// The lab's main window showing the cluster tool's panel under its veil,
// as a program of its own, so that a test can look at the real window on a
// display; Quit ends it as it ends the lab.
#include "lab/MainForm.h"
#include "lab/Utils.h"
#include "lab/controls/ManyShape.h"
#include "platform/forms/Application.h"
#include "platform/forms/Panel.h"

int main() {
    // The exchange library lies beside the lab's programs.
    SetProgramPath(std::string(DRAVEL_BIN_DIR) + "/kestrova3");
    TApplication application;
    TMainForm* mainForm = nullptr;
    application.CreateForm(mainForm);
    mainForm->KestrovaPanel->Hide();
    mainForm->ClusterToolPanel->Show();
    mainForm->CreateStoppedRect(mainForm->ClusterToolPanel);
    mainForm->StoppedOverlay->Show();
    return application.Run();
}
