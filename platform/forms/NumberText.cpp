// Number texts. std::to_chars and std::from_chars are used throughout
// because they ignore the C locale: whatever a library does to
// setlocale, these texts stay the same.
#include "platform/forms/NumberText.h"

#include "platform/forms/Exception.h"

#include <algorithm>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <langinfo.h>
#include <limits>
#include <locale.h>

namespace {

// The significant digits and the exponent e of 0.d1d2... x 10^e for the
// value rounded to p digits.
struct Digits {
    std::string digits; // p digits, no sign
    int exponent = 0;   // e
};

// Takes the digits from scientific notation: 0.00123 to 3 digits prints as "1.23e-03", giving
// digits "123" and exponent -2. The magnitude must be finite and not negative, or the sign or a
// missing "e" would spoil the parse.
Digits digitsOf(double magnitude, int precision) {
    char buffer[64];
    auto r = std::to_chars(buffer, buffer + sizeof buffer, magnitude, std::chars_format::scientific,
                           precision - 1);
    std::string text(buffer, r.ptr);
    Digits d;
    size_t e = text.find('e');
    for (size_t i = 0; i < e; i++)
        if (text[i] != '.') d.digits += text[i];
    // One more than the printed exponent, since that one belongs to d.ddd and this one to 0.ddd.
    d.exponent = std::atoi(text.c_str() + e + 1) + 1;
    return d;
}

// digitsOf(magnitude, precision).exponent, without making the digits.
int exponentOf(double magnitude, int precision) {
    // The extra byte holds the terminator that strchr and atoi need; to_chars writes none.
    char buffer[65];
    auto r = std::to_chars(buffer, buffer + 64, magnitude, std::chars_format::scientific, precision - 1);
    *r.ptr = '\0';
    const char* e = std::strchr(buffer, 'e');
    return e ? std::atoi(e + 1) + 1 : 1;
}

std::string special(double value) {
    if (std::isnan(value)) return "NAN";
    return value < 0 ? "-INF" : "INF";
}

// Zero is answered early, which also drops the sign of -0. Precision is held to 1..17, as 17
// significant digits are enough to tell any two doubles apart.
std::string general(double value, int precision, char separator) {
    if (!std::isfinite(value)) return special(value);
    if (value == 0) return "0";
    precision = std::clamp(precision, 1, 17);
    Digits d = digitsOf(std::fabs(value), precision);
    while (d.digits.size() > 1 && d.digits.back() == '0')
        d.digits.pop_back();
    std::string out = value < 0 ? "-" : "";
    int e = d.exponent;
    // The exponent is the place of the separator within the digits. 0.00123 has e = -2 and gives
    // "0." + "00" + "123"; 12.5 has digits "125" and e = 2 and is split into "12.5"; 1200 has
    // digits "12" and e = 4 and is filled up with two zeros. 0.0000123 has e = -4 and leaves this
    // branch as "1.23E-5".
    if (e >= -3 && e <= precision) {
        if (e <= 0) {
            out += "0";
            out += separator;
            out += std::string(size_t(-e), '0') + d.digits;
        } else if (size_t(e) >= d.digits.size()) {
            out += d.digits + std::string(size_t(e) - d.digits.size(), '0');
        } else {
            out += d.digits.substr(0, size_t(e));
            out += separator;
            out += d.digits.substr(size_t(e));
        }
        return out;
    }
    out += d.digits[0];
    if (d.digits.size() > 1) {
        out += separator;
        out += d.digits.substr(1);
    }
    return out + "E" + std::to_string(e - 1);
}

// Unlike general, it keeps trailing zeros and writes a plus sign: 1200 with precision 3 and 2
// exponent digits gives "1.20E+03". expDigits is a minimum, so a longer exponent is not cut.
std::string exponent(double value, int precision, int expDigits, char separator) {
    if (!std::isfinite(value)) return special(value);
    precision = std::clamp(precision, 1, 17);
    // Zero gets its digits by hand, with exponent 1 so that E+00 comes out after the subtraction
    // below.
    Digits d =
        value == 0 ? Digits{std::string(size_t(precision), '0'), 1} : digitsOf(std::fabs(value), precision);
    std::string out = value < 0 ? "-" : "";
    out += d.digits[0];
    if (d.digits.size() > 1) {
        out += separator;
        out += d.digits.substr(1);
    }
    int e = d.exponent - 1;
    std::string digits = std::to_string(std::abs(e));
    if (int(digits.size()) < expDigits) digits.insert(0, size_t(expDigits) - digits.size(), '0');
    return out + "E" + (e < 0 ? "-" : "+") + digits;
}

std::string fixed(double value, int precision, int decimals, char separator) {
    if (!std::isfinite(value)) return special(value);
    precision = std::clamp(precision, 1, 17);
    // This limit also bounds the text: at most 18 digits before the point and 18 after, well
    // inside the buffer below.
    if (std::fabs(value) >= std::pow(10.0, precision)) return general(value, precision, separator);
    decimals = std::clamp(decimals, 0, 18);
    // Only `precision` digits are significant: decimals past them read 0,
    // not the binary value's tail (2.46 to 20 places is 2.4600..., not
    // 2.4599...96).
    int significant = decimals;
    // 2.46 with precision 3 and 5 decimals has exponent 1, so 3 - 1 = 2 decimals are real;
    // to_chars gives "2.46" and three zeros are added. The exponent is taken after rounding: 99.96
    // to 3 digits counts as 100, which leaves no real decimals.
    if (value != 0)
        significant = std::min(decimals, std::max(precision - exponentOf(std::fabs(value), precision), 0));
    char buffer[400];
    auto r = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, significant);
    std::string out(buffer, r.ptr);
    if (significant < decimals)
        out += (significant == 0 ? "." : "") + std::string(size_t(decimals - significant), '0');
    size_t dot = out.find('.');
    if (dot != std::string::npos) out[dot] = separator;
    // A negative value that rounds to nothing loses its sign: -0.001 to 2 decimals reads "0.00",
    // not "-0.00".
    if (out.find_first_not_of("-0.,") == std::string::npos && out[0] == '-') out.erase(0, 1);
    return out;
}

std::string trimmed(const std::string& s) {
    size_t a = s.find_first_not_of(" \t");
    if (a == std::string::npos) return "";
    return s.substr(a, s.find_last_not_of(" \t") - a + 1);
}

} // namespace

// The environment is read at the first call only. The reference is to shared settings, so a change
// made through it reaches every later call that uses the default argument.
TFormatSettings& FormatSettings() {
    static TFormatSettings settings{DecimalSeparatorOfLocale(UserNumericLocaleName())};
    return settings;
}

const TFormatSettings& FileFormatSettings() {
    static const TFormatSettings settings{'.'};
    return settings;
}

// The usual precedence of these variables; one that is set but empty counts as not set.
std::string UserNumericLocaleName() {
    for (const char* name : {"LC_ALL", "LC_NUMERIC", "LANG"})
        if (const char* value = std::getenv(name); value && *value) return value;
    return "C";
}

// A separate locale object is asked, so setlocale is not needed. A separator of more than one byte
// does not fit a char and becomes '.'. The character is copied out before freelocale, as the
// string belongs to the locale.
char DecimalSeparatorOfLocale(const std::string& localeName) {
    locale_t locale = newlocale(LC_NUMERIC_MASK, localeName.c_str(), locale_t(0));
    if (!locale) return '.';
    const char* radix = nl_langinfo_l(RADIXCHAR, locale);
    char separator = radix && radix[0] && !radix[1] ? radix[0] : '.';
    freelocale(locale);
    return separator;
}

// The meaning of digits depends on the format: the least number of exponent digits for ffExponent,
// the decimals for ffFixed, unused for ffGeneral.
std::string FloatToStrF(double value, TFloatFormat format, int precision, int digits,
                        const TFormatSettings& settings) {
    switch (format) {
    case TFloatFormat::ffExponent:
        return exponent(value, precision, digits, settings.DecimalSeparator);
    case TFloatFormat::ffFixed:
        return fixed(value, precision, digits, settings.DecimalSeparator);
    case TFloatFormat::ffGeneral:
        break;
    }
    return general(value, precision, settings.DecimalSeparator);
}

// Rounding to 15 digits hides binary noise, so 0.1 + 0.2 reads "0.3"; in return, not every double
// comes back bit for bit from its text.
std::string FloatToStr(double value, const TFormatSettings& settings) {
    return general(value, 15, settings.DecimalSeparator);
}

std::string FloatToFileText(double value) {
    return FloatToStr(value, FileFormatSettings());
}

std::string IntToStr(int64_t value) {
    return std::to_string(value);
}

// On failure it returns false and leaves *value as it was.
bool TryStrToFloat(const std::string& text, double* value, const TFormatSettings& settings) {
    std::string t = trimmed(text);
    if (t.empty()) return false;
    if (settings.DecimalSeparator != '.') {
        // With another separator in force a "." is refused rather than read as one: under ',' the
        // text "1,5" is 1.5 and "1.5" is no number.
        if (t.find('.') != std::string::npos) return false;
        for (char& c : t)
            if (c == settings.DecimalSeparator) c = '.';
    }
    const char* first = t.c_str();
    // from_chars does not accept a leading plus sign.
    if (*first == '+') first++;
    if (*first == '-' && first[1] == '+') return false;
    double v = 0;
    auto r = std::from_chars(first, t.c_str() + t.size(), v, std::chars_format::general);
    // The whole text must be used up, so "12abc" fails. For a number out of range from_chars still
    // moves past its characters, so such a text gets through to the next test.
    if (r.ptr != t.c_str() + t.size()) return false;
    if (r.ec == std::errc::result_out_of_range) {
        // Beyond the range of a double: too large reads as infinite, too
        // small as (signed) zero. The C reader tells which, under a "C"
        // locale of its own so the process's locale is left alone.
        static locale_t plain = newlocale(LC_NUMERIC_MASK, "C", locale_t(0));
        v = plain ? strtod_l(first, nullptr, plain) : ((*first == '-') ? -HUGE_VAL : HUGE_VAL);
    } else if (r.ec != std::errc()) {
        return false;
    }
    if (std::isnan(v) || std::isinf(v)) {
        // "nan" and "inf" are not number texts of the lab.
        if (r.ec == std::errc()) return false;
    }
    *value = v;
    return true;
}

double StrToFloat(const std::string& text, const TFormatSettings& settings) {
    double v = 0;
    if (!TryStrToFloat(text, &v, settings))
        throw EConvertError("'" + text + "' is not a valid floating point value");
    return v;
}

double FileTextToFloat(const std::string& text) {
    return StrToFloat(text, FileFormatSettings());
}

// Parses into 64 bits and narrows at the end, so values past the range of int are refused instead
// of wrapping. On failure *value is untouched.
bool TryStrToInt(const std::string& text, int* value) {
    std::string t = trimmed(text);
    bool negative = !t.empty() && t[0] == '-';
    size_t at = (!t.empty() && (t[0] == '-' || t[0] == '+')) ? 1 : 0;
    int base = 10;
    if (at < t.size() && t[at] == '$')
        base = 16, at++;
    else if (at + 1 < t.size() && t[at] == '0' && (t[at + 1] == 'x' || t[at + 1] == 'X'))
        base = 16, at += 2;
    if (at >= t.size()) return false;
    int64_t v = 0;
    auto r = std::from_chars(t.c_str() + at, t.c_str() + t.size(), v, base);
    if (r.ec != std::errc() || r.ptr != t.c_str() + t.size()) return false;
    if (negative) v = -v;
    // Hex texts may spell the bit pattern of a negative int: "$FFFFFFFF" is 4294967295 here and
    // becomes -1, while the same number in decimal is refused.
    if (base == 16 && v > std::numeric_limits<int>::max() && v <= 0xFFFFFFFFLL) v = int32_t(uint32_t(v));
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) return false;
    *value = int(v);
    return true;
}

int StrToInt(const std::string& text) {
    int v = 0;
    if (!TryStrToInt(text, &v)) throw EConvertError("'" + text + "' is not a valid integer value");
    return v;
}

namespace {
// Converting a double outside the range of int64_t is undefined, hence the tests first. The bound
// is 2^63, the double nearest to the largest int64_t and already one too large, so the comparison
// has to be >=.
int64_t saturate(double v) {
    if (std::isnan(v)) return 0;
    if (v >= 9.2233720368547758e18) return std::numeric_limits<int64_t>::max();
    if (v <= -9.2233720368547758e18) return std::numeric_limits<int64_t>::min();
    return int64_t(v);
}
} // namespace

int64_t Round(double value) {
    return saturate(std::nearbyint(value)); // the default rounding mode: halves to even
}

// Drops the fraction on either side of zero: 1.7 gives 1 and -1.7 gives -1.
int64_t Trunc(double value) {
    return saturate(std::trunc(value));
}
