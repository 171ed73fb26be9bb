/*
 * Opens the print dialog with the printer's current file name and the stored number of copies. On
 * OK the file name goes to the shared Printer() and the copies stay here; on cancel neither
 * changes.
 */
#include "platform/forms/PrintDialog.h"

#include "platform/common_dialogs.h"
#include "platform/forms/Application.h"
#include "platform/forms/Form.h"
#include "platform/forms/Printer.h"

const TClassInfo& TPrintDialog::StaticClassInfo() {
    static const TClassInfo info("TPrintDialog", &TComponent::StaticClassInfo(), [](TClassInfo& c) {
        c.Int<TPrintDialog>("Copies", &TPrintDialog::Copies, &TPrintDialog::SetCopies);
    });
    return info;
}

bool TPrintDialog::Execute() {
    PRINTDLG print;
    print.hwndOwner = MainFormWindow();
    print.outputFile = Printer().FileName();
    print.copies = Copies_;
    if (!PrintDlg(&print)) return false;
    Printer().SetFileName(print.outputFile);
    Copies_ = print.copies;
    return true;
}
