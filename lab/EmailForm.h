// TEmailForm (unit Email): mailing the results; the mailing itself is not
// built yet. The settings it mails with (server, sender) and its address
// book live in the Email section of the application INI file.
#pragma once

#include "platform/forms/Form.h"

#include <string>
#include <vector>

class TEmailForm : public TForm {
public:
    FORMS_CLASS
    explicit TEmailForm(TComponent* owner);
    ~TEmailForm() override;
    void SetApplicationName(const std::string& name) { ApplicationName = name; }
    void SetSimulationFile(const std::string& file) { SimulationFile = file; }
    std::string ApplicationName, SimulationFile;
    std::vector<std::string> AddressBook;
};

// The e-mail settings of the program.
struct TEmailSettings {
    std::string MailServer, Sender;
};
TEmailSettings& EmailSettings();

// The application's instance, null until it is made.
extern TEmailForm* EmailForm;

// The Email section of the application INI file: MailServer, Sender,
// AddressCount and Address0 .. Address<count - 1>. Reading appends the
// addresses to the e-mail form's book; writing erases the section first.
void ReadEmailSettings(const std::string& appIni);
void WriteEmailSettings(const std::string& appIni);
