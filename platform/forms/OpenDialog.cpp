/*
 * Shows the platform's file dialog with the component's properties as input and takes the user's
 * choice back into them. Execute picks the flags and hands over to Run, which the save dialog also
 * uses.
 */
#include "platform/forms/OpenDialog.h"

#include "platform/common_dialogs.h"
#include "platform/forms/Application.h"
#include "platform/forms/Form.h"

const TClassInfo& TOpenDialog::StaticClassInfo() {
    static const TClassInfo info("TOpenDialog", &TComponent::StaticClassInfo(), [](TClassInfo& c) {
        c.String<TOpenDialog>("FileName", &TOpenDialog::FileName, &TOpenDialog::SetFileName);
        c.String<TOpenDialog>("Filter", &TOpenDialog::Filter, &TOpenDialog::SetFilter);
        c.Int<TOpenDialog>("FilterIndex", &TOpenDialog::FilterIndex, &TOpenDialog::SetFilterIndex);
        c.String<TOpenDialog>("InitialDir", &TOpenDialog::InitialDir, &TOpenDialog::SetInitialDir);
        c.String<TOpenDialog>("Title", &TOpenDialog::Title, &TOpenDialog::SetTitle);
        c.String<TOpenDialog>("DefaultExt", &TOpenDialog::DefaultExt, &TOpenDialog::SetDefaultExt);
    });
    return info;
}

// Returns false on cancel or failure and then leaves FileName_ and FilterIndex_ as they were.
bool TOpenDialog::Run(bool save, unsigned flags) {
    // "A|*.x|B|*.y" becomes the platform's NUL-separated pairs.
    std::string filter = Filter_;
    for (char& c : filter)
        if (c == '|') c = '\0';
    // The list ends with an empty string: "A|*.x" becomes A, NUL, *.x, NUL, NUL.
    filter.append(2, '\0');
    OPENFILENAME ofn;
    ofn.hwndOwner = MainFormWindow();
    // The pointer leads into the local string, which therefore has to outlive the dialog call
    // below.
    ofn.lpstrFilter = Filter_.empty() ? nullptr : filter.c_str();
    ofn.nFilterIndex = FilterIndex_;
    ofn.file = FileName_;
    ofn.initialDir = InitialDir_;
    ofn.title = Title_;
    ofn.defaultExt = DefaultExt_;
    ofn.Flags = flags;
    if (!(save ? GetSaveFileName(&ofn) : GetOpenFileName(&ofn))) return false;
    // Both are stored, so the next run starts with the last file and filter.
    FileName_ = ofn.file;
    FilterIndex_ = ofn.nFilterIndex;
    return true;
}

bool TOpenDialog::Execute() {
    return Run(false, OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST);
}
