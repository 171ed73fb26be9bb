// The "Connector Properties" dialog (template 272) for one connector, the
// dialog parameter: its logic over the texts of its two typed combo boxes,
// and the dialog procedure that moves those texts in and out of the
// controls. The connection type is chosen (or made) by its exact name and
// the colour by its first matching colour name. The colour belongs to the
// type, so every wire of that type changes with it. Cancel changes nothing.
#include "platform/dialogs.h"
#include "sim/dravel.h"
#include "sim/model/connection_types.h"
#include "sim/model/node_windows.h"
#include "sim/model/wart.h"
#include "sim/shell/connector_window.h"

namespace {

// A colour outside the table gives an empty text, so the colour box then opens blank instead of
// showing a wrong name.
std::string colourNameOf(COLORREF colour) {
    int row = colourRowOf(colour);
    return row < 0 ? std::string() : connectionColours[row].name;
}

DialogTemplate connectorTemplate() {
    using K = DialogControlKind;
    DialogTemplate t;
    t.caption = "Connector Properties";
    t.x = 40;
    t.y = 40;
    t.width = 160;
    t.height = 66;
    t.style = DS_MODALFRAME;
    // A combo box's height includes its drop-down list, which is why both boxes are 80 high
    // although the rows stand 18 apart.
    t.controls = {
        {K::Static, -1, "Name:", 6, 8, 26, 10},
        {K::ComboBox, IDC_CONNECTOR_NAME, "", 34, 6, 120, 80, CBS_DROPDOWN | WS_TABSTOP | WS_GROUP},
        {K::Static, -1, "Color:", 6, 26, 26, 10},
        {K::ComboBox, IDC_CONNECTOR_COLOUR, "", 34, 24, 120, 80, CBS_DROPDOWN | WS_TABSTOP | WS_GROUP},
        {K::PushButton, IDOK, "OK", 34, 46, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP},
        {K::PushButton, IDCANCEL, "Cancel", 104, 46, 50, 14, WS_TABSTOP},
    };
    return t;
}

// The string is sized without the terminator, and the count passed is one more, so the terminating
// zero lands on the string's own final zero.
std::string itemText(HWND dialog, int id) {
    HWND item = GetDlgItem(dialog, id);
    std::string text(size_t(GetWindowTextLength(item)), '\0');
    GetWindowText(item, text.data(), int(text.size() + 1));
    return text;
}

// The text goes into the edit field separately from the list, so it may be a name that is no item
// of the list.
void fillCombo(HWND dialog, int id, const std::vector<std::string>& items, const std::string& text) {
    for (const std::string& item : items)
        SendDlgItemMessage(dialog, id, CB_ADDSTRING, 0, LPARAM(item.c_str()));
    SetDlgItemText(dialog, id, text.c_str());
}

// The name now chosen: the selected item after a selection, the typed text after an edit.
std::string chosenName(HWND dialog, WORD code) {
    // At CBN_SELCHANGE the edit field still holds the previous text, so the new name has to come
    // from the list. A negative index means nothing is selected, and the typed text is used.
    LRESULT index = SendDlgItemMessage(dialog, IDC_CONNECTOR_NAME, CB_GETCURSEL, 0, 0);
    if (code != CBN_SELCHANGE || index < 0) return itemText(dialog, IDC_CONNECTOR_NAME);
    std::string name(
        size_t(SendDlgItemMessage(dialog, IDC_CONNECTOR_NAME, CB_GETLBTEXTLEN, WPARAM(index), 0)), '\0');
    SendDlgItemMessage(dialog, IDC_CONNECTOR_NAME, CB_GETLBTEXT, WPARAM(index), LPARAM(name.data()));
    return name;
}

void initDialog(HWND dialog, Wart* wart) {
    // Stored first, because wartSetupDlg reads the connector back from here when OK arrives.
    SetWindowLongPtr(dialog, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(wart));
    ConnectorDialogFields fields = initConnectorDialog(wart);
    fillCombo(dialog, IDC_CONNECTOR_NAME, fields.names, fields.name);
    fillCombo(dialog, IDC_CONNECTOR_COLOUR, fields.colours, fields.colour);
    SetFocus(GetDlgItem(dialog, IDC_CONNECTOR_NAME));
    // Start 0 with end 0xFFFF (-1) selects the whole name, so typing replaces it.
    SendDlgItemMessage(dialog, IDC_CONNECTOR_NAME, CB_SETEDITSEL, 0, MAKELPARAM(0, 0xFFFF));
}

} // namespace

ConnectorDialogFields initConnectorDialog(Wart* wart) {
    ConnectorDialogFields fields;
    // Type 0 is left out of the list, but its name still appears in the edit field when the
    // connector has that type.
    for (unsigned i = 1; i < connectionTypeList.curSize; i++)
        fields.names.push_back(getConnectionType(int(i))->name);
    for (const ConnectionColour& row : connectionColours)
        fields.colours.push_back(row.name);
    const ConnectionType* type = getConnectionType(wart->typeIndex);
    fields.name = type->name;
    fields.colour = colourNameOf(type->colour);
    return fields;
}

// A name that is not yet a type gets type 0's colour, so the colour box has a suggestion while a
// new name is being typed.
std::string connectorDialogColourFor(const std::string& name) {
    int index = findConnectionType(name.c_str());
    return colourNameOf(getConnectionType(index < 0 ? 0 : index)->colour);
}

void applyConnectorDialog(Wart* wart, const ConnectorDialogFields& fields) {
    // The name is cut before the lookup, so the search and a newly made type use the same text. An
    // empty name stands for type 0.
    std::string name = fields.name.substr(0, CONNECTION_TYPE_NAME_LIMIT);
    int index = name.empty() ? 0 : findConnectionType(name.c_str());
    if (index < 0) index = addConnectionType(name.c_str(), 0, 0);
    wart->typeIndex = index;
    // The colour is written to the type for found and new types alike. A colour text that matches
    // no row stores 0, which is black.
    int row = findConnectionColour(fields.colour.c_str());
    getConnectionType(index)->colour = row < 0 ? 0 : connectionColours[row].value;
    invalidateWin(wart->win);
}

INT_PTR wartSetupDlg(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    // Null until WM_INITDIALOG has stored the connector; only the OK branch uses it.
    Wart* wart = reinterpret_cast<Wart*>(GetWindowLongPtr(dialog, GWLP_USERDATA));
    switch (message) {
    case WM_INITDIALOG:
        initDialog(dialog, reinterpret_cast<Wart*>(lParam));
        return FALSE; // the focus is set
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDC_CONNECTOR_NAME:
            if (HIWORD(wParam) != CBN_SELCHANGE && HIWORD(wParam) != CBN_EDITCHANGE) return FALSE;
            // A change of name overwrites the colour box, including a colour picked before it. To
            // give a type another colour, the name has to be settled first.
            SetDlgItemText(dialog, IDC_CONNECTOR_COLOUR,
                           connectorDialogColourFor(chosenName(dialog, HIWORD(wParam))).c_str());
            return TRUE;
        case IDOK: {
            ConnectorDialogFields fields;
            // Both texts are read while the controls still exist, then applied, and only then is
            // the dialog ended.
            fields.name = itemText(dialog, IDC_CONNECTOR_NAME);
            fields.colour = itemText(dialog, IDC_CONNECTOR_COLOUR);
            applyConnectorDialog(wart, fields);
            EndDialog(dialog, IDOK);
            return TRUE;
        }
        case IDCANCEL:
            EndDialog(dialog, IDCANCEL);
            return TRUE;
        }
        return FALSE;
    }
    return FALSE;
}

// The template is registered on the first opening and found again on later ones. The result is the
// IDOK or IDCANCEL that wartSetupDlg passes to EndDialog.
INT_PTR openConnectorDialog(Wart* wart) {
    const char* name = MAKEINTRESOURCE(CONNECTOR_DIALOG_ID);
    if (!findDialogTemplate(name)) registerDialogTemplate(name, connectorTemplate());
    return DialogBoxParam(nullptr, name, wart->win, wartSetupDlg, reinterpret_cast<LPARAM>(wart));
}
