// Number texts: the three formats, the user's separator on screen and "."
// in files, halves to even, and readers that quote what they refuse.
#include "platform/forms/Exception.h"
#include "platform/forms/NumberText.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <unistd.h>

namespace {

// The precision is the number of significant digits. The meaning of digits depends on the format:
// decimals for ffFixed, the least number of exponent digits for ffExponent.
struct FormatCase {
    double value;
    TFloatFormat format;
    int precision, digits;
    const char* text;
};

TEST(NumberText, FormatsAsTheLabShowsThem) {
    // In ffGeneral, 250 fits a precision of 3, but 2500 needs four places before the point and
    // turns to 2.5E3. ffFixed does the same: at precision 5, 99999 stays and 100000 becomes 1E5.
    // Digits beyond the precision become zeros, so 123.456 at 3 gives 123.00, and fourteen nines
    // rounded at 12 give 1 followed by zeros.
    const FormatCase cases[] = {
        {0.000123456, TFloatFormat::ffGeneral, 3, 0, "0.000123"},
        {0.0000123, TFloatFormat::ffGeneral, 3, 0, "1.23E-5"},
        {2500, TFloatFormat::ffGeneral, 3, 0, "2.5E3"},
        {250, TFloatFormat::ffGeneral, 3, 0, "250"},
        {-1.5, TFloatFormat::ffGeneral, 3, 0, "-1.5"},
        {0, TFloatFormat::ffGeneral, 3, 0, "0"},
        {1.0 / 3, TFloatFormat::ffGeneral, 15, 0, "0.333333333333333"},
        {0.0123, TFloatFormat::ffExponent, 2, 1, "1.2E-2"},
        {5, TFloatFormat::ffExponent, 2, 1, "5.0E+0"},
        {-123456, TFloatFormat::ffExponent, 3, 3, "-1.23E+005"},
        {12.34, TFloatFormat::ffFixed, 5, 1, "12.3"},
        {2, TFloatFormat::ffFixed, 5, 2, "2.00"},
        {1e12, TFloatFormat::ffFixed, 5, 1, "1E12"},
        {99999, TFloatFormat::ffFixed, 5, 0, "99999"},
        {100000, TFloatFormat::ffFixed, 5, 0, "1E5"},
        {2.46, TFloatFormat::ffFixed, 12, 20, "2.460000000000000000"},
        {1.0 / 3, TFloatFormat::ffFixed, 12, 15, "0.333333333333000"},
        {-1234567.891234567, TFloatFormat::ffFixed, 12, 10, "-1234567.8912300000"},
        {123.456, TFloatFormat::ffFixed, 3, 2, "123.00"},
        {0.99999999999999, TFloatFormat::ffFixed, 12, 14, "1.00000000000000"},
    };
    // The settings are passed in, so the expected texts do not depend on the locale of whoever
    // runs the test.
    TFormatSettings dot{'.'};
    for (const FormatCase& c : cases)
        EXPECT_EQ(FloatToStrF(c.value, c.format, c.precision, c.digits, dot), c.text) << c.value;
}

TEST(NumberText, TheUsersSeparatorOnScreenAndADotInFiles) {
    TFormatSettings comma{','};
    EXPECT_EQ(FloatToStrF(2.5, TFloatFormat::ffGeneral, 15, 0, comma), "2,5");
    EXPECT_EQ(FloatToStrF(0.0000123, TFloatFormat::ffGeneral, 3, 0, comma), "1,23E-5");
    EXPECT_EQ(FloatToStrF(12.34, TFloatFormat::ffFixed, 5, 1, comma), "12,3");
    // FormatSettings() hands out the shared settings themselves. They are copied here and put back
    // at the end, or the comma would reach the tests that run later.
    TFormatSettings saved = FormatSettings();
    FormatSettings().DecimalSeparator = ',';
    EXPECT_EQ(FloatToStr(2.5), "2,5");
    // The file functions keep to "." whatever the shared settings say, so a file written under one
    // locale reads the same under another.
    EXPECT_EQ(FloatToFileText(2.5), "2.5");
    EXPECT_EQ(StrToFloat("2,5"), 2.5);
    EXPECT_EQ(FileTextToFloat("2.5"), 2.5);
    EXPECT_THROW(StrToFloat("2.5"), EConvertError);
    FormatSettings() = saved;
}

TEST(NumberText, RoundsHalvesToEvenAndTruncatesTowardZero) {
    EXPECT_EQ(Round(12.5), 12);
    // 12.5 and 13.5 lie halfway: the one goes down to 12, the other up to 14, both to the even
    // neighbour.
    EXPECT_EQ(Round(13.5), 14);
    EXPECT_EQ(Round(-2.5), -2);
    EXPECT_EQ(Round(2.6), 3);
    EXPECT_EQ(Trunc(-2.7), -2);
    // Values with no integer of their own still give a defined result: not-a-number gives 0, and
    // one too large stops at the largest 64-bit integer.
    EXPECT_EQ(Round(std::nan("")), 0);
    EXPECT_EQ(Round(1e300), INT64_MAX);
}

TEST(NumberText, TextsThatAreNoNumberRaiseTheConversionErrorQuotingThem) {
    TFormatSettings dot{'.'};
    // "nan" and "inf" are on the list because the C library's strtod accepts them and this reader
    // must not. "1,5" is refused because the separator in force is the dot.
    for (const char* bad : {"", "abc", "1.5x", "1,5", "--1", "nan", "inf"}) {
        try {
            StrToFloat(bad, dot);
            ADD_FAILURE() << bad;
        } catch (const EConvertError& e) {
            EXPECT_EQ(e.Message(), std::string("'") + bad + "' is not a valid floating point value");
        }
    }
    // Blanks on both sides are skipped, unlike other characters around the number.
    EXPECT_EQ(StrToFloat(" 1.5E3 ", dot), 1500);
    EXPECT_EQ(StrToFloat("-0.25", dot), -0.25);
    // A leading $ marks a hexadecimal number: 1 * 16 + 15 = 31.
    EXPECT_EQ(StrToInt("$1F"), 31);
    EXPECT_EQ(StrToInt(" -12"), -12);
    try {
        StrToInt("12a");
        ADD_FAILURE();
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message(), "'12a' is not a valid integer value");
    }
}

// Numbers beyond a double's range: too small ones read as zero with their
// sign, too large ones as infinite; anything after them is still no number.
TEST(NumberText, TextsBeyondTheRangeOfADoubleReadAsZeroOrInfinite) {
    TFormatSettings dot{'.'};
    EXPECT_EQ(StrToFloat("1e-400", dot), 0.0);
    // Zero and minus zero compare equal, so only signbit can tell whether the sign was kept.
    EXPECT_FALSE(std::signbit(StrToFloat("1e-400", dot)));
    EXPECT_EQ(StrToFloat("-1E-400", dot), 0.0);
    EXPECT_TRUE(std::signbit(StrToFloat("-1E-400", dot)));
    // The smallest value a double can hold is still in range and must not be flattened to zero.
    EXPECT_EQ(StrToFloat("4.9e-324", dot), 4.9e-324);
    EXPECT_EQ(StrToFloat("1e400", dot), HUGE_VAL);
    EXPECT_EQ(StrToFloat("-1e400", dot), -HUGE_VAL);
    EXPECT_EQ(StrToFloat("0,5e-999", TFormatSettings{','}), 0.0);
    for (const char* bad : {"1e400x", "1e-400 x", "-1e999abc"}) {
        // The 7 is a marker: a failed TryStrToFloat must leave the caller's variable alone, even
        // when the part before the stray letters was out of range.
        double v = 7;
        EXPECT_FALSE(TryStrToFloat(bad, &v, dot)) << bad;
        EXPECT_EQ(v, 7) << bad;
    }
}

// The separator comes from the user's locale, read without switching the
// process's numeric locale: printf still writes "." afterwards.
TEST(NumberText, TheSeparatorOfTheUsersLocaleLeavesTheProcessLocaleAlone) {
    // The process number in the name keeps test runs going on at the same time out of each other's
    // directory.
    std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("forms_locale_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    std::string command =
        "localedef -i de_DE -f UTF-8 '" + (dir / "de_DE.UTF-8").string() + "' >/dev/null 2>&1";
    // localedef can report failure and still have written the locale, so the test is skipped only
    // when the result is absent as well.
    if (std::system(command.c_str()) != 0 && !std::filesystem::exists(dir / "de_DE.UTF-8")) {
        std::filesystem::remove_all(dir);
        GTEST_SKIP() << "localedef cannot make a German locale here";
    }
    // LOCPATH makes the C library look for locales in this directory, and LC_ALL goes before the
    // other locale variables, so the German one is the user's.
    setenv("LOCPATH", dir.c_str(), 1);
    setenv("LC_ALL", "de_DE.UTF-8", 1);
    EXPECT_EQ(UserNumericLocaleName(), "de_DE.UTF-8");
    EXPECT_EQ(DecimalSeparatorOfLocale(UserNumericLocaleName()), ',');
    // A null argument only asks for the current locale. It must still be the "C" every program
    // starts in.
    EXPECT_STREQ(std::setlocale(LC_NUMERIC, nullptr), "C");
    char text[16];
    std::snprintf(text, sizeof text, "%.1f", 2.5);
    EXPECT_STREQ(text, "2.5");
    // A locale that cannot be found falls back to the dot.
    EXPECT_EQ(DecimalSeparatorOfLocale("xx_NOWHERE"), '.');
    unsetenv("LC_ALL");
    unsetenv("LOCPATH");
    std::filesystem::remove_all(dir);
}

} // namespace
