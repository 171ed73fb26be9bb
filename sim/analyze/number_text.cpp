// Numbers are converted under a "C" locale of their own, so a program that
// switched its numeric locale still writes "0.5" and reads it back.
#include "sim/analyze/number_text.h"

#include "sim/analyze/addon_state.h"

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <locale.h>
#include <string>

namespace {

locale_t cLocale() {
    static locale_t c = newlocale(LC_ALL_MASK, "C", locale_t(0));
    return c;
}

// Makes the "C" locale current for this thread for a scope.
class CLocaleScope {
public:
    CLocaleScope() : saved(uselocale(cLocale())) {}
    ~CLocaleScope() { uselocale(saved); }
    CLocaleScope(const CLocaleScope&) = delete;
    CLocaleScope& operator=(const CLocaleScope&) = delete;

private:
    locale_t saved;
};

void dropTrailingZeros(std::string& digits) {
    if (digits.find('.') == std::string::npos) return;
    while (!digits.empty() && digits.back() == '0')
        digits.pop_back();
}

// The p significant digits of x, in the exponent or the fixed form.
std::string roundedText(double x, int p) {
    CLocaleScope c;
    char buffer[512];
    std::snprintf(buffer, sizeof buffer, "%.*e", p - 1, x);
    const char* e = std::strchr(buffer, 'e');
    if (!e) return buffer; // inf or nan
    const int exponent = std::atoi(e + 1);
    if (exponent < -1 || exponent >= p) {
        std::string mantissa(buffer, size_t(e - buffer));
        if (mantissa.find('.') == std::string::npos) mantissa += '.';
        dropTrailingZeros(mantissa);
        std::snprintf(buffer, sizeof buffer, "e%c%03d", exponent < 0 ? '-' : '+', std::abs(exponent));
        return mantissa + buffer;
    }
    std::snprintf(buffer, sizeof buffer, "%.*f", std::max(p - 1 - exponent, 0), x);
    std::string text = buffer;
    if (text.find('.') == std::string::npos) text += '.';
    dropTrailingZeros(text);
    return text;
}

} // namespace

const char* formatNumber(double x) {
    static std::string text;
    if (x == 0) x = 0; // no "-0"
    const int p = std::clamp(displayPrecision, DISPLAY_PRECISION_MIN, DISPLAY_PRECISION_MAX);
    const std::string rounded = roundedText(x, p);
    // Copied character by character: a zero after the sign that more text
    // follows is left out, and so is the first point when it ends the text
    // or comes before the exponent.
    const size_t sign = !rounded.empty() && rounded[0] == '-' ? 1 : 0;
    const size_t zero = rounded.size() > sign + 1 && rounded[sign] == '0' ? sign : std::string::npos;
    size_t point = rounded.find('.');
    if (point != std::string::npos && point + 1 < rounded.size() && rounded[point + 1] != 'e' &&
        rounded[point + 1] != 'E')
        point = std::string::npos;
    text.clear();
    for (size_t k = 0; k < rounded.size(); k++)
        if (k != zero && k != point) text += rounded[k];
    if (text.empty()) text.push_back('0');
    return text.c_str();
}

double readNumber(const char* text) {
    return strtod_l(text, nullptr, cLocale());
}

void setDlgNumber(HWND dialog, int id, double x) {
    SetDlgItemText(dialog, id, formatNumber(x));
}

double getDlgNumber(HWND dialog, int id) {
    char text[64] = "";
    GetDlgItemText(dialog, id, text, sizeof text);
    return readNumber(text);
}
