#include "platform/forms/Dialogs.h"

#include "platform/forms/Application.h"
#include "platform/forms/Button.h"
#include "platform/forms/Edit.h"
#include "platform/forms/Label.h"
#include "platform/msgbox.h"

namespace {

std::string title() {
    return Application ? Application->Title() : "";
}

// The form of InputQuery: a prompt, an edit and OK and Cancel.
class TInputQueryForm : public TForm {
public:
    TInputQueryForm(const std::string& caption, const std::string& prompt, const std::string& value)
        : TForm(nullptr) {
        BeginLoading();
        SetName("InputQueryForm");
        SetCaption(caption);
        SetBorderStyle(TFormBorderStyle::bsDialog);
        SetPosition(TPosition::poScreenCenter);
        SetClientWidth(280);
        SetClientHeight(96);
        auto* label = new TLabel(this);
        label->SetName("Prompt");
        label->SetParent(this);
        label->SetBounds(8, 8, 264, 13);
        label->SetCaption(prompt);
        Value = new TEdit(this);
        Value->SetName("Value");
        Value->SetParent(this);
        Value->SetBounds(8, 28, 264, 21);
        Value->SetText(value);
        auto* ok = new TButton(this);
        ok->SetName("OKButton");
        ok->SetParent(this);
        ok->SetBounds(116, 62, 75, 25);
        ok->SetCaption("OK");
        ok->SetDefault(true);
        ok->SetModalResult(mrOk);
        auto* cancel = new TButton(this);
        cancel->SetName("CancelButton");
        cancel->SetParent(this);
        cancel->SetBounds(197, 62, 75, 25);
        cancel->SetCaption("Cancel");
        cancel->SetCancel(true);
        cancel->SetModalResult(mrCancel);
        EndLoading();
    }
    TEdit* Value;
};

} // namespace

void ShowMessage(const std::string& text) {
    MessageBox(MainFormWindow(), text.c_str(), title().c_str(), MB_OK);
}

TModalResult MessageDlg(const std::string& text, TMsgDlgType type, TMsgDlgButtons buttons) {
    UINT style = MB_OK;
    if ((buttons & mbYes) && (buttons & mbNo))
        style = (buttons & mbCancel) ? MB_YESNOCANCEL : MB_YESNO;
    else if (buttons & mbAbort)
        style = MB_ABORTRETRYIGNORE;
    else if (buttons & mbRetry)
        style = MB_RETRYCANCEL;
    else if ((buttons & mbOK) && (buttons & mbCancel))
        style = MB_OKCANCEL;
    const char* caption = "";
    switch (type) {
    case TMsgDlgType::mtWarning:
        style |= MB_ICONWARNING, caption = "Warning";
        break;
    case TMsgDlgType::mtError:
        style |= MB_ICONERROR, caption = "Error";
        break;
    case TMsgDlgType::mtInformation:
        style |= MB_ICONINFORMATION, caption = "Information";
        break;
    case TMsgDlgType::mtConfirmation:
        style |= MB_ICONQUESTION, caption = "Confirmation";
        break;
    case TMsgDlgType::mtCustom:
        break;
    }
    std::string shown = type == TMsgDlgType::mtCustom ? title() : caption;
    return MessageBox(MainFormWindow(), text.c_str(), shown.c_str(), style);
}

bool InputQuery(const std::string& caption, const std::string& prompt, std::string& value) {
    TInputQueryForm form(caption, prompt, value);
    if (form.ShowModal() != mrOk) return false;
    value = form.Value->Text();
    return true;
}

std::string InputBox(const std::string& caption, const std::string& prompt, const std::string& fallback) {
    std::string value = fallback;
    InputQuery(caption, prompt, value);
    return value;
}
