// Dialog field tables. A table is walked row by row until a row of type 0;
// each row addresses its value only as the caller's record plus the row's
// offset, so the walk never keeps a pointer into a record. Radio groups are
// runs of rows with one offset, led by a DLGF_INT row: the group spans the
// button ids from its first row to its last and the record holds the id of
// the checked one. An unknown type ends the walk at its row. A control the
// dialog does not have reads as empty, and that empty value is stored.
#include "sim/shell/dialog_fields.h"

#include "platform/dialogs.h"
#include "sim/model/aux_records.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <utility>

namespace {

constexpr int FIELD_TEXT_SIZE = 64; // an expression or a number is read up to 63 characters

template <typename T> T* fieldOf(void* record, const DlgField& row) {
    return reinterpret_cast<T*>(static_cast<char*>(record) + row.offset);
}

int typeOf(const DlgField& row) {
    return row.type & 0xFF;
}

// The index of the group's last row: the rows after i with i's offset.
int groupEnd(const DlgField* table, int i) {
    int last = i;
    while (typeOf(table[last + 1]) != 0 && table[last + 1].offset == table[i].offset)
        last++;
    return last;
}

void setIntField(HWND dialog, const DlgField* table, int first, int last, void* record) {
    int32_t* value = fieldOf<int32_t>(record, table[first]);
    if (last == first) {
        SetDlgItemInt(dialog, table[first].controlId, UINT(*value), FALSE);
        return;
    }
    int lowId = table[first].controlId, highId = table[last].controlId;
    if (*value < lowId) *value = lowId;
    CheckRadioButton(dialog, lowId, highId, *value);
}

void getIntField(HWND dialog, const DlgField* table, int first, int last, void* record) {
    int32_t* value = fieldOf<int32_t>(record, table[first]);
    if (last == first) {
        *value = int32_t(GetDlgItemInt(dialog, table[first].controlId, nullptr, FALSE));
        return;
    }
    for (int i = first; i <= last; i++)
        if (IsDlgButtonChecked(dialog, table[i].controlId) == BST_CHECKED) *value = table[i].controlId;
}

void fillCombo(HWND dialog, const DlgField& row, const int32_t* index) {
    auto items = reinterpret_cast<const char* const*>(row.extra);
    for (int i = 0; items && items[i]; i++)
        SendDlgItemMessage(dialog, row.controlId, CB_ADDSTRING, 0, LPARAM(items[i]));
    SendDlgItemMessage(dialog, row.controlId, CB_SETCURSEL, WPARAM(*index), 0);
}

} // namespace

void setDlgFields(HWND dialog, const DlgField* table, void* record) {
    if (!table || typeOf(table[0]) == 0) return;
    for (int i = 0; typeOf(table[i]) != 0; i++) {
        const DlgField& row = table[i];
        switch (typeOf(row)) {
        case DLGF_DOUBLE:
            setDlgDouble(dialog, row.controlId, *fieldOf<double>(record, row));
            break;
        case DLGF_INT: {
            int last = groupEnd(table, i);
            setIntField(dialog, table, i, last, record);
            i = last;
            break;
        }
        case DLGF_CHECK:
            CheckDlgButton(dialog, row.controlId, *fieldOf<uint8_t>(record, row));
            break;
        case DLGF_TEXT:
            SetDlgItemText(dialog, row.controlId, fieldOf<char>(record, row));
            break;
        case DLGF_COMBO:
            fillCombo(dialog, row, fieldOf<int32_t>(record, row));
            break;
        default:
            return;
        }
    }
    if (typeOf(table[0]) == DLGF_CHECK) return;
    SendDlgItemMessage(dialog, table[0].controlId, EM_SETSEL, 0, LPARAM(-1));
    focusDlgItem(dialog, table[0].controlId);
}

void getDlgFields(HWND dialog, const DlgField* table, void* record) {
    if (!table) return;
    for (int i = 0; typeOf(table[i]) != 0; i++) {
        const DlgField& row = table[i];
        switch (typeOf(row)) {
        case DLGF_DOUBLE:
            *fieldOf<double>(record, row) = getDlgDouble(dialog, row.controlId);
            break;
        case DLGF_INT: {
            int last = groupEnd(table, i);
            getIntField(dialog, table, i, last, record);
            i = last;
            break;
        }
        case DLGF_CHECK:
            *fieldOf<uint8_t>(record, row) = uint8_t(IsDlgButtonChecked(dialog, row.controlId));
            break;
        case DLGF_TEXT:
            if (row.extra > 0)
                GetDlgItemText(dialog, row.controlId, fieldOf<char>(record, row), int(row.extra));
            break;
        case DLGF_COMBO:
            *fieldOf<int32_t>(record, row) =
                int32_t(SendDlgItemMessage(dialog, row.controlId, CB_GETCURSEL, 0, 0));
            break;
        default:
            return;
        }
    }
}

void setDlgDouble(HWND dialog, int id, double value) {
    char text[FIELD_TEXT_SIZE];
    std::snprintf(text, sizeof text, "%.10g", value);
    SetDlgItemText(dialog, id, text);
}

double getDlgDouble(HWND dialog, int id) {
    char text[FIELD_TEXT_SIZE] = "";
    GetDlgItemText(dialog, id, text, sizeof text);
    return C_expression(text);
}

void setDlgLong(HWND dialog, int id, int32_t value) {
    char text[FIELD_TEXT_SIZE];
    std::snprintf(text, sizeof text, "%ld", long(value));
    SetDlgItemText(dialog, id, text);
}

// Leading white space, one sign, then digits up to the first non-digit; a
// value beyond 32 bits is held at the nearest end of the range.
int32_t getDlgLong(HWND dialog, int id) {
    char text[FIELD_TEXT_SIZE] = "";
    GetDlgItemText(dialog, id, text, sizeof text);
    const char* p = text;
    while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r' || *p == '\f' || *p == '\v')
        p++;
    bool negative = *p == '-';
    if (*p == '-' || *p == '+') p++;
    int64_t magnitude = 0;
    for (; *p >= '0' && *p <= '9'; p++)
        if (magnitude <= INT64_C(0x80000000)) magnitude = magnitude * 10 + (*p - '0');
    int64_t value = negative ? -magnitude : magnitude;
    if (value > INT32_MAX) return INT32_MAX;
    if (value < INT32_MIN) return INT32_MIN;
    return int32_t(value);
}

void focusDlgItem(HWND dialog, int id) {
    if (HWND item = GetDlgItem(dialog, id)) SetFocus(item);
}

void enableDlgItemPair(HWND dialog, int id, int enable) {
    for (int k : {id, id + 1})
        if (HWND item = GetDlgItem(dialog, k)) EnableWindow(item, enable ? TRUE : FALSE);
}

void swapAxisRanges(AxisRange* a, AxisRange* b) {
    if (a && b) std::swap(*a, *b);
}
