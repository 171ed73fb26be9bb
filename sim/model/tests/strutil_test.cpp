// String utilities and the short number format.
#include "sim/model/strutil.h"

#include "sim/model/number_format.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <unistd.h>

namespace {

// The result is the difference of the first two characters that differ, so 'G' against 'g' gives
// 71 - 103 = -32. Comparing stops at the end of the shorter string, which makes "ab" equal to
// "abc" even with a count of 3. Characters are signed: 0x80 counts as -128 and sorts below 1.
TEST(StrUtil, Comparisons) {
    struct Case {
        const char *a, *b;
        size_t n;
        int cmp, icmp;
    } cases[] = {
        {"ab", "abc", 3, 0, 0},  {"abd", "abc", 3, 1, 1}, {"Gain", "gAIN", 4, 'G' - 'g', 0},
        {"abc", "abd", 2, 0, 0}, {"", "x", 5, 0, 0},      {"a\x80", "a\x01", 2, -128 - 1, -128 - 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(strNCmp(c.a, c.b, c.n), c.cmp) << c.a << " " << c.b;
        EXPECT_EQ(strNICmp(c.a, c.b, c.n), c.icmp) << c.a << " " << c.b;
    }
}

TEST(StrUtil, Searching) {
    const char* path = "a\\b\\c";
    EXPECT_EQ(strChr(path, '\\'), path + 1);
    EXPECT_EQ(strRChr(path, '\\'), path + 3);
    EXPECT_EQ(strChr(path, 'z'), nullptr);
    // Unlike the library's strrchr, the search doesn't find the terminator.
    EXPECT_EQ(strRChr(path, '\0'), nullptr);
    const char* abc = "abc";
    EXPECT_EQ(strStr(abc, ""), abc);
    EXPECT_EQ(strStr("ab", "abc"), nullptr);
    const char* twice = "xabcab";
    EXPECT_EQ(strStr(twice, "ab"), twice + 1);
    EXPECT_STREQ(strStr("xabcab", "ca"), "cab");
    EXPECT_TRUE(strIStr("Transfer Function", "fUNC"));
    EXPECT_TRUE(strIStr("x", ""));
    // An empty pattern is found in "x" but not in an empty text, where strStr would be expected to
    // follow its own rule.
    EXPECT_FALSE(strIStr("", ""));
    EXPECT_FALSE(strIStr("abc", "abcd"));
}

TEST(StrUtil, CopyingAndAppending) {
    char target[16];
    std::memset(target, 'X', sizeof target);
    strNCpy(target, "hello", 3);
    EXPECT_EQ(std::string(target, 4), "helX") << "neither terminated nor padded";
    // The count of 8 is only an upper limit: copying ends with the terminator at index 2, and
    // index 3 keeps its 'X' where the library's strncpy would write zeros.
    strNCpy(target, "hi", 8);
    EXPECT_STREQ(target, "hi");
    EXPECT_EQ(target[3], 'X');

    std::memset(target, 'X', sizeof target);
    std::strcpy(target, "ab");
    // The count limits the characters appended, not the size of the target: the caller needs room
    // for the old text, 3 more and the terminator.
    strNCat(target, "cdefg", 3);
    EXPECT_STREQ(target, "abcde") << "3 characters and a terminator";
    strNCat(target, "z", 5);
    EXPECT_STREQ(target, "abcdez");
    char lower[] = "MiXeD 12";
    EXPECT_STREQ(strLwr(lower), "mixed 12");
}

TEST(StrUtil, FullPathNames) {
    char cwd[PATH_MAX];
    ASSERT_TRUE(getcwd(cwd, sizeof cwd));
    // In the root directory cwd is "/" itself, and adding "/sub/name.txt" to it would give two
    // slashes.
    std::string here = std::strcmp(cwd, "/") ? cwd : "";
    char out[512];
    struct Case {
        const char* name;
        std::string full;
    } cases[] = {
        {"/x/./y/../z", "/x/z"},
        {"C:\\dir\\file.dxm", "/dir/file.dxm"},
        {"sub\\name.txt", here + "/sub/name.txt"},
        {"/a/b/", "/a/b"},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(fullPathName(out, sizeof out, c.name), 1) << c.name;
        EXPECT_EQ(out, c.full);
    }
    EXPECT_EQ(fullPathName(out, sizeof out, ""), 0);
    // The name needs 11 bytes with its terminator; a buffer that is too small gives 0, as an empty
    // name does.
    EXPECT_EQ(fullPathName(out, 4, "/long/name"), 0);
}

TEST(StrUtil, PassThrough) {
    int dummy;
    EXPECT_EQ(passThrough(&dummy), &dummy);
}

// Numbers keep at most eight significant digits, so 3.14159265358 becomes 3.1415927. The zero
// before the point is dropped, and an exponent has neither a plus nor leading zeros. 100000 is
// still written out, while 1e8 is shorter with an exponent.
TEST(NumberFormat, ShortestReadableForm) {
    struct Case {
        double value;
        const char* text;
    } cases[] = {
        {0.5, ".5"},
        {-0.5, "-.5"},
        {1, "1"},
        {0, "0"},
        {100000, "100000"},
        {1e5 * 1000, "1e8"},
        {1e-6, "1e-6"},
        {-2.5e-10, "-2.5e-10"},
        {1.23456789e100, "1.2345679e100"},
        {3.14159265358, "3.1415927"},
        {-12, "-12"},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(floatToString(c.value), c.text) << c.value;
}

} // namespace
