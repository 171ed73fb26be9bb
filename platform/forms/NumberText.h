// Numbers as the lab shows and stores them. Three formats with the user's
// decimal separator on screen and "." in files:
//  - general, precision p: at most p significant digits, trailing zeros
//    dropped; plain notation while the decimal exponent e of 0.d1d2... x 10^e
//    lies from -3 to p, else "d1.d2...E<e-1>" (no plus sign, no leading zeros);
//  - exponent, precision p and exponent digits d: "d.ddd" with p digits,
//    "E", a sign and at least d exponent digits;
//  - fixed, precision p and decimals d: exactly d decimals, falling back to
//    general once the value reaches 10^p.
// Digits come from the exact binary value, correctly rounded, and never
// from the C library's locale: the separator is the user's (LC_ALL,
// LC_NUMERIC, LANG), read once without switching the process's own numeric
// locale, so printf and the simulator's files keep ".".
#pragma once

#include <cstdint>
#include <string>

enum class TFloatFormat { ffGeneral, ffExponent, ffFixed };

struct TFormatSettings {
    char DecimalSeparator = '.';
};

// The user's settings (mutable, as a program may change them) and the fixed
// ones of files.
TFormatSettings& FormatSettings();
const TFormatSettings& FileFormatSettings();
// The separator of a locale name ("de_DE.UTF-8"); '.' when it does not load.
char DecimalSeparatorOfLocale(const std::string& localeName);
// The locale name the user's environment gives for numbers.
std::string UserNumericLocaleName();

std::string FloatToStrF(double value, TFloatFormat format, int precision, int digits,
                        const TFormatSettings& settings = FormatSettings());
// General text with 15 digits.
std::string FloatToStr(double value, const TFormatSettings& settings = FormatSettings());
// The same with "." whatever the user's separator: what files hold.
std::string FloatToFileText(double value);
std::string IntToStr(int64_t value);

// Readers: surrounding blanks allowed, the settings' separator (and "E"
// exponents); anything else raises EConvertError quoting the text.
double StrToFloat(const std::string& text, const TFormatSettings& settings = FormatSettings());
bool TryStrToFloat(const std::string& text, double* value,
                   const TFormatSettings& settings = FormatSettings());
double FileTextToFloat(const std::string& text); // "." as separator
int StrToInt(const std::string& text);           // decimal or "$hex"
bool TryStrToInt(const std::string& text, int* value);

// To the nearest integer, halves to even (12.5 gives 12, 13.5 gives 14),
// and toward zero; both saturate, NaN gives 0.
int64_t Round(double value);
int64_t Trunc(double value);
