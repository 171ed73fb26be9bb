// Expressions with their exact results and error texts: constants in every
// notation, operators with C precedence, the builtins, pi and e, subscripts
// and assignments, and expressions that fail with the interpreter's texts.
#include "sim/cexpr/cexpr.h"
#include "sim/cexpr/cexpr_internal.h"
#include "sim/cexpr/tests/error_text.h"
#include "sim/model/random.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

namespace {

// The bits must agree: 0.3 is not 0.3 here, and -0.0 is not 0.0.
void expectValue(const char* text, double expected, const std::string& error) {
    double got = C_expression(text);
    // Sign and payload bits of a NaN depend on how it was produced, so rows such as sqrt(-1) only
    // ask that the result is a NaN; infinities still go through the bitwise comparison.
    if (std::isnan(expected))
        EXPECT_TRUE(std::isnan(got)) << text;
    else
        EXPECT_EQ(0, memcmp(&got, &expected, sizeof got)) << text << " gave " << got << ", not " << expected;
    // Read only after C_expression has returned, because the text belongs to the last expression
    // evaluated. An expected "" therefore also proves that nothing was left over from the row
    // before.
    EXPECT_EQ(error, errorText()) << text;
}

// One table row. The text passes through C++ escapes first and the interpreter's own afterwards:
// "'\\n'" reaches the scanner as a quote, a backslash, an n and a quote, and cexprEscape makes 10
// of it.
struct Case {
    const char* text;  // the field's text
    double value;      // exact result
    const char* error; // error text left behind, "" for none
};

// Some values follow from how the scanner and memory work. 0x123456789 exceeds 32 bits, so it is
// reported and keeps its low word, 0x23456789 = 591751049. 09 is read in base 8 without refusing
// the 9: 0 * 8 + 9 = 9. &e is 8 because pi takes the first eight bytes of interpreter memory.
// Storing 1e300 in a char saturates to the largest 64-bit integer, whose low byte 0xFF reads back
// as -1; -1e300 saturates to the smallest, whose low byte is 0.
const Case valueCases[] = {
    // Decimal and octal constants are doubles read digit by digit.
    {"3", 3.0, ""},
    {"0.3", 3 * 0.1, ""},
    {"0.7", 7 * 0.1, ""},
    {"1.23", 1.23, ""},
    {".5", 0.5, ""},
    {"1e3", 1000.0, ""},
    {"2.5e-3", 0.0025, ""},
    {"1E+2", 100.0, ""},
    {"1e400", HUGE_VAL, "Number too large\n"},
    {"010", 8.0, ""},
    {"017", 15.0, ""},
    {"010.5", 8.5, ""},
    {"09", 9.0, ""},
    // Hexadecimal and character constants are ints.
    {"0x1F", 31.0, ""},
    {"0X1f", 31.0, ""},
    {"0xFFFFFFFF", -1.0, ""},
    {"0x123456789", 591751049.0, "Number too large\n"},
    {"0x", 0.0, ""},
    {"'a'", 97.0, ""},
    {"'A'", 65.0, ""},
    {"'\\n'", 10.0, ""},
    {"'\\t' + 0x0", 9.0, ""},
    {"'a' + 1", 98.0, ""},
    {"'\\0'", 0.0, ""},
    {"'\\101'", 65.0, ""},
    {"'\\x41'", 65.0, ""},
    {"'\\\\'", 92.0, ""},
    {"'\\''", 39.0, ""},
    {"\"a\\0b\"[0x1]", 0.0, ""},
    {"\"\\1234\"[0x1]", 52.0, ""}, // three octal digits at most
    // Strings are pointers into interpreter memory.
    {"\"abc\"[0x1]", 98.0, ""},
    {"\"abc\"[1]", 98.0, "double typed subscript expression, expecting int\n"},
    {"*\"abc\"", 97.0, ""},
    {"\"a\\tb\"[0x1]", 9.0, ""},
    {"sizeof \"ab\"", 4.0, ""},
    // pi, e and the builtins.
    {"pi", 3.141592653589793, ""},
    {"e", 2.718281828, ""},
    {"2*pi", 2 * 3.141592653589793, ""},
    {"sin(pi/2)", 1.0, ""},
    {"sin(0)", 0.0, ""},
    {"cos(0)", 1.0, ""},
    {"pow(2, 8)", 256.0, ""},
    {"atan2(1, 1)", 3.141592653589793 / 4, ""},
    {"atan2(1, 2)", atan2(1.0, 2.0), ""},
    {"fmod(7, 3)", 1.0, ""},
    {"sqrt(2)", sqrt(2.0), ""},
    {"sqrt(-1)", NAN, ""},
    {"fabs(-2.5)", 2.5, ""},
    {"log(e)", log(2.718281828), ""},
    {"log10(1000)", 3.0, ""},
    {"exp(1)", exp(1.0), ""},
    {"tanh(0x1)", tanh(1.0), ""},
    {"sin(1, 2)", sin(1.0), ""},
    {"free(0x0)", 0.0, ""},
    // Precedence and grouping.
    {"2 + 3 * 4", 14.0, ""},
    {"(2 + 3) * 4", 20.0, ""},
    {"10 - 4 - 3", 3.0, ""},
    {"7 / 2", 3.5, ""},
    {"2 * 3 < 7", 1.0, ""},
    {"0x1 + 0x2 << 0x1", 6.0, ""},
    {"0x6 & 0x3 == 0x3", 0.0, ""},
    {"((((1))))", 1.0, ""},
    {"2 /* two */ + 1", 3.0, ""},
    {"  4\t", 4.0, ""},
    {"", 0.0, ""},
    {"   ", 0.0, ""},
    {"$1", 0.0, ""},
    {"$12 + 1", 1.0, ""},
    // Integer arithmetic wraps at 32 bits; division by 0 keeps the left operand.
    {"0x7 / 0x2", 3.0, ""},
    {"0x7 / 0x0", 7.0, ""},
    {"0x7 % 0x0", 7.0, " Unknown character 37\n"},
    {"0x7 % 0x2", 1.0, " Unknown character 37\n"},
    {"-0x7 % 0x2", -1.0, " Unknown character 37\n"},
    {"7 % 2", 1.0, " Unknown character 37\n"},
    {"0x7FFFFFFF + 0x1", -2147483648.0, ""},
    {"0x80000000 / -0x1", -2147483648.0, ""},
    {"0x80000000 % -0x1", 0.0, " Unknown character 37\n"},
    {"0x10000 * 0x10000", 0.0, ""},
    {"-0x80000000", -2147483648.0, ""},
    {"0x3 * 2", 6.0, ""},
    {"0x1 / 0", HUGE_VAL, ""},
    // Shifts use the low 5 bits of the count; >> fills with the sign.
    {"0x1 << 0x4", 16.0, ""},
    {"0x1 << 0x21", 2.0, ""},
    {"0x1 << 0x1F", -2147483648.0, ""},
    {"-0x10 >> 0x2", -4.0, ""},
    {"0x80000000 >> 0x1F", -1.0, ""},
    {"0x1 << -0x1", -2147483648.0, ""},
    // Bitwise operators on a double compute nothing.
    {"0x6 & 0x3", 2.0, ""},
    {"0x6 | 0x3", 7.0, ""},
    {"0x6 ^ 0x3", 5.0, ""},
    {"2.5 & 1", 2.5, ""},
    {"1 << 2", 1.0, ""},
    // Comparisons give the int 1 or 0.
    {"1 < 2", 1.0, ""},
    {"2 < 1", 0.0, ""},
    {"3 > 2", 1.0, ""},
    {"2 >= 2", 1.0, ""},
    {"2 <= 1", 0.0, ""},
    {"0x1 == 0x1", 1.0, ""},
    {"1 != 1", 0.0, ""},
    {"sqrt(-1) != sqrt(-1)", 1.0, ""},
    // Unary operators.
    {"-2", -2.0, ""},
    {"- -2", 2.0, ""},
    {"-0x2", -2.0, ""},
    {"-2*3", -6.0, ""},
    {"+3", 3.0, ""},
    {"!0x0", 1.0, ""},
    {"!0x1", 0.0, ""},
    {"~0x0", -1.0, " Unknown character 126\n"},
    {"&pi", 0.0, ""},
    {"&e", 8.0, ""},
    {"sizeof pi", 8.0, ""},
    {"sizeof(pi) + 1", 9.0, ""},
    {"sizeof pi + 1", 8.0, ""},
    {"sizeof 0x1", 4.0, ""},
    // Conversions of a double into an int-typed place saturate; NaN gives 0.
    {"\"abcd\"[0x0] = 1e300", -1.0, ""},
    {"\"abcd\"[0x0] = -1e300", 0.0, ""},
    {"\"abcd\"[0x0] = 0/0", 0.0, ""},
    {"\"abcd\"[0x0] = 98.9", 98.0, ""},
    {"\"abc\"[0/0]", 97.0, "double typed subscript expression, expecting int\n"},
};

// Rows share one interpreter, and each string constant keeps its heap bytes for good, so a row may
// index into its own string but should not expect a fixed offset for it. The pi rows need pi to
// hold its initial value when this test starts.
TEST(Expressions, ValuesAndTexts) {
    for (const Case& c : valueCases)
        expectValue(c.text, c.value, c.error);
}

// The value is checked as well as the text: a failed expression still returns what it had
// computed, so "1 && 2" gives 1. In "(1" the unexpected token is a newline although the text has
// none, because the scanner returns '\n' at the end of input while newline tokens are on. In
// "exit(1)" the 1 is a double whose low four bytes are zero, which is why the text says exit(0),
// while the int 0x3 arrives intact.
const Case errorCases[] = {
    // && || and ? have precedence levels but are never evaluated.
    {"&&", 0.0, "Unexpected \x98"},
    {"1 && 2", 1.0, "Unexpected \x98"},
    {"||", 0.0, "Unexpected \x99"},
    {"1 || 2", 1.0, "Unexpected \x99"},
    {"?", 0.0, "Unexpected ?"},
    {"1 ? 2 : 3", 1.0, "Unexpected ?"},
    {"1 2", 1.0, "Unexpected Constant"},
    {"pi pi", 3.141592653589793, "Unexpected Symbol"},
    {"1 sin", 1.0, "Unexpected Builtin_function"},
    {"int", 0.0, "Unexpected int"},
    {"(1", 1.0, "Unexpected \n"},
    {"(1)[0x0]", 1.0, "Unexpected ["},
    {"1 ~ 2", 1.0, "Unexpected ~"},
    {"#", 0.0, "Unexpected #"},
    // Operand errors.
    {"!1", 1.0, "Non integral operand to '!'\n"},
    {"~1", 1.0, "Non integer operand to '~'\n"},
    {"*pi", 3.141592653589793, "Attempt to dereference non-pointer expression"},
    {"x", 0.0, "Undefined symbol x"},
    {"1 + x = 3", 1.0, "Undefined symbol x"},
    {"foo(1)", 0.0, "Function type required for '()'\n"},
    {"pi(1)", 3.141592653589793, "Function type required for '()'\n"},
    {"pi[0x1]", 3.141592653589793, "Bad expression for subscript.\n"},
    {"\"ab\"[0x1", 98.0, "Missing ']'"},
    {"pi.x", 3.141592653589793, "Struct or union type required for '.' operator\n"},
    {"pi.x + 1", 3.141592653589793 + 1, "Struct or union type required for '.' operator\n"},
    {"pi->x", 3.141592653589793, "Struct or union type required for '.' operator\n"},
    // Scanner errors.
    {"/* open", 0.0, "End of file before end of comment."},
    {"'a", 97.0, "Missing trailing ' in string constant\n"},
    {"7 % 2", 1.0, " Unknown character 37\n"},
    // exit does not end the program.
    {"exit(0x3)", 0.0, "exit(3) is not allowed in an expression\n"},
    {"exit(1)", 0.0, "exit(0) is not allowed in an expression\n"},
};

TEST(Expressions, BadExpressionsLeaveTheirTexts) {
    // Expectations here do not stop the loop, so each row also shows that the interpreter still
    // works after the failure before it.
    for (const Case& c : errorCases)
        expectValue(c.text, c.value, c.error);
}

// The name keeps reading as its own symbol; the label is entered beside it.
TEST(Expressions, ANameBeforeAColonIsAlsoALabel) {
    // The scanner sees the ':' behind the name, switches to class 8 just long enough to enter the
    // label, then returns the ordinary symbol. The value is therefore pi, and the 2 plays no part
    // in it.
    expectValue("pi: 2", 3.141592653589793, "");
    CexprSymbol* label = nullptr;
    // Lookups search the label list only while class 8 is in force; under class 3 this would find
    // the global pi instead.
    cexprSetStorageClass(8);
    int found = cexprFindSymbol("pi", &label);
    // Restored before the assertion, which leaves the test when it fails. With class 8 still in
    // force, later expressions would look up and create their names among the labels.
    cexprSetStorageClass(3);
    ASSERT_EQ(1, found);
    EXPECT_EQ(8, label->storageClass);
}

TEST(Expressions, AnErrorIsClearedByTheNextExpression) {
    C_expression("x");
    EXPECT_EQ("Undefined symbol x", errorText());
    C_expression("1");
    EXPECT_EQ("", errorText());
    // Fails again so that the empty text below has an error to clear; evaluating nothing must
    // still reset the text.
    C_expression("x");
    C_expression("");
    EXPECT_EQ("", errorText());
}

// The steps depend on each other, since pi's storage outlives each expression: pi++ returns the
// old 4 and leaves 5, which --pi brings back to 4.
TEST(Expressions, AssignmentsLastForLaterExpressions) {
    expectValue("pi = 3", 3.0, "");
    expectValue("pi", 3.0, "");
    expectValue("pi = 0x4", 4.0, "");
    expectValue("pi++", 4.0, "");
    expectValue("pi", 5.0, "");
    expectValue("--pi", 4.0, "");
    expectValue("pi = pi = 2", 2.0, "");
    // The left operand is evaluated first, so the second pi already reads 3: 2 * 3 + 3 = 9.
    expectValue("2 * (pi = 0x3) + pi", 9.0, "");
    expectValue("3 = 4", 4.0, "");
    // Puts back the exact initial value of pi, which the tables and the text test rely on whatever
    // order the tests run in.
    expectValue("pi = atan2(1, 1) * 4", 3.141592653589793, "");
    expectValue("pi", 3.141592653589793, "");
}

TEST(Expressions, RandRepeatsTheSharedSequence) {
    // Seeding fixes the start of the sequence. The three calls must stay in this order with no
    // other draw between them; the double, missing and int arguments do not affect the numbers.
    dravelSrand(1);
    expectValue("rand(0)", 41.0, "");
    expectValue("rand()", 18467.0, "");
    expectValue("rand(0x0)", 6334.0, "");
}

TEST(Expressions, CallArgumentsAreCheckedWithWarningsOnly) {
    expectValue("sin(1, 2)", sin(1.0), "");
    // Warnings are kept apart from the error text, which stays empty here, and the surplus
    // argument does not change the result. Read before the next expression, which brings a warning
    // of its own.
    EXPECT_STREQ("Too many args for call\n", cexprWarningText());
    expectValue("exit(1)", 0.0, "exit(0) is not allowed in an expression\n");
    EXPECT_STREQ("Arg type mismatch(int vs double)\n", cexprWarningText());
}

TEST(Expressions, ResultAsText) {
    // The text is rounded to six significant digits: 6.283185... becomes 6.28319.
    EXPECT_STREQ("6.28319", C_expressionText("2*pi"));
    EXPECT_STREQ("0", C_expressionText(""));
}

TEST(Expressions, ErrorTextCopyIsBounded) {
    C_expression("x");
    // Filled with '#' so that a byte written past the given size would show.
    char small[4] = {'#', '#', '#', '#'};
    // The result is the full length of the text, 18, not the number of bytes copied. A cut copy
    // gets no terminator: three bytes are written and the fourth stays '#', so a caller must
    // provide the ending zero itself, as errorText does.
    EXPECT_EQ(18, C_errorText(small, 3));
    EXPECT_EQ(0, memcmp(small, "Und#", 4));
    char large[32];
    memset(large, '#', sizeof large);
    EXPECT_EQ(18, C_errorText(large, sizeof large));
    // With enough room the terminator is copied too; otherwise the '#' filling would follow the
    // text and the comparison would fail.
    EXPECT_STREQ("Undefined symbol x", large);
}

} // namespace
