/*
 * Sets up the mail window and moves the mail settings between the ini file and memory. Server and
 * sender live in one shared object that needs no window; the address book belongs to the form.
 */
#include "lab/EmailForm.h"

#include "platform/forms/IniFile.h"

TEmailForm* EmailForm = nullptr;

const TClassInfo& TEmailForm::StaticClassInfo() {
    static const TClassInfo info("TEmailForm", &TForm::StaticClassInfo());
    return info;
}

TEmailForm::TEmailForm(TComponent* owner) : TForm(owner) {
    SetName("EmailForm");
    SetCaption("Send Email");
    EmailForm = this;
}

TEmailForm::~TEmailForm() {
    if (EmailForm == this) EmailForm = nullptr;
}

TEmailSettings& EmailSettings() {
    static TEmailSettings settings;
    return settings;
}

void ReadEmailSettings(const std::string& appIni) {
    TIniFile ini(appIni);
    EmailSettings().MailServer = ini.ReadString("Email", "MailServer", "");
    EmailSettings().Sender = ini.ReadString("Email", "Sender", "");
    int count = ini.ReadInteger("Email", "AddressCount", 0);
    // The addresses have no place without the form, so it must be made before this call for them
    // to be read.
    if (!EmailForm) return;
    for (int i = 0; i < count; i++)
        EmailForm->AddressBook.push_back(ini.ReadString("Email", "Address" + std::to_string(i), ""));
}

void WriteEmailSettings(const std::string& appIni) {
    TIniFile ini(appIni);
    // Removes keys of a longer earlier list: going from 5 addresses to 3, Address3 and Address4
    // would otherwise stay.
    ini.EraseSection("Email");
    ini.WriteString("Email", "MailServer", EmailSettings().MailServer);
    ini.WriteString("Email", "Sender", EmailSettings().Sender);
    const std::vector<std::string> none;
    const std::vector<std::string>& book = EmailForm ? EmailForm->AddressBook : none;
    ini.WriteInteger("Email", "AddressCount", int(book.size()));
    for (size_t i = 0; i < book.size(); i++)
        ini.WriteString("Email", "Address" + std::to_string(i), book[i]);
}
