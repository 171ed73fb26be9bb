/*
 * Keeps the error form reachable through a global pointer and looks up an error number's page in
 * the teacher kit's grid, read afresh at each call.
 */
#include "lab/ErrorForm.h"

#include "lab/TeacherKitForm.h"
#include "lab/Utils.h"
#include "platform/forms/NumberText.h"
#include "platform/forms/StringGrid.h"

TErrorForm* ErrorForm = nullptr;

const TClassInfo& TErrorForm::StaticClassInfo() {
    static const TClassInfo info("TErrorForm", &TForm::StaticClassInfo());
    return info;
}

TErrorForm::TErrorForm(TComponent* owner) : TForm(owner) {
    SetName("ErrorForm");
    SetCaption("Error");
    ErrorForm = this;
}

TErrorForm::~TErrorForm() {
    // A later instance may have taken over the pointer; it is then left alone.
    if (ErrorForm == this) ErrorForm = nullptr;
}

std::string FindErrorPage(int number) {
    if (!TeacherKitForm) return "";
    TStringGrid* grid = TeacherKitForm->ErrorGrid;
    // Row 0 is skipped. Cells that do not parse as a number match nothing, and of duplicate
    // numbers the first row wins.
    for (int row = 1; row < grid->RowCount(); row++) {
        int condition = 0;
        if (TryStrToInt(Trim(grid->Cells(0, row)), &condition) && condition == number)
            return grid->Cells(1, row);
    }
    return "";
}
