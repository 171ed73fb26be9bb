/*
 * Makes the program's forms one after another and hands the main form back to the caller. The
 * other forms land in their global pointers, through which the units reach each other, while the
 * main form is held here in a local variable only.
 */
#include "lab/LabProgram.h"

#include "lab/CVDStateForm.h"
#include "lab/ChemReactionForm.h"
#include "lab/ClockForm.h"
#include "lab/Email1Form.h"
#include "lab/Email2Form.h"
#include "lab/EmailForm.h"
#include "lab/ErrorForm.h"
#include "lab/ExperimentForm.h"
#include "lab/GuidanceForm.h"
#include "lab/MainForm.h"
#include "lab/NoteDialog.h"
#include "lab/OptionsForm.h"
#include "lab/OutputForm.h"
#include "lab/SetupConfigForm.h"
#include "lab/StopWatchForm.h"
#include "lab/TeacherKitForm.h"
#include "lab/WaferHeatingForm.h"
#include "platform/forms/Application.h"

TMainForm* CreateLabForms(TApplication& application) {
    TMainForm* mainForm = nullptr;
    application.CreateForm(mainForm);
    application.CreateForm(WaferHeatingForm);
    application.CreateForm(CVDStateForm);
    application.CreateForm(ChemReactionForm);
    application.CreateForm(EmailForm);
    application.CreateForm(Email1Form);
    application.CreateForm(Email2Form);
    application.CreateForm(ErrorForm);
    application.CreateForm(ExperimentForm);
    application.CreateForm(GuidanceForm);
    application.CreateForm(NoteDialog);
    application.CreateForm(SetupConfigForm);
    application.CreateForm(StopWatchForm);
    // The main, error and guidance forms exist by now, but OutputForm, OptionsForm and ClockForm
    // are still to be made, so code that runs while the kit is created cannot count on those
    // three.
    application.CreateForm(TeacherKitForm);
    application.CreateForm(OutputForm);
    application.CreateForm(OptionsForm);
    application.CreateForm(ClockForm);
    return mainForm;
}
