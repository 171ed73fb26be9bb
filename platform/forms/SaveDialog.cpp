/*
 * Runs the inherited dialog in save mode, where the file need not exist but its folder must.
 */
#include "platform/forms/SaveDialog.h"

#include "platform/common_dialogs.h"

const TClassInfo& TSaveDialog::StaticClassInfo() {
    static const TClassInfo info("TSaveDialog", &TOpenDialog::StaticClassInfo());
    return info;
}

bool TSaveDialog::Execute() {
    return Run(true, OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST);
}
