// TEmailForm (unit Email): mailing the results; not built yet.
#pragma once

#include "platform/forms/Form.h"

#include <string>

class TEmailForm : public TForm {
public:
    FORMS_CLASS
    explicit TEmailForm(TComponent* owner);
    ~TEmailForm() override;
    void SetApplicationName(const std::string& name) { ApplicationName = name; }
    void SetSimulationFile(const std::string& file) { SimulationFile = file; }
    std::string ApplicationName, SimulationFile;
};

// The application's instance, null until it is made.
extern TEmailForm* EmailForm;

// The Email section of the application INI file.
void ReadEmailSettings(const std::string& appIni);
void WriteEmailSettings(const std::string& appIni);
