// The lab front end: the application with its main form, then the
// message loop until the main form is closed.
#include "lab/MainForm.h"
#include "platform/forms/Application.h"

int main() {
    TApplication application;
    TMainForm* mainForm = nullptr;
    application.CreateForm(mainForm);
    return application.Run();
}
