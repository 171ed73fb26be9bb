// What the message box files share: the buttons of a box type, its default
// answer, a text as shown to a person, and the box put before a person.
#pragma once

#include "platform/msgbox.h"

#include <string>
#include <vector>

std::vector<int> messageBoxButtons(UINT type); // the answers of its buttons, in the order shown
int messageBoxDefault(UINT type);              // MB_DEFBUTTONn's button; the first when there is no nth
// Control characters other than line ends and tabs as \xHH, so that a name
// taken from a file or the command line cannot drive a terminal.
std::string printableText(const std::string& text);

// msgbox_dialog.cpp: the box as a modal dialog owned by owner; the button
// that closed it, or 0 when the dialog could not be made.
int runMessageBoxDialog(HWND owner, const std::string& text, const std::string& caption, UINT type);
