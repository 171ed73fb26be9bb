// The lab front end: the application with its forms, then the message
// loop until the main form is closed.
#include "lab/LabProgram.h"
#include "platform/forms/Application.h"

int main() {
    TApplication application;
    CreateLabForms(application);
    return application.Run();
}
