// What tests use to act inside dialogs. A script is a list of steps queued
// for the next modal dialog: they run in order once the dialog exists and
// WM_INITDIALOG has run, with the messages they cause taken after each one,
// until one of them ends the dialog. A script that leaves the dialog open
// ends it with IDCANCEL. Scripts are used first in, first out, so a dialog
// opened by a step gets the next one. Every dialog asked for is logged.
#pragma once

#include "platform/dialogs.h"

#include <functional>
#include <string>
#include <vector>

using DialogStep = std::function<void(HWND dialog)>;
void queueDialogScript(std::vector<DialogStep> steps);

// Steps that act as the user would, by control id.
DialogStep setItemText(int id,
                       std::string text); // an edit's or a typed combo's text, with its change notification
DialogStep checkItem(int id, bool checked = true); // clicks the button when its state differs
DialogStep selectItem(int id, int index);          // a combo or list item, with its selection notification
DialogStep clickItem(int id);                      // BM_CLICK
// Steps that read what the dialog shows.
DialogStep readItemText(int id, std::string* text);
DialogStep readItemCheck(int id, UINT* state);
DialogStep readItemSelection(int id, int* index);                 // CB_GETCURSEL or LB_GETCURSEL
DialogStep readItemList(int id, std::vector<std::string>* items); // a combo's or list's items

struct DialogLogEntry {
    std::string name;    // the template name asked for; "#n" for a number
    std::string caption; // "" when there was no such template
    bool modal;          // DialogBox rather than CreateDialog
    INT_PTR result;      // EndDialog's result (modal), -1 for an unknown template
};
const std::vector<DialogLogEntry>& dialogLog();
void clearDialogLog(); // also drops the scripts still queued
