// Boxes and the input query. The boxes are the platform's message boxes,
// so tests answer them with queueMessageBoxAnswers and read them in the
// box log. InputQuery is a small modal form ("InputQueryForm" with the
// edit "Value" and the buttons "OKButton" and "CancelButton"), driven in
// tests by QueueModalScript.
#pragma once

#include "platform/forms/Form.h"

#include <string>

enum class TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };
enum TMsgDlgButton : unsigned {
    mbYes = 1,
    mbNo = 2,
    mbOK = 4,
    mbCancel = 8,
    mbAbort = 16,
    mbRetry = 32,
    mbIgnore = 64
};
using TMsgDlgButtons = unsigned;
constexpr TMsgDlgButtons mbYesNo = mbYes | mbNo;
constexpr TMsgDlgButtons mbYesNoCancel = mbYes | mbNo | mbCancel;
constexpr TMsgDlgButtons mbOKCancel = mbOK | mbCancel;

// An information box with OK, captioned with the application's title.
void ShowMessage(const std::string& text);
// A box of the type's icon and caption ("Warning", "Error", "Information",
// "Confirmation", the title for mtCustom) with the buttons; the answer as
// a modal result (mrYes, mrNo, ...).
TModalResult MessageDlg(const std::string& text, TMsgDlgType type, TMsgDlgButtons buttons);
// True for OK, with value set to what was typed; false for Cancel, value unchanged.
bool InputQuery(const std::string& caption, const std::string& prompt, std::string& value);
std::string InputBox(const std::string& caption, const std::string& prompt, const std::string& fallback);
