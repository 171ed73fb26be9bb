#include "platform/forms/Color.h"

#include "platform/forms/Exception.h"
#include "platform/forms/NumberText.h"
#include "platform/gdi.h"

#include <cstdio>
#include <strings.h>

namespace {

struct NamedColor {
    TColor color;
    const char* name;
};

// Searched in order, so of two names for one value the first is written.
const NamedColor namedColors[] = {
    {clBlack, "clBlack"},
    {clMaroon, "clMaroon"},
    {clGreen, "clGreen"},
    {clOlive, "clOlive"},
    {clNavy, "clNavy"},
    {clPurple, "clPurple"},
    {clTeal, "clTeal"},
    {clGray, "clGray"},
    {clSilver, "clSilver"},
    {clRed, "clRed"},
    {clLime, "clLime"},
    {clYellow, "clYellow"},
    {clBlue, "clBlue"},
    {clFuchsia, "clFuchsia"},
    {clAqua, "clAqua"},
    {clWhite, "clWhite"},
    {clMoneyGreen, "clMoneyGreen"},
    {clSkyBlue, "clSkyBlue"},
    {clCream, "clCream"},
    {clMedGray, "clMedGray"},
    {clLtGray, "clLtGray"},
    {clDkGray, "clDkGray"},
    {clNone, "clNone"},
    {clDefault, "clDefault"},
    {clScrollBar, "clScrollBar"},
    {clBackground, "clBackground"},
    {clActiveCaption, "clActiveCaption"},
    {clInactiveCaption, "clInactiveCaption"},
    {clMenu, "clMenu"},
    {clWindow, "clWindow"},
    {clWindowFrame, "clWindowFrame"},
    {clMenuText, "clMenuText"},
    {clWindowText, "clWindowText"},
    {clCaptionText, "clCaptionText"},
    {clActiveBorder, "clActiveBorder"},
    {clInactiveBorder, "clInactiveBorder"},
    {clAppWorkSpace, "clAppWorkSpace"},
    {clHighlight, "clHighlight"},
    {clHighlightText, "clHighlightText"},
    {clBtnFace, "clBtnFace"},
    {clBtnShadow, "clBtnShadow"},
    {clGrayText, "clGrayText"},
    {clBtnText, "clBtnText"},
    {clInactiveCaptionText, "clInactiveCaptionText"},
    {clBtnHighlight, "clBtnHighlight"},
    {cl3DDkShadow, "cl3DDkShadow"},
    {cl3DLight, "cl3DLight"},
    {clInfoText, "clInfoText"},
    {clInfoBk, "clInfoBk"},
};

} // namespace

uint32_t ColorToRGB(TColor color) {
    if (color == clNone || color == clDefault) return RGB(255, 255, 255);
    if (color & clSystemColor) {
        int index = color & 0xFF;
        switch (index) {
        case 21:
            return RGB(0, 0, 0);
        case 22:
            return RGB(223, 223, 223);
        case 23:
            return RGB(0, 0, 0);
        case 24:
            return RGB(255, 255, 225);
        default:
            return GetSysColor(index);
        }
    }
    return uint32_t(color) & 0xFFFFFF;
}

std::string ColorToString(TColor color) {
    for (const NamedColor& n : namedColors)
        if (n.color == color) return n.name;
    char text[16];
    std::snprintf(text, sizeof text, "$%08X", unsigned(color));
    return text;
}

bool IdentToColor(const std::string& name, TColor* color) {
    for (const NamedColor& n : namedColors)
        if (strcasecmp(n.name, name.c_str()) == 0) {
            *color = n.color;
            return true;
        }
    return false;
}

TColor StringToColor(const std::string& text) {
    TColor c = 0;
    if (IdentToColor(text, &c)) return c;
    int v = 0;
    if (TryStrToInt(text, &v)) return v;
    throw EConvertError("'" + text + "' is not a valid colour");
}
