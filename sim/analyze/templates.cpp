// The add-on's own dialog templates, registered with the program's dialog
// layer when the library is loaded. Names are looked up without regard to
// case; ids are the ones the dialog procedures address.
#include "sim/analyze/templates.h"

#include "sim/dravel.h"

namespace {

using K = DialogControlKind;
// Preferences groups check themselves; the Linearize choice is checked by
// its dialog procedure.
constexpr DWORD RADIO = WS_TABSTOP;
// WS_GROUP opens a group that runs to the next control carrying the style, so only the first
// button of each set has it.
constexpr DWORD FIRST_RADIO = RADIO | WS_GROUP;
// A plain BS_RADIOBUTTON does not change its mark when clicked. WS_GROUP is added to the first
// choice only, which keeps both in one group.
constexpr DWORD CHOICE = BS_RADIOBUTTON | WS_TABSTOP;

// Fields 200, 201 and 203 are filled and read by prefDlgFun. The radio ids of one group must stay
// consecutive, since the shell walks them from the group's first id by its count; the order on the
// dialog is free, so 211 can stand above 210.
DialogTemplate preferences() {
    return {"Analysis Preferences",
            40,
            40,
            220,
            150,
            0,
            {
                {K::GroupBox, -1, "Zero Threshold", 6, 4, 208, 44},
                {K::Static, -1, "Numerator:", 12, 16, 70, 10},
                {K::Edit, 200, "", 90, 14, 110, 12, WS_TABSTOP | WS_GROUP},
                {K::Static, -1, "Denominator:", 12, 32, 70, 10},
                {K::Edit, 201, "", 90, 30, 110, 12, WS_TABSTOP},
                {K::Static, -1, "Digits of Display Precision:", 12, 56, 110, 10},
                {K::Edit, 203, "", 130, 54, 40, 12, WS_TABSTOP},
                {K::GroupBox, -1, "Frequency Units", 6, 72, 84, 44},
                {K::RadioButton, 211, "Radians/Second", 12, 84, 74, 12, FIRST_RADIO},
                {K::RadioButton, 210, "Hertz", 12, 98, 74, 12, RADIO},
                {K::GroupBox, -1, "Phase", 94, 72, 58, 44},
                {K::RadioButton, 213, "Radians", 100, 84, 48, 12, FIRST_RADIO},
                {K::RadioButton, 212, "Degrees", 100, 98, 48, 12, RADIO},
                {K::GroupBox, -1, "Magnitude", 156, 72, 58, 44},
                {K::RadioButton, 216, "Log 10", 162, 84, 48, 12, FIRST_RADIO},
                {K::RadioButton, 215, "Decibels", 162, 98, 48, 12, RADIO},
                {K::PushButton, IDOK, "OK", 50, 126, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP},
                {K::PushButton, IDCANCEL, "Cancel", 120, 126, 50, 14, WS_TABSTOP},
            }};
}

// Static 100 is empty here and gets the version line from analyzeAbout when the dialog opens. That
// procedure also ends the dialog on IDCANCEL, though OK is the only button.
DialogTemplate banner() {
    return {"About Dravel/ANALYZE",
            40,
            40,
            200,
            110,
            0,
            {
                {K::Static, -1, "Dravel/ANALYZE", 10, 8, 180, 12, SS_CENTER},
                {K::Static, 100, "", 10, 22, 180, 12, SS_CENTER},
                {K::Static, -1, "", 10, 38, 180, 1},
                {K::Static, -1, "Linear analysis of block diagrams: linearization, transfer functions,", 10,
                 44, 180, 10, SS_CENTER},
                {K::Static, -1, "poles and zeros, frequency response and root locus.", 10, 56, 180, 10,
                 SS_CENTER},
                {K::PushButton, IDOK, "OK", 75, 86, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP},
            }};
}

// 207 and 208 choose between file and screen. The button 234 has the same number as the shell's
// CMD_LIN_REF_POINT, so the two have to be changed together. ES_AUTOHSCROLL lets a path longer
// than the visible field be typed.
DialogTemplate linearize() {
    return {"System Linearization",
            40,
            40,
            220,
            112,
            0,
            {
                {K::Static, -1, "Result File:", 8, 10, 48, 10},
                {K::Edit, 101, "", 60, 8, 152, 12, WS_TABSTOP | WS_GROUP | ES_AUTOHSCROLL},
                {K::GroupBox, -1, "Output Selection", 8, 26, 204, 42},
                {K::RadioButton, 207, "Linearize to .m File", 14, 38, 190, 12, CHOICE | WS_GROUP},
                {K::RadioButton, 208, "Linearize to Screen Display", 14, 52, 190, 12, CHOICE},
                {K::PushButton, 234, "Select Input/Output Points", 8, 74, 204, 14, WS_TABSTOP | WS_GROUP},
                {K::PushButton, IDOK, "OK", 40, 94, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP},
                {K::PushButton, IDCANCEL, "Cancel", 130, 94, 50, 14, WS_TABSTOP},
            }};
}

} // namespace

// Runs when the library loads, and again from dBox when a template name is no longer found; all
// three are then registered anew, whichever one was asked for. A new dialog shown through dBox
// needs its entry here.
void registerAddonTemplates() {
    registerDialogTemplate(PREFERENCES_TEMPLATE, preferences());
    registerDialogTemplate(BANNER_TEMPLATE, banner());
    registerDialogTemplate(LINEARIZE_TEMPLATE, linearize());
}
